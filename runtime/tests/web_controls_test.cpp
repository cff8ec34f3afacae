// The balloon tip on a real window of a test form.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/form.h"
#include "runtime/forms.h"
#include "runtime/tests/test_support.h"
#include "runtime/web_controls.h"

namespace {

using rt::ControlKind;
using rt::OnWindow;
using rt::Row;
using test_support::PumpMessages;
using test_support::PumpUntil;

const char kBalloonClass[] = "TarvoBalloonTip";
// Markup with a red run followed by a blue run; DrawAndFindColours checks these colours and their
// order.
const char kHint[] = " <font color=red>提示：</font><font color=blue>注意状态栏提示内容！</font>";

// One balloon tip control; the tests pass its name to PopBalloonTip.
const rt::ControlRow kRows[] = {
    Row(ControlKind::BalloonTip, "气球", OnWindow(), 194, 4, 48, 24),
};
const rt::Form kForm = {"网页测试", 400, 340, nullptr, nullptr, nullptr, kRows, sizeof kRows / sizeof kRows[0]};

// Collects each visible window of the balloon class and returns TRUE so enumeration continues.
BOOL CALLBACK NoteBalloon(HWND window, LPARAM list) {
  char name[64] = {};
  GetClassNameA(window, name, sizeof name);
  if (std::string(name) == kBalloonClass && IsWindowVisible(window))
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
  return TRUE;
}

std::vector<HWND> OurBalloons() {
  std::vector<HWND> found;
  // Only windows of this thread are listed, so each test sees just the balloons it raised.
  EnumThreadWindows(GetCurrentThreadId(), NoteBalloon, reinterpret_cast<LPARAM>(&found));
  return found;
}

void CloseBalloons() {
  // Run from TearDown, so every test starts with no balloon left over.
  for (HWND balloon : OurBalloons()) DestroyWindow(balloon);
}

// Where the pure red and pure blue pixels of the balloon's drawing lie: the leftmost and rightmost
// column of each, or -1.
struct ColourSpans {
  int redFirst = -1, redLast = -1, blueFirst = -1, blueLast = -1;
};

// WM_PRINTCLIENT draws into a memory bitmap, so the result does not depend on what covers the
// balloon on the screen. The outer loop runs over columns, so first and last are column indices.
// The 200/60 thresholds also accept smoothed edge pixels.
ColourSpans DrawAndFindColours(HWND balloon) {
  RECT client;
  GetClientRect(balloon, &client);
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, client.right, client.bottom);
  HGDIOBJ old = SelectObject(dc, bitmap);
  SendMessageA(balloon, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
  ColourSpans spans;
  for (int x = 0; x < client.right; ++x) {
    for (int y = 0; y < client.bottom; ++y) {
      const COLORREF pixel = GetPixel(dc, x, y);
      const int r = GetRValue(pixel), g = GetGValue(pixel), b = GetBValue(pixel);
      if (r > 200 && g < 60 && b < 60) {
        if (spans.redFirst < 0) spans.redFirst = x;
        spans.redLast = x;
      }
      if (b > 200 && r < 60 && g < 60) {
        if (spans.blueFirst < 0) spans.blueFirst = x;
        spans.blueLast = x;
      }
    }
  }
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  return spans;
}

class WebControls : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The main window is created once per process; the suite skips starting the runtime when it
    // already exists.
    if (rt::GetMainWindow() != nullptr) return;
    rt::StartRuntime();
    rt::LoadStartWindow(kForm);
    // Gives the new window time to be created and shown.
    PumpMessages(50);
  }
  void SetUp() override { ASSERT_NE(rt::GetMainWindow(), nullptr); }
  void TearDown() override { CloseBalloons(); }
};

TEST_F(WebControls, BalloonPointsAtItsPointAndDrawsTheHintInRedThenBlue) {
  const int x = 600, y = 700;
  rt::PopBalloonTip("气球", x, y, kHint, -1);
  const auto balloons = OurBalloons();
  ASSERT_EQ(balloons.size(), 1u);
  HWND balloon = balloons[0];
  RECT place;
  GetWindowRect(balloon, &place);
  // The balloon's bottom edge is the stem's tip, so it must equal y, while x lies strictly inside
  // its left and right edges.
  EXPECT_EQ(place.bottom, y) << "the stem ends at the point";
  EXPECT_LT(place.left, x);
  EXPECT_GT(place.right, x);
  EXPECT_TRUE(GetWindowLongA(balloon, GWL_EXSTYLE) & WS_EX_TOPMOST);
  EXPECT_NE(GetForegroundWindow(), balloon) << "never takes the focus";

  const ColourSpans spans = DrawAndFindColours(balloon);
  ASSERT_GE(spans.redFirst, 0) << "提示： in red";
  ASSERT_GE(spans.blueFirst, 0) << "注意状态栏提示内容！ in blue";
  EXPECT_LT(spans.redLast, spans.blueFirst) << "the red part comes first";
  // The blue span must be more than twice the red span's width.
  EXPECT_GT(spans.blueLast - spans.blueFirst, 2 * (spans.redLast - spans.redFirst)) << "ten characters against three";
  // Pumps so the balloon is painted on the screen before the screenshot copies it.
  PumpMessages(100);
  test_support::SaveScreenshot(balloon, "balloon_tip");
}

TEST_F(WebControls, BalloonAtTheScreensBottomRightCornerStaysOnTheScreen) {
  const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
  rt::PopBalloonTip("气球", width, height, kHint, -1);
  const auto balloons = OurBalloons();
  ASSERT_EQ(balloons.size(), 1u);
  RECT place;
  GetWindowRect(balloons[0], &place);
  // At the bottom-right corner the balloon must shift left to fit, yet its bottom still matches
  // the point.
  EXPECT_LE(place.right, width);
  EXPECT_GE(place.left, 0);
  EXPECT_EQ(place.bottom, height);
}

TEST_F(WebControls, BalloonGoesAwayByItselfOrWhenClicked) {
  rt::PopBalloonTip("气球", 300, 300, kHint, -1);
  ASSERT_EQ(OurBalloons().size(), 1u);
  // Waits up to 8 s for the balloon to close by itself.
  EXPECT_TRUE(PumpUntil([] { return OurBalloons().empty(); }, 8000)) << "gone after a few seconds";

  rt::PopBalloonTip("气球", 300, 300, kHint, -1);
  ASSERT_EQ(OurBalloons().size(), 1u);
  // SendMessage handles the click synchronously, so the balloon can be checked right after it
  // returns.
  SendMessageA(OurBalloons()[0], WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  EXPECT_TRUE(OurBalloons().empty());
}

}  // namespace
