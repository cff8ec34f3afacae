// What the runtime's own files share among themselves; not for the program's code.
#pragma once

#include <windows.h>

#include "runtime/forms.h"

namespace rt::internal {

// requests.cpp
void CreateRequestWindow();
void DestroyRequestWindow();
void StopRunningRequests();  // after a fatal error no request runs any more

// window.cpp
void RegisterWindowClasses();
void DestroyMainWindow();

// dll_commands.cpp
void FreeDllCommandLibraries();

// browser_box.cpp: gives the browser control the first look at a keyboard message for one of its
// windows; true when it used the message.
bool TranslateBrowserKey(MSG& message);

// FatalRuntimeError without building a text on the heap.
[[noreturn]] void ReportFatalError(const char* message);

// Runs a window procedure's body: an exception never leaves a window procedure.
template <typename Body>
LRESULT Guarded(Body body) {
  try {
    return body();
  } catch (...) {
    FailOnEscapedException();
  }
}

// Runs a handler unless the program is ending; an exception that escapes it is a fatal error.
template <typename Handler, typename... Args>
void Fire(Handler* handler, Args... args) {
  if (handler == nullptr || IsEnding()) return;
  try {
    handler(args...);
  } catch (...) {
    FailOnEscapedException();
  }
}

}  // namespace rt::internal
