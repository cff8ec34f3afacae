#include "steps/target_picker.h"

#include "runtime/forms.h"

namespace steps {

namespace {

// The Windows functions that the picker calls as the program's declared DLL commands.
BOOL CallGetCursorPos(POINT* point) {
  return rt::DllCommand<decltype(::GetCursorPos)>("user32", "GetCursorPos")(point);
}
HWND CallGetFocus() { return rt::DllCommand<decltype(::GetFocus)>("user32.dll", "GetFocus")(); }
BOOL CallClientToScreen(HWND window, POINT* point) {
  return rt::DllCommand<decltype(::ClientToScreen)>("user32.dll", "ClientToScreen")(window, point);
}
HWND CallGetDesktopWindow() {
  return rt::DllCommand<decltype(::GetDesktopWindow)>("user32", "GetDesktopWindow")();
}

long long Area(const RECT& rect) {
  return static_cast<long long>(rect.right - rect.left) * (rect.bottom - rect.top);
}

}  // namespace

ScreenPoint GetCursorClientPos(int windowHandle) {
  ScreenPoint origin = {0, 0};
  if (windowHandle != 0) origin = GetClientOrigin(windowHandle);
  ScreenPoint cursor = {0, 0};
  CallGetCursorPos(&cursor);
  return {cursor.x - origin.x, cursor.y - origin.y};
}

ScreenPoint GetClientOrigin(int windowHandle) {
  HWND window = windowHandle != 0 ? IntToHandle(windowHandle) : CallGetFocus();
  ScreenPoint point = {0, 0};
  if (!CallClientToScreen(window, &point)) point = {0, 0};  // a failed conversion leaves the origin
  return point;
}

int GetDesktopHandle() { return HandleToInt(CallGetDesktopWindow()); }

HWND FindWindowAtPoint(POINT screenPoint) {
  HWND first = WindowFromPoint(screenPoint);
  if (!first) return nullptr;
  HWND parent = GetParent(first);
  if (!parent) return first;
  HWND best = first;
  RECT rect;
  long long bestArea = GetWindowRect(first, &rect) ? Area(rect) : 0;
  for (HWND sibling = GetWindow(first, GW_HWNDNEXT); sibling; sibling = GetWindow(sibling, GW_HWNDNEXT)) {
    if (GetParent(sibling) != parent || !IsWindowVisible(sibling)) continue;
    if (!GetWindowRect(sibling, &rect) || !PtInRect(&rect, screenPoint)) continue;
    if (Area(rect) < bestArea) {
      best = sibling;
      bestArea = Area(rect);
    }
  }
  return best;
}

int GetWindowUnderCursor() {
  POINT cursor;
  if (!GetCursorPos(&cursor)) return 0;
  return HandleToInt(FindWindowAtPoint(cursor));
}

void CaptureMouse(HWND window) { SetCapture(window); }
void ReleaseMouse() { ReleaseCapture(); }

}  // namespace steps
