// The target picker: the drag target 图片框1 picks the window (or the desktop) that the plugin binds
// to and shows its handle and the pointer's place in its client area in 地址编辑框. Its handlers,
// BeginTargetDrag and PickTargetWindow, are declared in app/handlers.h. UI thread only.
#pragma once

#include <windows.h>

namespace steps {

// A screen point: two 32-bit signed integers, x then y, laid out as POINT.
using ScreenPoint = POINT;

// The pointer's position relative to the client origin of the window; for handle 0, its
// position on the screen.
ScreenPoint GetCursorClientPos(int windowHandle);

// The screen position of the window's client origin; handle 0 stands for the window that has the
// keyboard focus. (0, 0) when the window cannot be converted (it has gone, for instance).
ScreenPoint GetClientOrigin(int windowHandle);

// The desktop window's handle.
int GetDesktopHandle();

// ---- What the application interface library gives the picker ----

// The window at a screen point, or nullptr when there is none: the window that WindowFromPoint
// finds, or, when that one has a parent, the smallest visible window after it in the z-order
// under the same parent whose window rectangle contains the point (an equal area does not
// replace an earlier one).
HWND FindWindowAtPoint(POINT screenPoint);

// The window under the pointer (FindWindowAtPoint at the pointer's position), as a handle; 0 when
// there is none.
int GetWindowUnderCursor();

void CaptureMouse(HWND window);
void ReleaseMouse();

// Window handles are 32-bit values that the program keeps in ints.
inline int HandleToInt(HWND window) { return static_cast<int>(reinterpret_cast<INT_PTR>(window)); }
inline HWND IntToHandle(int handle) { return reinterpret_cast<HWND>(static_cast<INT_PTR>(handle)); }

}  // namespace steps
