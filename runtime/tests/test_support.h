// Helpers for Wine tests of real windows and real processes (library rt_test_support).
//
//   PumpMessages(ms)          processes this thread's window messages, for at least ms
//   PumpUntil(cond, ms)       processes messages until cond() holds or ms have passed
//   ArtifactsFolder()         $TARVO_ARTIFACTS (created), or the current directory
//   SaveScreenshot(w, name)   the window as it is on the screen, as <artifacts>/<name>.bmp
//   WindowsPath(path)         a Unix path of the build (as CMake gives it) as a Wine path (Z:\...)
//   NewTempFolder(tag)        a new empty folder for one test
//   WriteTime(path)           a file's last write time (0 when it cannot be read);
//   SetOldWriteTime(path)     sets it far back, so that a later rewrite shows
//   ChildProcess              runs a program in a folder of its choice, waits for it, kills it
//   FindProcessWindow(...)    waits for a top-level window of a process by class name
//   MessageBoxText(box)       the text of a message box window; CloseMessageBox(box) presses OK
//   Xdotool(arguments)        real input on the X display that Wine's virtual desktop fills
//   MovePointer(point)        moves the real pointer there and waits until the system reports it
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace test_support {

void PumpMessages(int milliseconds = 0);
bool PumpUntil(const std::function<bool()>& condition, int timeoutMilliseconds);

std::string ArtifactsFolder();
bool SaveScreenshot(HWND window, const std::string& name);

std::string WindowsPath(const std::string& path);
std::string NewTempFolder(const std::string& tag);
bool CopyFileTo(const std::string& from, const std::string& to);
std::string ReadWholeFile(const std::string& path);  // "" when it cannot be read
ULONGLONG WriteTime(const std::string& path);
bool SetOldWriteTime(const std::string& path);

class ChildProcess {
 public:
  ChildProcess() = default;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess();  // a child still running is killed

  // Starts `program` with the command line tail `arguments` in `folder`; `environment` is added
  // to this process's environment for the child.
  bool Start(const std::string& program, const std::string& arguments, const std::string& folder,
             const std::vector<std::pair<std::string, std::string>>& environment = {});
  DWORD Id() const { return id_; }
  // True when the child ended within the time; its exit code in *exitCode.
  bool WaitForExit(int timeoutMilliseconds, DWORD* exitCode);
  void Kill();

 private:
  HANDLE process_ = nullptr;
  DWORD id_ = 0;
};

// A visible top-level window of the process with that class ("#32770" for a message box); null
// when none appears within the time.
HWND FindProcessWindow(DWORD processId, const char* className, int timeoutMilliseconds);
// A child window of `parent` (at any depth) with that class and text; null when there is none.
HWND FindChildWindow(HWND parent, const char* className, const std::string& text);

std::string MessageBoxText(HWND box);
void CloseMessageBox(HWND box);

// Starts xdotool with the arguments ("mousemove 10 20", "mousedown 1", "key ctrl+y"); the virtual
// desktop fills the X screen, so X and Windows screen coordinates agree. It goes through Wine's
// start.exe: a Unix program started straight from the test process leaves the test's standard
// output unusable. Nothing tells when xdotool is done: callers wait for its effect. False when
// it could not be started. Tests that use it are DESKTOP tests.
bool Xdotool(const std::string& arguments);

// Moves the real pointer (xdotool) to a point of the screen and pumps messages until GetCursorPos
// reports it there; false when it does not get there within 5 s. Real motion, not SetCursorPos:
// under Wine, SetCursorPos over one of our windows hands the desktop's process a crossing event
// that still carries the pointer's old position, and when that process gets to it after the move
// it puts the system's pointer back there.
bool MovePointer(POINT point);

}  // namespace test_support
