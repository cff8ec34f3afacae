// dm.dll with real input: finds on the screen, moves of the real pointer and clicks sent with
// SendInput, and a background click that leaves the pointer where it was.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "components/plugin/tests/match_test_util.h"
#include "components/plugin/tests/plugin_client.h"
#include "components/plugin/tests/target_window.h"
#include "runtime/tests/test_support.h"

namespace {

using plugin_test::ParseFind;
using plugin_test::Plugin;
using plugin_test::TargetWindow;

const auto* const kComEnvironment = ::testing::AddGlobalTestEnvironment(new plugin_test::ComEnvironment);

constexpr const char* kText = "7\xB0\xA1" "21";  // 7啊21

match::Image TestPicture() {
  match::Image picture = match_test::Filled(24, 20, 0x00FF00);
  for (int y = 3; y < 17; ++y)
    for (int x = 3; x < 21; ++x) picture.pixels[y * 24 + x] = 0x400000 + static_cast<std::uint32_t>(x * 0x0B03 + y * 0x0307);
  return picture;
}

class PluginInput : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(plugin.Valid());
    const std::string folder = plugin_test::MakeTestFolder("plugin-input");
    ASSERT_EQ(plugin.Number("SetPath", {folder}), 1);
    const auto file = match_test::BmpFile(TestPicture(), 24);
    ASSERT_TRUE(plugin_test::WriteFileBytes(folder + "\\pic.bmp", file.data(), file.size()));
    const std::string dictionary = match_test::SampleDictionaryText();
    ASSERT_TRUE(dictionary_.Parse(dictionary));
    ASSERT_TRUE(plugin_test::WriteFileBytes(folder + "\\dict.txt", dictionary.data(), dictionary.size()));
    ASSERT_EQ(plugin.Number("SetDict", {0, "dict.txt"}), 1);

    window.ShowPicture(TestPicture(), 150, 40);  // centre: canvas (162, 50)
    window.ShowText(dictionary_, kText, 30, 120, 0xFFFFFF);  // box 3+1+5+1+3+1+3 = 17 x 5: centre (38, 122)
    SetForegroundWindow(window.Top());
    // Wait until the screen shows the window (a picture pixel at its place).
    const POINT probe = OnScreen(150 + 10, 40 + 10);
    const std::uint32_t pixel = TestPicture().At(10, 10);
    const COLORREF wanted = RGB(match::Red(pixel), match::Green(pixel), match::Blue(pixel));
    for (int i = 0; i < 100 && ScreenPixel(probe) != wanted; ++i) window.Pump(20);
    ASSERT_EQ(ScreenPixel(probe), wanted) << "the target window is not on the screen";
  }

  static COLORREF ScreenPixel(POINT p) {
    HDC screen = GetDC(nullptr);
    const COLORREF colour = GetPixel(screen, p.x, p.y);
    ReleaseDC(nullptr, screen);
    return colour;
  }

  POINT OnScreen(int canvasX, int canvasY) const {
    POINT p = {canvasX, canvasY};
    ClientToScreen(window.Canvas(), &p);
    return p;
  }

  POINT Cursor() const {
    POINT p;
    GetCursorPos(&p);
    return p;
  }

  long Hwnd(HWND w) const { return static_cast<long>(reinterpret_cast<LONG_PTR>(w)); }

  Plugin plugin;
  match::Dictionary dictionary_;
  TargetWindow window{820, 700, 400, 220, 360, 170, 0x000000, true};  // away from where others open
};

TEST_F(PluginInput, UnboundAndDesktopBoundWorkInScreenCoordinates) {
  const POINT picture = OnScreen(162, 50);
  const POINT text = OnScreen(38, 122);
  for (bool bound : {false, true}) {
    if (bound) {
      ASSERT_EQ(plugin.Number("BindWindow", {Hwnd(GetDesktopWindow()), "normal", "normal", "normal", 0}), 1);
    }
    // The rectangle reaches past the 1280 x 1024 screen: it is clipped.
    const auto found = ParseFind(plugin.Text("FindPicE", {0, 0, 2000, 2000, "pic.bmp", "050505", 0.8, 0}));
    EXPECT_EQ(found.x, picture.x) << bound;
    EXPECT_EQ(found.y, picture.y) << bound;
    const auto word = ParseFind(plugin.Text("FindStrE", {0, 0, 2000, 2000, kText, "ffffff-000000", 1.0}));
    EXPECT_EQ(word.x, text.x) << bound;
    EXPECT_EQ(word.y, text.y) << bound;

    window.ClearClicks();
    ASSERT_EQ(plugin.Number("MoveTo", {found.x, found.y}), 1);
    EXPECT_EQ(Cursor().x, picture.x);
    EXPECT_EQ(Cursor().y, picture.y);
    ASSERT_EQ(plugin.Number("LeftClick"), 1);
    window.Pump(3000, 2);
    ASSERT_EQ(window.Clicks().size(), 2u) << bound;
    EXPECT_EQ(window.Clicks()[0].message, static_cast<UINT>(WM_LBUTTONDOWN));
    EXPECT_EQ(window.Clicks()[0].window, window.Canvas());
    EXPECT_EQ(window.Clicks()[0].x, 162);
    EXPECT_EQ(window.Clicks()[0].y, 50);
    EXPECT_EQ(window.Clicks()[1].message, static_cast<UINT>(WM_LBUTTONUP));
    window.Pump(600);  // let the double-click time pass before the next click
  }
}

TEST_F(PluginInput, BoundWithNormalModesAClientPointIsClickedTwiceAsOneDoubleClick) {
  ASSERT_EQ(plugin.Number("BindWindow", {Hwnd(window.Top()), "normal", "normal", "normal", 0}), 1);
  const auto found = ParseFind(plugin.Text("FindPicE", {0, 0, 2000, 2000, "pic.bmp", "050505", 0.8, 0}));
  EXPECT_EQ(found.x, plugin_test::kCanvasLeft + 162);
  EXPECT_EQ(found.y, plugin_test::kCanvasTop + 50);
  const auto word = ParseFind(plugin.Text("FindStrE", {0, 0, 2000, 2000, kText, "ffffff-000000", 1.0}));
  EXPECT_EQ(word.x, plugin_test::kCanvasLeft + 38);
  EXPECT_EQ(word.y, plugin_test::kCanvasTop + 122);

  window.ClearClicks();
  ASSERT_EQ(plugin.Number("MoveTo", {word.x, word.y}), 1);
  ASSERT_EQ(plugin.Number("LeftDoubleClick"), 1);
  window.Pump(3000, 4);
  ASSERT_EQ(window.Clicks().size(), 4u);
  const UINT expected[] = {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(window.Clicks()[i].message, expected[i]) << i;
    EXPECT_EQ(window.Clicks()[i].x, 38) << i;
    EXPECT_EQ(window.Clicks()[i].y, 122) << i;
  }
}

TEST_F(PluginInput, BackgroundClicksLeaveThePointerWhereItWas) {
  ASSERT_TRUE(test_support::MovePointer({5, 7}));
  ASSERT_EQ(plugin.Number("BindWindow", {Hwnd(window.Top()), "gdi", "windows3", "windows", 0}), 1);
  const auto found = ParseFind(plugin.Text("FindPicE", {0, 0, 2000, 2000, "pic.bmp", "050505", 0.8, 0}));
  ASSERT_GT(found.x, 0);
  window.ClearClicks();
  ASSERT_EQ(plugin.Number("MoveTo", {found.x, found.y}), 1);
  ASSERT_EQ(plugin.Number("LeftClick"), 1);
  window.Pump(2000, 2);
  ASSERT_EQ(window.Clicks().size(), 2u);
  EXPECT_EQ(window.Clicks()[0].x, 162);
  EXPECT_EQ(window.Clicks()[0].y, 50);
  EXPECT_EQ(Cursor().x, 5);
  EXPECT_EQ(Cursor().y, 7);

  // Not found gives x <= 0, and the run would click nothing.
  EXPECT_LE(ParseFind(plugin.Text("FindStrE", {0, 0, 2000, 2000, "777", "ffffff-000000", 1.0})).x, 0);
}

}  // namespace
