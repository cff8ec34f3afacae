// The program's lifetime: start-up, the exit routine, the two ways of ending, fatal errors.
#include <windows.h>
#include <commctrl.h>
#include <ole2.h>

#include <atomic>
#include <cstdio>
#include <exception>
#include <new>
#include <string>

#include "runtime/forms.h"
#include "runtime/internal.h"

namespace rt {
namespace {

// StartRuntime sets both once: the running executable's full path, and the part of that path
// before its last backslash.
std::string programFile;
std::string programDirectory;
DWORD uiThreadId = 0;
void (*exitRoutine)() = nullptr;
// These are atomic because IsEnding and the fatal-error path may be reached from several threads;
// an exchange on them lets only its first caller through.
std::atomic<bool> ending{false};
std::atomic<bool> exitRoutineRan{false};
std::atomic<bool> fatalErrorTaken{false};
// This is true only when OleInitialize succeeded. It is cleared before OleUninitialize, so a
// second ReleaseRuntime skips the call.
bool oleInitialised = false;

// GetModuleFileNameA returns the whole buffer size when it truncated, so the buffer doubles from
// MAX_PATH (260, 520, 1040...) until the length comes back shorter.
std::string ProgramFileOfThisProcess() {
  std::string path(MAX_PATH, '\0');
  for (;;) {
    DWORD length = GetModuleFileNameA(nullptr, &path[0], static_cast<DWORD>(path.size()));
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  return path;
}

void RunExitRoutineOnce() {
  // The first ending path to get here runs the routine. Later calls return at once, including one
  // made by a routine that ends the program itself.
  if (exitRoutineRan.exchange(true)) return;
  if (exitRoutine == nullptr) return;
  try {
    exitRoutine();
  } catch (...) {
    FailOnEscapedException();
  }
}

// What the runtime holds goes in this order: the window, the hidden request window, the libraries
// of the DLL commands, OLE last.
void ReleaseRuntime() {
  internal::DestroyMainWindow();
  internal::DestroyRequestWindow();
  internal::FreeDllCommandLibraries();
  if (oleInitialised) {
    oleInitialised = false;
    OleUninitialize();
  }
}

}  // namespace

// For C:\app\game.exe the directory becomes C:\app, and the current directory is set to it so
// relative file names resolve there. A path with no backslash gives an empty directory.
void StartRuntime() {
  uiThreadId = GetCurrentThreadId();
  if (SUCCEEDED(OleInitialize(nullptr))) oleInitialised = true;
  programFile = ProgramFileOfThisProcess();
  const size_t lastBackslash = programFile.find_last_of('\\');
  programDirectory = programFile.substr(0, lastBackslash == std::string::npos ? 0 : lastBackslash);
  SetCurrentDirectoryA(programDirectory.c_str());
  INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES | ICC_TAB_CLASSES};
  InitCommonControlsEx(&controls);
  internal::RegisterWindowClasses();
  internal::CreateRequestWindow();
}

const std::string& GetProgramDirectory() { return programDirectory; }

const std::string& GetProgramFile() { return programFile; }

bool IsUiThread() { return GetCurrentThreadId() == uiThreadId; }

void RegisterExitRoutine(void (*routine)()) { exitRoutine = routine; }

bool IsEnding() { return ending.load(); }

// This never returns. FinishProgram does the same release but returns 0 to its caller.
void EndProgram(int exitCode) {
  ending = true;
  RunExitRoutineOnce();
  ReleaseRuntime();
  ExitProcess(static_cast<UINT>(exitCode));
}

int FinishProgram() {
  ending = true;
  RunExitRoutineOnce();
  ReleaseRuntime();
  return 0;
}

void FatalRuntimeError(const std::string& message) { internal::ReportFatalError(message.c_str()); }

namespace internal {

void ReportFatalError(const char* message) {
  // This is set first, so Fire stops calling handlers while the message box waits.
  ending = true;
  if (fatalErrorTaken.exchange(true)) {
    // Another thread is already reporting; the process ends with its report.
    for (;;) Sleep(INFINITE);
  }
  internal::StopRunningRequests();
  // A fixed buffer: this also reports an exhausted heap.
  char text[1024];
  std::snprintf(text, sizeof text, "运行时出错!\r\n\r\n错误信息：%s", message);
  MessageBoxA(nullptr, text, "错误", MB_OK | MB_ICONERROR | MB_TASKMODAL | MB_SETFOREGROUND);
  ExitProcess(static_cast<UINT>(-1));
}

}  // namespace internal

// Call this only inside a catch block: the bare throw rethrows the exception being handled.
void FailOnEscapedException() {
  try {
    throw;
  } catch (const std::exception& error) {
    internal::ReportFatalError(error.what());
  } catch (...) {
    internal::ReportFatalError("未知异常");
  }
}

}  // namespace rt
