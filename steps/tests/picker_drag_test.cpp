// The drag target on the real main window, dragged with the real pointer (xdotool on the X display
// that Wine's virtual desktop fills, so X and Windows screen coordinates agree) onto windows of the
// test's own. The test plugin server records what the release binds.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/globals.h"
#include "app/tests/main_window_fixture.h"
#include "runtime/controls.h"
#include "runtime/forms.h"
#include "runtime/tests/test_support.h"
#include "steps/target_picker.h"
#include "steps/tests/run_window.h"

namespace {

const char kDragTarget[] = "图片框1";
const char kAddressBox[] = "地址编辑框";
const char kToDesktop[] = "选择框_前后台";

using test_support::MovePointer;
using test_support::Xdotool;

POINT Centre(HWND window) {
  RECT rect;
  GetWindowRect(window, &rect);
  return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

std::string Address(int handle, int x, int y) {
  return "句柄：" + std::to_string(handle) + " 坐标：" + std::to_string(x) + "|" + std::to_string(y);
}

LRESULT CALLBACK TargetProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(window, message, wParam, lParam);
}

// A top-level window of the test's own, above every other window, with overlapping children
// (created below one another in the z-order) at client (20, 20): a large one, a middle one and a
// small one.
class TargetWindow {
 public:
  TargetWindow() {
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = TargetProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszClassName = "PickerDragTarget";
    RegisterClassA(&windowClass);
    top = CreateWindowExA(WS_EX_TOPMOST, "PickerDragTarget", "drop here", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE,
                          760, 420, 400, 300, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    large = Child(0, 0, 300, 200);
    middle = Child(10, 10, 150, 100);
    small = Child(15, 12, 60, 40);
    main_window::Pump(100);
  }
  ~TargetWindow() { DestroyWindow(top); }
  TargetWindow(const TargetWindow&) = delete;
  TargetWindow& operator=(const TargetWindow&) = delete;

  POINT ClientToScreenPoint(HWND window, int x, int y) const {
    POINT point = {x, y};
    ClientToScreen(window, &point);
    return point;
  }

  HWND top = nullptr, large = nullptr, middle = nullptr, small = nullptr;

 private:
  HWND Child(int left, int topEdge, int width, int height) {
    HWND child = CreateWindowExA(0, "PickerDragTarget", "", WS_CHILD | WS_VISIBLE, left, topEdge, width, height, top,
                                 nullptr, GetModuleHandleA(nullptr), nullptr);
    SetWindowPos(child, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return child;
  }
};

class TargetDrag : public ::testing::Test {
 protected:
  void SetUp() override {
    control_ = &run_test::FreshWindow();
    HWND window = rt::GetMainWindow();
    ASSERT_NE(window, nullptr);
    // The main window small and above other programs' windows, the drag target in sight.
    ShowWindow(window, SW_RESTORE);
    SetWindowPos(window, HWND_TOPMOST, 0, 0, 700, 500, SWP_SHOWWINDOW);
    main_window::ShowPage(0);
    rt::WriteChecked(kToDesktop, false);
    main_window::SetText(kAddressBox, "");
    control_->Reset();
  }
  void TearDown() override {
    if (GetCapture() != nullptr) Xdotool("mouseup 1");
    main_window::Pump(100);
    SetWindowPos(rt::GetMainWindow(), HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  }

  // Presses the left button on the drag target and carries the pointer to `drop`.
  void PressAndCarryTo(POINT drop) {
    HWND dragTarget = main_window::Handle(kDragTarget);
    ASSERT_TRUE(MovePointer(Centre(dragTarget)));
    ASSERT_TRUE(Xdotool("mousedown 1"));
    ASSERT_TRUE(main_window::PumpUntil([&] { return GetCapture() == dragTarget; }, 3000))
        << "the press did not capture the mouse for the drag target";
    EXPECT_EQ(rt::ReadTimerInterval("时钟1"), 10);
    EXPECT_EQ(rt::internal::PictureBoxPictureSize(dragTarget).cx, 0) << "the target is lifted out of its box";
    ASSERT_TRUE(MovePointer(drop));
  }

  // Releases the button (with more xdotool commands after it, if given) and waits for the address.
  void ReleaseAndWait(const std::string& afterRelease = "") {
    ASSERT_TRUE(Xdotool("mouseup 1" + afterRelease));
    ASSERT_TRUE(main_window::PumpUntil([] { return !main_window::Text(kAddressBox).empty(); }, 5000))
        << "the release wrote no address";
    HWND dragTarget = main_window::Handle(kDragTarget);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(rt::ReadTimerInterval("时钟1"), 0);
    EXPECT_EQ(rt::internal::PictureBoxPictureSize(dragTarget).cx, 32) << "the target is back in its box";
  }

  std::vector<std::string> Bindings() const { return run_test::Describe(control_->CallsOf("BindWindow")); }

  test_plugin::Control* control_ = nullptr;
};

// Wine's desktop window lies under every point of its virtual desktop, so no real pointer position
// is over no window at all. While this is in place, WindowFromPoint as this test program imports it
// (the picker's search is linked into it) finds no window anywhere.
class NoWindowUnderAnyPoint {
 public:
  NoWindowUnderAnyPoint() {
    slot_ = ImportSlot("user32.dll", "WindowFromPoint");
    if (slot_ != nullptr) original_ = Swap(reinterpret_cast<ULONG_PTR>(&NoWindow));
  }
  ~NoWindowUnderAnyPoint() {
    if (slot_ != nullptr) Swap(original_);
  }
  NoWindowUnderAnyPoint(const NoWindowUnderAnyPoint&) = delete;
  NoWindowUnderAnyPoint& operator=(const NoWindowUnderAnyPoint&) = delete;
  bool Active() const { return slot_ != nullptr; }

 private:
  static HWND WINAPI NoWindow(POINT) { return nullptr; }

  // The import address table entry of the function in this program file.
  static ULONG_PTR* ImportSlot(const char* library, const char* function) {
    auto* base = reinterpret_cast<BYTE*>(GetModuleHandleA(nullptr));
    auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(base + reinterpret_cast<IMAGE_DOS_HEADER*>(base)->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    for (auto* entry = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress); entry->Name != 0;
         ++entry) {
      if (lstrcmpiA(reinterpret_cast<char*>(base + entry->Name), library) != 0) continue;
      auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + entry->OriginalFirstThunk);
      auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + entry->FirstThunk);
      for (; names->u1.AddressOfData != 0; ++names, ++slots) {
        if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
        auto* byName = reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
        if (lstrcmpA(reinterpret_cast<char*>(byName->Name), function) == 0) {
          return reinterpret_cast<ULONG_PTR*>(&slots->u1.Function);
        }
      }
    }
    return nullptr;
  }

  ULONG_PTR Swap(ULONG_PTR value) {
    DWORD protection = 0;
    VirtualProtect(slot_, sizeof *slot_, PAGE_READWRITE, &protection);
    const ULONG_PTR before = *slot_;
    *slot_ = value;
    VirtualProtect(slot_, sizeof *slot_, protection, &protection);
    return before;
  }

  ULONG_PTR* slot_ = nullptr;
  ULONG_PTR original_ = 0;
};

std::string BindCall(HWND window, const char* modes) {
  return "BindWindow(" + std::to_string(steps::HandleToInt(window)) + "," + modes + ",0)";
}

TEST_F(TargetDrag, BindsTheSmallestWindowUnderThePointerAndShowsTheClientPosition) {
  TargetWindow target;
  const POINT drop = target.ClientToScreenPoint(target.small, 7, 5);
  ASSERT_EQ(WindowFromPoint(drop), target.large) << "the pointer meets the large child first";
  PressAndCarryTo(drop);
  ASSERT_NO_FATAL_FAILURE(ReleaseAndWait());
  EXPECT_EQ(Bindings(), std::vector<std::string>{BindCall(target.small, "gdi,windows3,windows")});
  EXPECT_EQ(pickedWindowHandle, steps::HandleToInt(target.small));
  EXPECT_EQ(main_window::Text(kAddressBox), Address(steps::HandleToInt(target.small), 7, 5));
}

TEST_F(TargetDrag, ThePositionIsReadAfterTheWaitAndIsNegativeLeftOfAndAboveTheClientArea) {
  TargetWindow target;
  PressAndCarryTo(target.ClientToScreenPoint(target.top, 350, 250));  // the top window's own client area
  const POINT later = target.ClientToScreenPoint(target.top, -40, -15);  // left of it, on no window of it
  // The pointer moves on while the release waits its half second.
  ASSERT_NO_FATAL_FAILURE(ReleaseAndWait(" sleep 0.15 mousemove " + std::to_string(later.x) + " " +
                                         std::to_string(later.y)));

  EXPECT_EQ(Bindings(), std::vector<std::string>{BindCall(target.top, "gdi,windows3,windows")});
  EXPECT_EQ(main_window::Text(kAddressBox), Address(steps::HandleToInt(target.top), -40, -15));
}

TEST_F(TargetDrag, WithTheDesktopChosenTheDesktopIsBoundAndThePositionIsOnTheScreen) {
  TargetWindow target;
  rt::WriteChecked(kToDesktop, true);
  const POINT drop = target.ClientToScreenPoint(target.small, 3, 3);
  PressAndCarryTo(drop);
  ASSERT_NO_FATAL_FAILURE(ReleaseAndWait());

  EXPECT_EQ(Bindings(), std::vector<std::string>{BindCall(GetDesktopWindow(), "normal,normal,normal")});
  EXPECT_EQ(pickedWindowHandle, steps::HandleToInt(GetDesktopWindow()));
  EXPECT_EQ(main_window::Text(kAddressBox), Address(steps::HandleToInt(GetDesktopWindow()), drop.x, drop.y));
}

// Wine's desktop window lies under every point of its virtual desktop, so a release on bare
// desktop finds the desktop window (a point without any window gives 0: picker_window_search_test).
TEST_F(TargetDrag, AReleaseOnBareDesktopBindsTheDesktopWindowAsFound) {
  const POINT drop = {1200, 60};
  if (WindowFromPoint(drop) != GetDesktopWindow()) GTEST_SKIP() << "another program's window lies there";
  PressAndCarryTo(drop);
  ASSERT_NO_FATAL_FAILURE(ReleaseAndWait());

  EXPECT_EQ(Bindings(), std::vector<std::string>{BindCall(GetDesktopWindow(), "gdi,windows3,windows")});
  EXPECT_EQ(main_window::Text(kAddressBox), Address(steps::HandleToInt(GetDesktopWindow()), drop.x, drop.y));
}

// A release over no window: the plugin is bound with handle 0 and the address shows handle 0 and
// the pointer's place on the screen. BindWindow's result goes nowhere.
TEST_F(TargetDrag, AReleaseOverNoWindowBindsHandleZeroAndShowsThePositionOnTheScreen) {
  control_->SetAnswer("BindWindow", 1.0);
  pluginResultSink = 77;
  const POINT drop = {1200, 60};
  PressAndCarryTo(drop);
  {
    NoWindowUnderAnyPoint noWindow;
    ASSERT_TRUE(noWindow.Active());
    ASSERT_EQ(steps::GetWindowUnderCursor(), 0);
    ASSERT_NO_FATAL_FAILURE(ReleaseAndWait());
  }
  EXPECT_EQ(Bindings(), std::vector<std::string>{"BindWindow(0,gdi,windows3,windows,0)"});
  EXPECT_EQ(pickedWindowHandle, 0);
  EXPECT_EQ(main_window::Text(kAddressBox), Address(0, drop.x, drop.y));
  EXPECT_EQ(pluginResultSink, 77);
}

}  // namespace
