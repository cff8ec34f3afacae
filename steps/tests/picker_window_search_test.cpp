// The picker's window positions and its search for the window under the pointer, on real windows
// of the test's own: a top-level window with a caption (so that its client origin is not its
// window origin) and overlapping child windows.
#include <windows.h>

#include <gtest/gtest.h>

#include "runtime/tests/test_support.h"
#include "steps/target_picker.h"

namespace {

using steps::HandleToInt;
using test_support::MovePointer;

LRESULT CALLBACK PlainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(window, message, wParam, lParam);
}

// A child that lets the pointer through, as a group box or a static text does.
LRESULT CALLBACK SeeThroughWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCHITTEST) return HTTRANSPARENT;
  return DefWindowProcA(window, message, wParam, lParam);
}

void RegisterClasses() {
  static bool registered = false;
  if (registered) return;
  WNDCLASSA plain = {};
  plain.lpfnWndProc = PlainWindowProc;
  plain.hInstance = GetModuleHandleA(nullptr);
  plain.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  plain.lpszClassName = "PickerTestWindow";
  RegisterClassA(&plain);
  WNDCLASSA seeThrough = plain;
  seeThrough.lpfnWndProc = SeeThroughWindowProc;
  seeThrough.lpszClassName = "PickerTestSeeThrough";
  RegisterClassA(&seeThrough);
  registered = true;
}

void PumpMessages() {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

class WindowSearch : public ::testing::Test {
 protected:
  static constexpr int kLeft = 200, kTop = 150;

  void SetUp() override {
    RegisterClasses();
    top_ = CreateWindowExA(WS_EX_TOPMOST, "PickerTestWindow", "picker target", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE,
                           kLeft, kTop, 500, 400, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(top_, nullptr);
    SetForegroundWindow(top_);
    PumpMessages();
  }
  void TearDown() override {
    if (top_) DestroyWindow(top_);
    PumpMessages();
  }

  // A child at client coordinates, placed at the bottom of its siblings' z-order, so that the
  // children created first lie on top.
  HWND Child(int left, int top, int width, int height, const char* className = "PickerTestWindow",
             DWORD visible = WS_VISIBLE) {
    HWND child = CreateWindowExA(0, className, "", WS_CHILD | visible, left, top, width, height, top_, nullptr,
                                 GetModuleHandleA(nullptr), nullptr);
    EXPECT_NE(child, nullptr);
    SetWindowPos(child, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return child;
  }

  POINT ClientOrigin() const {
    POINT origin = {0, 0};
    ClientToScreen(top_, &origin);
    return origin;
  }
  POINT OnScreen(int clientX, int clientY) const {
    const POINT origin = ClientOrigin();
    return {origin.x + clientX, origin.y + clientY};
  }

  HWND top_ = nullptr;
};

TEST_F(WindowSearch, OverlappingSiblingsGiveTheSmallestVisibleOneAfterTheFirstFound) {
  HWND big = Child(0, 0, 300, 200);
  HWND medium = Child(40, 40, 200, 100);
  HWND small = Child(60, 50, 60, 40);
  Child(70, 60, 10, 10, "PickerTestWindow", 0);  // hidden: passed over
  Child(62, 52, 60, 40);                         // as large as `small`, later: does not replace it
  Child(0, 150, 20, 20);                         // tiny but elsewhere
  PumpMessages();

  ASSERT_EQ(WindowFromPoint(OnScreen(75, 65)), big);  // the first one found
  EXPECT_EQ(steps::FindWindowAtPoint(OnScreen(75, 65)), small);
  EXPECT_EQ(steps::FindWindowAtPoint(OnScreen(150, 120)), medium);
  EXPECT_EQ(steps::FindWindowAtPoint(OnScreen(280, 180)), big);
}

TEST_F(WindowSearch, ASmallerSiblingAboveTheFirstOneFoundIsNotPicked) {
  HWND seeThrough = Child(60, 50, 20, 20, "PickerTestSeeThrough");  // on top, lets the pointer through
  HWND big = Child(0, 0, 300, 200);
  PumpMessages();
  const POINT point = OnScreen(65, 55);
  ASSERT_NE(WindowFromPoint(point), seeThrough);
  EXPECT_EQ(steps::FindWindowAtPoint(point), big);
}

TEST_F(WindowSearch, ATopLevelWindowIsTakenAsFoundAndNoWindowGivesNone) {
  Child(0, 0, 50, 50);
  PumpMessages();
  EXPECT_EQ(steps::FindWindowAtPoint(OnScreen(300, 300)), top_);
  EXPECT_EQ(steps::FindWindowAtPoint({-5, -5}), nullptr);  // off the screen
}

TEST_F(WindowSearch, TheWindowUnderThePointerAndThePointersClientPosition) {
  HWND child = Child(100, 80, 120, 90);
  PumpMessages();
  const POINT childOrigin = OnScreen(100, 80);
  ASSERT_TRUE(MovePointer({childOrigin.x + 7, childOrigin.y + 9}));
  EXPECT_EQ(steps::GetWindowUnderCursor(), HandleToInt(child));

  POINT p = steps::GetCursorClientPos(HandleToInt(child));
  EXPECT_EQ(p.x, 7);
  EXPECT_EQ(p.y, 9);
  p = steps::GetCursorClientPos(HandleToInt(top_));
  EXPECT_EQ(p.x, 107);
  EXPECT_EQ(p.y, 89);
  p = steps::GetCursorClientPos(0);  // the screen
  EXPECT_EQ(p.x, childOrigin.x + 7);
  EXPECT_EQ(p.y, childOrigin.y + 9);

  // Left of and above the client origin: negative.
  ASSERT_TRUE(MovePointer({childOrigin.x - 30, childOrigin.y - 4}));
  p = steps::GetCursorClientPos(HandleToInt(child));
  EXPECT_EQ(p.x, -30);
  EXPECT_EQ(p.y, -4);
}

TEST_F(WindowSearch, ClientOriginOfAWindowOfTheFocusAndOfAGoneWindow) {
  HWND child = Child(30, 20, 100, 100);
  PumpMessages();
  POINT origin = steps::GetClientOrigin(HandleToInt(child));
  EXPECT_EQ(origin.x, OnScreen(30, 20).x);
  EXPECT_EQ(origin.y, OnScreen(30, 20).y);

  SetFocus(child);
  ASSERT_EQ(GetFocus(), child);
  origin = steps::GetClientOrigin(0);
  EXPECT_EQ(origin.x, OnScreen(30, 20).x);
  EXPECT_EQ(origin.y, OnScreen(30, 20).y);

  DestroyWindow(child);
  origin = steps::GetClientOrigin(HandleToInt(child));
  EXPECT_EQ(origin.x, 0);
  EXPECT_EQ(origin.y, 0);
}

TEST_F(WindowSearch, DesktopHandleIsTheDesktopWindowWithItsOriginAtTheScreensOrigin) {
  EXPECT_EQ(steps::GetDesktopHandle(), HandleToInt(GetDesktopWindow()));
  const POINT origin = steps::GetClientOrigin(steps::GetDesktopHandle());
  EXPECT_EQ(origin.x, 0);
  EXPECT_EQ(origin.y, 0);
}

}  // namespace
