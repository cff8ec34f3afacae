// The browser box on a real window of a test form: the system's web browser control in place
// inside it, the addresses it is told to open (seen through the control's own events), the
// address display where the machine has no engine to draw pages, the focus, and the end.
//
// Under Wine the control (ieframe) is created and activated in place and takes every address, but
// there is no HTML engine (mshtml is disabled for the tests, and Wine has no Gecko here), so no
// page is ever drawn.
#include <windows.h>
#include <exdisp.h>
#include <wrl/client.h>

#include <gtest/gtest.h>

#include <string>

#include "runtime/form.h"
#include "runtime/forms.h"
#include "runtime/tests/browser_events.h"
#include "runtime/tests/test_support.h"
#include "runtime/web_controls.h"

namespace {

using Microsoft::WRL::ComPtr;
using rt::ControlKind;
using rt::OnWindow;
using rt::Row;
using test_support::NavigationRecorder;
using test_support::PumpMessages;
using test_support::Utf16;

// TearDown writes these back, so each test starts from this size whatever the one before it left.
constexpr int kBoxWidth = 300, kBoxHeight = 200;

// Edit boxes before and after the browser box give the Tab test a neighbour on each side, in that
// order.
const rt::ControlRow kRows[] = {
    Row(ControlKind::EditBox, "前", OnWindow(), 10, 10, 100, 20),
    Row(ControlKind::BrowserBox, "网页框", OnWindow(), 10, 60, kBoxWidth, kBoxHeight),
    Row(ControlKind::EditBox, "后", OnWindow(), 10, 270, 100, 20),
};
const rt::Form kForm = {"网页框测试", 400, 360, nullptr, nullptr, nullptr, kRows, sizeof kRows / sizeof kRows[0]};

// Whether the machine can draw HTML at all: the system's HTML document class, found by its name.
bool MachineDrawsHtml() {
  // Looks the class up by its ProgID and then creates it, since a class can be registered yet fail
  // to load; with mshtml disabled either step fails and this gives false.
  CLSID document;
  if (FAILED(CLSIDFromProgID(L"htmlfile", &document))) return false;
  ComPtr<IUnknown> object;
  return SUCCEEDED(CoCreateInstance(document, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&object)));
}

// Null means no in-place window: no browser, no IOleInPlaceObject, or GetWindow failing and
// leaving the null it started with.
HWND ControlWindow(IWebBrowser2* browser) {
  ComPtr<IOleInPlaceObject> inPlace;
  HWND window = nullptr;
  if (browser != nullptr && SUCCEEDED(browser->QueryInterface(IID_PPV_ARGS(&inPlace)))) inPlace->GetWindow(&window);
  return window;
}

// The box's client area, inside its borders, is what the control is expected to fill, so it is
// compared against the control's outer size.
SIZE ClientSize(HWND window) {
  RECT area = {};
  GetClientRect(window, &area);
  return {area.right, area.bottom};
}

SIZE WindowSize(HWND window) {
  RECT place = {};
  GetWindowRect(window, &place);
  return {place.right - place.left, place.bottom - place.top};
}

// Read through the ANSI call, so the text comes back as GBK bytes comparable with the std::string
// addresses; longer texts are cut at 1023 bytes.
std::string WindowText(HWND window) {
  char text[1024] = {};
  GetWindowTextA(window, text, sizeof text);
  return text;
}

// The first EDIT child of the box; null where the control draws pages, so tests check the display
// only when this finds one.
HWND AddressDisplay() { return FindWindowExA(rt::GetWindowHandle("网页框"), nullptr, "EDIT", nullptr); }

class BrowserBox : public ::testing::Test {
 protected:
  // The runtime starts once per suite, while the form is loaded in SetUp, because the last test
  // destroys the window.
  static void SetUpTestSuite() { rt::StartRuntime(); }
  // The window comes back for each test that finds it gone.
  void SetUp() override {
    // PumpMessages lets the new window finish creating its controls before they are looked up.
    if (rt::GetMainWindow() == nullptr) {
      rt::LoadStartWindow(kForm);
      PumpMessages(50);
    }
    ASSERT_NE(rt::GetMainWindow(), nullptr);
    box_ = rt::GetWindowHandle("网页框");
    browser_ = rt::GetBrowserControl("网页框");
    ASSERT_NE(browser_, nullptr) << "the control was not created";
  }
  void TearDown() override {
    rt::WriteWidth("网页框", kBoxWidth);
    rt::WriteHeight("网页框", kBoxHeight);
  }
  HWND box_ = nullptr;
  ComPtr<IWebBrowser2> browser_;
};

// The list includes {0, -5}, and the check compares against whatever client size the box ends up
// with rather than the numbers written, so a box clamped or refusing a size still has to match.
TEST_F(BrowserBox, TheControlIsActiveInPlaceInsideTheBoxAndFollowsItsSize) {
  ComPtr<IOleObject> object;
  ASSERT_TRUE(SUCCEEDED(browser_.As(&object)));
  ComPtr<IOleClientSite> site;
  EXPECT_TRUE(SUCCEEDED(object->GetClientSite(&site)) && site != nullptr);
  HWND control = ControlWindow(browser_.Get());
  ASSERT_NE(control, nullptr) << "active in place: it has a window";
  EXPECT_EQ(GetParent(control), box_);

  const struct {
    int width, height;
  } sizes[] = {{kBoxWidth, kBoxHeight}, {250, 120}, {579, 376}, {0, -5}, {kBoxWidth, kBoxHeight}};
  for (const auto& size : sizes) {
    rt::WriteWidth("网页框", size.width);
    rt::WriteHeight("网页框", size.height);
    PumpMessages();
    const SIZE box = ClientSize(box_), shown = WindowSize(control);
    EXPECT_EQ(shown.cx, box.cx) << size.width << " x " << size.height;
    EXPECT_EQ(shown.cy, box.cy) << size.width << " x " << size.height;
    if (HWND display = AddressDisplay()) {
      EXPECT_EQ(WindowSize(display).cx, box.cx);
      EXPECT_EQ(WindowSize(display).cy, box.cy);
    }
  }
}

TEST_F(BrowserBox, EachAddressGoesToTheControlAndTheCallReturnsAtOnce) {
  NavigationRecorder recorder(browser_.Get());
  ASSERT_TRUE(recorder.Connected());
  const std::string addresses[] = {
      "https://www.example.com/tarvo/",
      "",
      "句柄：1234 坐标：5|6",
      "res://" + rt::GetProgramFile() + "/TARVO.HTM",
      "res://C:\\程序 文件\\工具\\tarvo.exe/TARVO.HTM",
  };
  for (const std::string& address : addresses) {
    SCOPED_TRACE(address);
    // Cleared first so front() is this call's navigation and not an earlier one's.
    recorder.Clear();
    const DWORD before = GetTickCount();
    rt::NavigateBrowser("网页框", address);
    // A 1000 ms bound: the call must not wait for the page or for the event.
    EXPECT_LT(GetTickCount() - before, 1000u) << "returns at once";
    ASSERT_TRUE(test_support::PumpUntil([&] { return !recorder.Addresses().empty(); }, 5000));
    EXPECT_EQ(recorder.Addresses().front(), Utf16(address));
    if (HWND display = AddressDisplay()) {
      EXPECT_EQ(WindowText(display), address);
    }
  }
  // Lets pending events of the last navigation run while the recorder is still connected.
  PumpMessages(100);
}

// Runs only where no HTML engine exists, as under Wine here.
TEST_F(BrowserBox, WithoutAnHtmlEngineTheAddressShowsInFrontOfTheControl) {
  if (MachineDrawsHtml()) GTEST_SKIP() << "this machine draws pages";
  HWND display = AddressDisplay();
  ASSERT_NE(display, nullptr);
  EXPECT_TRUE(IsWindowVisible(display));
  EXPECT_TRUE(GetWindowLongA(display, GWL_STYLE) & ES_READONLY);
  EXPECT_FALSE(IsWindowVisible(ControlWindow(browser_.Get())));
  rt::NavigateBrowser("网页框", "https://www.example.com/");
  PumpMessages(100);
  EXPECT_FALSE(IsWindowVisible(ControlWindow(browser_.Get()))) << "stays behind the display";
  EXPECT_EQ(WindowText(display), "https://www.example.com/");
  test_support::SaveScreenshot(rt::GetMainWindow(), "browser_box_without_engine");
}

TEST_F(BrowserBox, TheBoxIsATabStopThatHandsTheFocusOn) {
  HWND before = rt::GetWindowHandle("前"), after = rt::GetWindowHandle("后");
  EXPECT_TRUE(GetWindowLongA(box_, GWL_STYLE) & WS_TABSTOP);
  SetForegroundWindow(rt::GetMainWindow());
  SetFocus(before);
  // Sends a Tab key through the dialog manager as the form's loop would; Shift is faked by setting
  // the high bit of its byte in the thread's keyboard state, and cleared again so later tests do
  // not see it held.
  auto pressTab = [](bool shift) {
    // The fields are window, message, wParam, lParam, time and point, addressed to whatever has
    // the focus.
    MSG tab = {GetFocus(), WM_KEYDOWN, VK_TAB, 0, GetTickCount(), {}};
    if (shift) {
      BYTE keys[256];
      GetKeyboardState(keys);
      keys[VK_SHIFT] = 0x80;
      SetKeyboardState(keys);
    }
    IsDialogMessageA(rt::GetMainWindow(), &tab);
    if (shift) {
      BYTE keys[256];
      GetKeyboardState(keys);
      keys[VK_SHIFT] = 0;
      SetKeyboardState(keys);
    }
    PumpMessages();
  };
  pressTab(false);
  HWND inside = GetFocus();
  EXPECT_TRUE(inside == box_ || IsChild(box_, inside)) << "Tab goes into the box";
  if (HWND display = AddressDisplay()) {
    EXPECT_EQ(inside, display) << "where the box shows the address";
  }
  pressTab(false);
  EXPECT_EQ(GetFocus(), after) << "and on out of it";
  pressTab(true);
  // Only a child of the box is required here, not the display, since the control itself may take
  // the focus back.
  EXPECT_TRUE(IsChild(box_, GetFocus())) << "Shift+Tab comes back";
}

TEST_F(BrowserBox, DestroyingTheWindowLetsTheLiveControlGo) {
  NavigationRecorder recorder(browser_.Get());
  rt::NavigateBrowser("网页框", "https://www.example.com/");
  // This reference keeps the COM object alive after the window goes, so its client site can still
  // be asked for.
  ComPtr<IOleObject> object;
  ASSERT_TRUE(SUCCEEDED(browser_.As(&object)));
  HWND control = ControlWindow(browser_.Get());
  ASSERT_TRUE(IsWindow(control));

  // The next test's SetUp finds no main window and loads the form again.
  DestroyWindow(rt::GetMainWindow());
  PumpMessages(50);
  EXPECT_FALSE(IsWindow(control)) << "closed with the window";
  ComPtr<IOleClientSite> site;
  object->GetClientSite(&site);
  EXPECT_EQ(site, nullptr) << "the control no longer holds our site";
  EXPECT_EQ(rt::GetBrowserControl("网页框"), nullptr);
  recorder.Clear();
  rt::NavigateBrowser("网页框", "https://www.example.com/again");  // a box that is gone does nothing
  PumpMessages(50);
  EXPECT_TRUE(recorder.Addresses().empty());
}

}  // namespace
