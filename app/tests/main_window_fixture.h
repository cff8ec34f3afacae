// A fixture for Wine tests of the real main window, for every subsystem's tests.
//
// Declare the test with tarvo_main_window_test (app/tests/fixture.cmake): it links the CMake target
// `tarvo_fixture` (the program's code and resources, the runtime and the test helpers of
// runtime/tests/test_support.h) and runs the test in the Wine prefix of such tests, holding the
// desktop, since the real start-up registers the plugin and holds the hot key Ctrl+Y:
//   include(${PROJECT_SOURCE_DIR}/app/tests/fixture.cmake)
//   tarvo_main_window_test(my_window_test tests/my_window_test.cpp [LIBS more] [TIMEOUT 60])
//
// In the test process:
//   HWND window = main_window::Start();   // the real start-up, once per process: StartRuntime,
//                                         // InitGlobals, the exit routine, the module initialisers,
//                                         // LoadStartWindow of the real form (SetUpMainWindow runs),
//                                         // without entering the message loop. Later calls return
//                                         // the same window. The program directory (and current
//                                         // directory) is the test program's folder.
//   main_window::Pump(ms);                // processes messages (also UI-thread requests) for ms
//   main_window::PumpUntil(cond, ms);     // ... until cond() holds; false on time-out
//   main_window::Click("按钮1");           // BM_CLICK on a button or check box, then pumps
//   main_window::SetText("编辑框8", "3");  // WM_SETTEXT, then pumps
//   main_window::Text("编辑框5");          // the control's text (rt::ReadText)
//   main_window::Handle("超级列表框1");     // the control's window
//   main_window::ShowPage(1);             // clicks the tab of that page (0 operation, 1 settings)
//   main_window::PlaceInContainer("按钮1");// left, top, right, bottom in its container
//   main_window::Screenshot("name");      // brings the window to the front and saves what the
//                                         // screen shows of it as $TARVO_ARTIFACTS/name.bmp
// Everything else of the runtime (rt::GetListCellText, rt::ReadChecked, ...) works as in the
// program. Never call rt::EndProgram or ExitProgram in the test process: it ends the process.
//
// The real program as a child process (exit codes, whole runs):
//   main_window::ProgramRun run("tarvo");            // or "tarvo_exit_trace": writes each exit
//                                                     // step as a line to exit-steps.txt; copies
//                                                     // the program into a new empty folder
//                                                     // (run.Folder())
//   run.PutFile(path, "SkinH_EL.dll");                // optional: a file beside it before it starts
//   run.Start();                                      // starts it in its folder
//   HWND w = run.WaitForMainWindow(20000);            // its main window once shown; null on time-out
//   HWND b = run.FindControl("Button", "退出");        // a control of it by class and text
//   run.WaitForExit(20000, &code);                    // false on time-out
//   run.FileText("exit-steps.txt");                   // a file of its folder ("" when missing)
// Its controls by form name, seen from this process:
//   HWND e = main_window::ControlIn(w, "编辑框1");   // null when the window has no such control
//   main_window::TextOf(e);                          // its text (WM_GETTEXT, never hangs on it)
// A message box that the child shows: test_support::FindProcessWindow(run.Id(), "#32770", ms),
// test_support::MessageBoxText(box), test_support::CloseMessageBox(box).
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include "runtime/tests/test_support.h"

namespace main_window {

HWND Start();

void Pump(int milliseconds = 0);
bool PumpUntil(const std::function<bool()>& condition, int timeoutMilliseconds);

HWND Handle(const std::string& name);
void Click(const std::string& name);
void SetText(const std::string& name, const std::string& text);
std::string Text(const std::string& name);
void ShowPage(int page);
RECT PlaceInContainer(const std::string& name);
bool Screenshot(const std::string& name);

HWND ControlIn(HWND programWindow, const char* name);
std::string TextOf(HWND window);

class ProgramRun {
 public:
  explicit ProgramRun(const std::string& program);  // "tarvo" or "tarvo_exit_trace"
  bool PutFile(const std::string& sourcePath, const std::string& fileName);
  bool Start();
  HWND WaitForMainWindow(int timeoutMilliseconds);
  HWND FindControl(const char* className, const std::string& text);
  bool WaitForExit(int timeoutMilliseconds, DWORD* exitCode);
  std::string FileText(const std::string& fileName) const;
  const std::string& Folder() const { return folder_; }
  DWORD Id() const { return child_.Id(); }

 private:
  std::string ProgramPath() const;
  std::string program_;
  std::string folder_;
  HWND window_ = nullptr;
  test_support::ChildProcess child_;
};

}  // namespace main_window
