/*
 * Drives the real main window for tests. In this process it runs the start-up once, reaches
 * controls by their form names through the runtime, and pumps messages after each sent or posted
 * input, so that the handlers have run before a check. ProgramRun copies the built program into a
 * new temporary folder, starts it there, and waits for its window and its exit. Controls of
 * another process are found by working out each row's control id from its index in the form and
 * searching the window's descendants for that id.
 */
#include "app/tests/main_window_fixture.h"

#include <commctrl.h>

#include <cstring>
#include <vector>

#include "app/main_form.h"
#include "app/program.h"
#include "runtime/forms.h"

namespace main_window {

// When the runtime already has a window, returns it, so StartProgram runs once per process; the 50
// ms pump handles what start-up posted before the caller checks anything.
HWND Start() {
  if (HWND window = rt::GetMainWindow()) return window;
  StartProgram();
  Pump(50);
  return rt::GetMainWindow();
}

void Pump(int milliseconds) { test_support::PumpMessages(milliseconds); }

bool PumpUntil(const std::function<bool()>& condition, int timeoutMilliseconds) {
  return test_support::PumpUntil(condition, timeoutMilliseconds);
}

HWND Handle(const std::string& name) { return rt::GetWindowHandle(name); }

// The pump then handles the messages that the click posted.
void Click(const std::string& name) {
  SendMessageA(Handle(name), BM_CLICK, 0, 0);
  Pump();
}

void SetText(const std::string& name, const std::string& text) {
  SendMessageA(Handle(name), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
  Pump();
}

std::string Text(const std::string& name) { return rt::ReadText(name); }

void ShowPage(int page) {
  HWND tab = Handle("选择夹1");
  RECT item;
  SendMessageA(tab, TCM_GETITEMRECT, static_cast<WPARAM>(page), reinterpret_cast<LPARAM>(&item));
  // Mouse presses are posted 5 pixels inside the tab, so the tab control changes page as on a
  // user's click and sends its own selection notifications.
  LPARAM point = MAKELPARAM(item.left + 5, item.top + 5);
  PostMessageA(tab, WM_LBUTTONDOWN, MK_LBUTTON, point);
  PostMessageA(tab, WM_LBUTTONUP, 0, point);
  Pump(50);
}

RECT PlaceInContainer(const std::string& name) {
  RECT place = {};
  HWND window = Handle(name);
  GetWindowRect(window, &place);
  // The two corners are turned from screen coordinates into the parent's client coordinates.
  MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT*>(&place), 2);
  return place;
}

bool Screenshot(const std::string& name) {
  HWND window = rt::GetMainWindow();
  SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  SetForegroundWindow(window);
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
  Pump(300);
  bool saved = test_support::SaveScreenshot(window, name);
  SetWindowPos(window, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  return saved;
}

ProgramRun::ProgramRun(const std::string& program)
    : program_(program), folder_(test_support::NewTempFolder(program)) {
  test_support::CopyFileTo(std::string(TARVO_PROGRAM_DIR) + "/" + program_ + ".exe", ProgramPath());
}

std::string ProgramRun::ProgramPath() const { return folder_ + "\\" + program_ + ".exe"; }

bool ProgramRun::PutFile(const std::string& sourcePath, const std::string& fileName) {
  return test_support::CopyFileTo(sourcePath, folder_ + "\\" + fileName);
}

bool ProgramRun::Start() { return child_.Start(ProgramPath(), "", folder_); }

HWND ProgramRun::WaitForMainWindow(int timeoutMilliseconds) {
  window_ = test_support::FindProcessWindow(child_.Id(), "TarvoMainWindow", timeoutMilliseconds);
  return window_;
}

HWND ProgramRun::FindControl(const char* className, const std::string& text) {
  return window_ == nullptr ? nullptr : test_support::FindChildWindow(window_, className, text);
}

bool ProgramRun::WaitForExit(int timeoutMilliseconds, DWORD* exitCode) {
  return child_.WaitForExit(timeoutMilliseconds, exitCode);
}

std::string ProgramRun::FileText(const std::string& fileName) const {
  return test_support::ReadWholeFile(folder_ + "\\" + fileName);
}

namespace {

constexpr int kFirstControlId = 100;  // the runtime numbers the form's controls from 100, in row order

struct ControlSearch {
  int id;
  HWND found;
};

BOOL CALLBACK MatchControlId(HWND window, LPARAM data) {
  auto* search = reinterpret_cast<ControlSearch*>(data);
  // Keeps the first match and returns TRUE to go on. EnumChildWindows also visits grandchildren,
  // so controls inside the tab control or a group box are found too.
  if (search->found == nullptr && GetDlgCtrlID(window) == search->id) search->found = window;
  return TRUE;
}

}  // namespace

HWND ControlIn(HWND programWindow, const char* name) {
  for (size_t i = 0; i < mainWindowForm.controlCount; ++i) {
    if (std::strcmp(mainWindowForm.controls[i].name, name) != 0) continue;
    // The id comes from the row index: 图片框1 is the fourth row, at index 3, so it is found as id
    // 103.
    ControlSearch search{kFirstControlId + static_cast<int>(i), nullptr};
    EnumChildWindows(programWindow, MatchControlId, reinterpret_cast<LPARAM>(&search));
    return search.found;
  }
  return nullptr;
}

std::string TextOf(HWND window) {
  // The buffer is zero-filled, so a null window or a timed-out request yields an empty text.
  // SMTO_ABORTIFHUNG with a 5000 ms limit keeps a hung child from blocking the test.
  std::vector<char> text(65536);
  if (window != nullptr) {
    SendMessageTimeoutA(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()), SMTO_ABORTIFHUNG,
                        5000, nullptr);
  }
  return text.data();
}

}  // namespace main_window
