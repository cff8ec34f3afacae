// The operation page's browser box in the program: the maker's page at start and on 帮助, the
// address box's text on 进入, seen through the web browser control's own events and location; the
// control in place through the layout; the program's end with the control alive; and the address
// display of a program that cannot create the control.
//
// Under Wine the control is created and takes every address, but nothing draws the pages (no HTML
// engine: mshtml is disabled for the tests and Wine has no Gecko here), so the box shows the
// address display in front of it.
#include <windows.h>
#include <exdisp.h>
#include <wrl/client.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/tests/main_window_fixture.h"
#include "runtime/forms.h"
#include "runtime/tests/browser_events.h"
#include "runtime/tests/test_support.h"
#include "runtime/web_controls.h"

namespace {

using Microsoft::WRL::ComPtr;
using test_support::NavigationRecorder;
using test_support::Utf16;

constexpr int kStartTime = 30000;
const char kBox[] = "彗星网页框";

// The maker's page of a program file: its own page resource, by the res: protocol.
std::string MakerPageOf(const std::string& programFile) { return "res://" + programFile + "/TARVO.HTM"; }

std::wstring ThisProgramsMakerPage() {
  wchar_t path[MAX_PATH * 4] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH * 4);
  return L"res://" + std::wstring(path) + L"/TARVO.HTM";
}

HWND ControlWindow(IWebBrowser2* browser) {
  ComPtr<IOleInPlaceObject> inPlace;
  HWND window = nullptr;
  if (browser != nullptr && SUCCEEDED(browser->QueryInterface(IID_PPV_ARGS(&inPlace)))) inPlace->GetWindow(&window);
  return window;
}

// ---- In this process: the real main window -------------------------------------------------------

class BrowserPage : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (main_window::Start() == nullptr) return;
    startLocation_ = test_support::LocationOf(rt::GetBrowserControl(kBox).Get());
  }
  void SetUp() override {
    ASSERT_NE(main_window::Start(), nullptr);
    browser_ = rt::GetBrowserControl(kBox);
    ASSERT_NE(browser_, nullptr) << "the control was not created";
  }
  static std::wstring startLocation_;
  ComPtr<IWebBrowser2> browser_;
};

std::wstring BrowserPage::startLocation_;

TEST_F(BrowserPage, StartUpOpensTheMakersPageThatTheProgramCarries) {
  EXPECT_EQ(startLocation_, ThisProgramsMakerPage());
  EXPECT_NE(FindResourceA(nullptr, "TARVO.HTM", MAKEINTRESOURCEA(23)), nullptr) << "an HTML resource of the program";
}

TEST_F(BrowserPage, HelpAndGoAskTheControlToOpenTheirAddresses) {
  NavigationRecorder recorder(browser_.Get());
  ASSERT_TRUE(recorder.Connected());
  const std::string picked = "句柄：" + std::to_string(reinterpret_cast<INT_PTR>(rt::GetMainWindow())) + " 坐标：12|34";
  const struct {
    const char* button;
    std::string addressBox;  // the text of 地址编辑框 before the click
    std::wstring opened;
  } cases[] = {
      {"按钮3", "https://www.example.com/", ThisProgramsMakerPage()},  // 帮助 ignores the address box
      {"按钮7", "https://www.example.com/", L"https://www.example.com/"},
      {"按钮7", "", L""},
      {"按钮7", picked, Utf16(picked)},
      {"按钮7", "  www.example.com/中文 ", Utf16("  www.example.com/中文 ")},
      {"按钮3", "", ThisProgramsMakerPage()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.button) + " with " + c.addressBox);
    main_window::SetText("地址编辑框", c.addressBox);
    recorder.Clear();
    main_window::Click(c.button);
    ASSERT_TRUE(main_window::PumpUntil([&] { return !recorder.Addresses().empty(); }, 5000));
    main_window::Pump(50);
    EXPECT_EQ(recorder.Addresses(), std::vector<std::wstring>{c.opened}) << "one address, unchanged";
    EXPECT_EQ(main_window::Text("地址编辑框"), c.addressBox) << "the address box keeps its text";
  }
}

TEST_F(BrowserPage, TheControlKeepsToTheBoxAsTheWindowIsResized) {
  HWND window = rt::GetMainWindow(), box = main_window::Handle(kBox), control = ControlWindow(browser_.Get());
  ASSERT_NE(control, nullptr);
  ASSERT_EQ(GetParent(control), box);
  for (const SIZE client : {SIZE{599, 466}, SIZE{40, 40}, SIZE{800, 500}}) {
    ShowWindow(window, SW_RESTORE);
    RECT outer = {0, 0, client.cx, client.cy};
    AdjustWindowRectEx(&outer, GetWindowLongA(window, GWL_STYLE), FALSE, GetWindowLongA(window, GWL_EXSTYLE));
    SetWindowPos(window, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    main_window::Pump(50);
    RECT boxArea, shown;
    GetClientRect(box, &boxArea);
    GetWindowRect(control, &shown);
    EXPECT_EQ(shown.right - shown.left, boxArea.right) << client.cx << " x " << client.cy;
    EXPECT_EQ(shown.bottom - shown.top, boxArea.bottom) << client.cx << " x " << client.cy;
  }
  main_window::ShowPage(0);
  main_window::Screenshot("operation_page_with_browser_control");
}

// ---- The real program in a child process -----------------------------------------------------------

// The program copied into a new folder whose name is Chinese and holds a space.
std::string NewProgramFolder(const std::string& tag, const std::string& fileName = "tarvo.exe") {
  const std::string folder = test_support::NewTempFolder(tag) + "\\工具 箱";
  CreateDirectoryA(folder.c_str(), nullptr);
  EXPECT_TRUE(test_support::CopyFileTo(TARVO_EXE, folder + "\\" + fileName));
  return folder;
}

// Wine loads no web browser library for programs of this file name while it lives: a DLL override
// for the application (a child process does not take WINEDLLOVERRIDES from its Windows environment).
class WithoutWebBrowserLibrary {
 public:
  static constexpr char kProgram[] = "tarvo_without_browser.exe";
  WithoutWebBrowserLibrary() {
    RegSetKeyValueA(HKEY_CURRENT_USER, (kKey + std::string("\\DllOverrides")).c_str(), "ieframe", REG_SZ, "", 1);
  }
  ~WithoutWebBrowserLibrary() { RegDeleteTreeA(HKEY_CURRENT_USER, kKey); }

 private:
  static constexpr char kKey[] = "Software\\Wine\\AppDefaults\\tarvo_without_browser.exe";
};

HWND BoxOf(HWND window) { return main_window::ControlIn(window, kBox); }
HWND ControlWindowIn(HWND box) { return FindWindowExA(box, nullptr, "Shell Embedding", nullptr); }
std::string AddressShownIn(HWND box) { return main_window::TextOf(FindWindowExA(box, nullptr, "EDIT", nullptr)); }

TEST(BrowserPageProgram, EndsCleanlyWithTheControlAliveEitherWay) {
  const struct {
    const char* how;
    void (*end)(HWND window);
  } cases[] = {
      {"exit button", [](HWND window) { PostMessageA(main_window::ControlIn(window, "按钮2"), BM_CLICK, 0, 0); }},
      {"close box", [](HWND window) { PostMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    const std::string folder = NewProgramFolder("browser-end");
    test_support::ChildProcess child;
    ASSERT_TRUE(child.Start(folder + "\\tarvo.exe", "", folder));
    HWND window = test_support::FindProcessWindow(child.Id(), "TarvoMainWindow", kStartTime);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(test_support::PumpUntil([&] { return ControlWindowIn(BoxOf(window)) != nullptr; }, kStartTime))
        << "the control is in the box";
    c.end(window);
    DWORD exitCode = 1;
    ASSERT_TRUE(child.WaitForExit(kStartTime, &exitCode));
    EXPECT_EQ(exitCode, 0u);
  }
}

// Wine without its web browser library: the control cannot be created.
TEST(BrowserPageProgram, WithoutTheControlTheBoxShowsEachAddressItIsToldToOpen) {
  WithoutWebBrowserLibrary withoutLibrary;
  const std::string program = WithoutWebBrowserLibrary::kProgram;
  const std::string folder = NewProgramFolder("browser-fallback", program);
  test_support::ChildProcess child;
  ASSERT_TRUE(child.Start(folder + "\\" + program, "", folder));
  HWND window = test_support::FindProcessWindow(child.Id(), "TarvoMainWindow", kStartTime);
  ASSERT_NE(window, nullptr);
  HWND box = BoxOf(window);
  const std::string makerPage = MakerPageOf(folder + "\\" + program);
  ASSERT_TRUE(test_support::PumpUntil([&] { return AddressShownIn(box) == makerPage; }, kStartTime))
      << AddressShownIn(box);
  EXPECT_EQ(ControlWindowIn(box), nullptr);
  SetForegroundWindow(window);
  test_support::PumpMessages(300);
  test_support::SaveScreenshot(window, "operation_page_without_browser_control");

  HWND addressBox = main_window::ControlIn(window, "地址编辑框");
  const struct {
    const char* button;
    std::string addressBox;
    std::string shown;
  } cases[] = {
      {"按钮7", "句柄：1234 坐标：5|6", "句柄：1234 坐标：5|6"},
      {"按钮7", "", ""},
      {"按钮3", "https://www.example.com/", makerPage},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.button) + " with " + c.addressBox);
    SendMessageA(addressBox, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(c.addressBox.c_str()));
    PostMessageA(main_window::ControlIn(window, c.button), BM_CLICK, 0, 0);
    EXPECT_TRUE(test_support::PumpUntil([&] { return AddressShownIn(box) == c.shown; }, 5000)) << AddressShownIn(box);
  }
  EXPECT_EQ(test_support::FindProcessWindow(child.Id(), "#32770", 0), nullptr) << "nothing reported";
  PostMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
  DWORD exitCode = 1;
  ASSERT_TRUE(child.WaitForExit(kStartTime, &exitCode));
  EXPECT_EQ(exitCode, 0u);
}

}  // namespace
