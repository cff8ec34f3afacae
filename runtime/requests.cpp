// UI-thread requests, the message loop and the waits that keep processing messages.
//
// A request from another thread is posted to a hidden message-only window of the UI thread, so it
// runs wherever the UI thread dispatches messages: the message loop, DelayPumpingMessages, modal
// dialogs and message boxes, and WaitRunningRequests.
//
// The loops take and dispatch messages in their Unicode form. In ANSI form a typed character that
// was posted as a WM_CHAR (from the keyboard driver, an input method or SendInput, or as two GBK
// bytes one after the other) would pass through the keyboard layout's code page, which is not the
// system's code page under every layout: a Chinese character would arrive as "??". The windows
// themselves still keep and hand over their texts in GBK.
#include <windows.h>

#include <atomic>
#include <functional>
#include <memory>

#include "runtime/forms.h"
#include "runtime/internal.h"

namespace rt {
namespace {

constexpr UINT kRunRequest = WM_APP + 1;
constexpr char kRequestWindowClass[] = "TarvoRequestWindow";

HWND requestWindow = nullptr;
std::atomic<bool> requestsStopped{false};

enum RequestState : LONG { kPending, kTaken, kWithdrawn };

struct Request {
  std::function<void()> work;
  HANDLE done = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  LONG state = kPending;
  ~Request() { CloseHandle(done); }
};

void RunPostedRequest(LPARAM parameter) {
  // The message owns one reference to the request.
  std::unique_ptr<std::shared_ptr<Request>> holder(reinterpret_cast<std::shared_ptr<Request>*>(parameter));
  Request& request = **holder;
  if (requestsStopped) return;
  if (InterlockedCompareExchange(&request.state, kTaken, kPending) != kPending) return;
  try {
    request.work();
  } catch (...) {
    FailOnEscapedException();
  }
  SetEvent(request.done);
}

LRESULT CALLBACK RequestWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kRunRequest) {
    RunPostedRequest(lParam);
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

void DispatchOne(MSG& message) {
  if (internal::TranslateBrowserKey(message)) return;
  HWND main = GetMainWindow();
  if (main != nullptr && IsDialogMessageW(main, &message)) return;
  TranslateMessage(&message);
  DispatchMessageW(&message);
}

// Runs the requests that are waiting, and nothing else.
void RunWaitingRequests() {
  MSG message;
  while (PeekMessageW(&message, requestWindow, kRunRequest, kRunRequest, PM_REMOVE)) {
    DispatchMessageW(&message);
  }
}

}  // namespace

namespace internal {

void CreateRequestWindow() {
  WNDCLASSA windowClass = {};
  windowClass.lpfnWndProc = RequestWindowProc;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.lpszClassName = kRequestWindowClass;
  RegisterClassA(&windowClass);
  requestWindow = CreateWindowExA(0, kRequestWindowClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
}

void DestroyRequestWindow() {
  if (requestWindow == nullptr) return;
  // Requests still waiting are dropped with their references.
  MSG message;
  while (PeekMessageW(&message, requestWindow, kRunRequest, kRunRequest, PM_REMOVE)) {
    delete reinterpret_cast<std::shared_ptr<Request>*>(message.lParam);
  }
  DestroyWindow(requestWindow);
  requestWindow = nullptr;
}

void StopRunningRequests() { requestsStopped = true; }

}  // namespace internal

bool RunOnUiThread(const std::function<void()>& work, HANDLE abortEvent) {
  if (IsUiThread()) {
    work();
    return true;
  }
  auto request = std::make_shared<Request>();
  request->work = work;
  auto* message = new std::shared_ptr<Request>(request);
  if (!PostMessageA(requestWindow, kRunRequest, 0, reinterpret_cast<LPARAM>(message))) {
    delete message;
    return false;
  }
  HANDLE handles[2] = {request->done, abortEvent};
  DWORD count = abortEvent != nullptr ? 2 : 1;
  if (WaitForMultipleObjects(count, handles, FALSE, INFINITE) == WAIT_OBJECT_0) return true;
  // Aborted: withdraw the request unless the UI thread has taken it already.
  if (InterlockedCompareExchange(&request->state, kWithdrawn, kPending) == kPending) return false;
  WaitForSingleObject(request->done, INFINITE);
  return true;
}

DWORD WaitRunningRequests(HANDLE object, DWORD milliseconds) {
  DWORD start = GetTickCount();
  for (;;) {
    RunWaitingRequests();
    DWORD elapsed = GetTickCount() - start;
    DWORD remaining = milliseconds == INFINITE ? INFINITE : (elapsed >= milliseconds ? 0 : milliseconds - elapsed);
    // Woken by messages posted after the last look; other waiting messages stay for later.
    DWORD result = MsgWaitForMultipleObjectsEx(1, &object, remaining, QS_POSTMESSAGE, 0);
    if (result == WAIT_OBJECT_0) return WAIT_OBJECT_0;
    if (result == WAIT_TIMEOUT || result == WAIT_FAILED) return WAIT_TIMEOUT;
  }
}

void DelayPumpingMessages(int milliseconds) {
  if (milliseconds <= 0) return;
  DWORD start = GetTickCount();
  bool quitSeen = false;
  int quitCode = 0;
  for (;;) {
    MSG message;
    if (quitSeen) {
      RunWaitingRequests();
    } else {
      while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
          // The loop's end belongs to the message loop: keep it for after the wait.
          quitSeen = true;
          quitCode = static_cast<int>(message.wParam);
          break;
        }
        DispatchOne(message);
      }
    }
    DWORD elapsed = GetTickCount() - start;
    if (elapsed >= static_cast<DWORD>(milliseconds)) break;
    DWORD remaining = static_cast<DWORD>(milliseconds) - elapsed;
    if (quitSeen) {
      MsgWaitForMultipleObjectsEx(0, nullptr, remaining, QS_POSTMESSAGE, 0);
    } else {
      MsgWaitForMultipleObjectsEx(0, nullptr, remaining, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    }
  }
  if (quitSeen) PostQuitMessage(quitCode);
}

void RunMessageLoop() {
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchOne(message);
}

}  // namespace rt
