// The main window's controls as the runtime keeps them: one per row of the form, found by form
// name or by window. UI thread only; not for the program's code.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "runtime/form.h"

namespace rt::internal {

struct Control {
  const ControlRow* row = nullptr;
  HWND window = nullptr;        // null for timers and the balloon tip box, and once destroyed
  std::vector<HWND> pages;      // tab control: one container window per page
  UINT_PTR timerId = 0;         // timer
  int interval = 0;             // timer
  HCURSOR pointer = nullptr;    // mouse pointer from a cursor file, owned
  WNDPROC ownProc = nullptr;    // the window's own procedure, to which the runtime's passes messages on
  int drawingHolds = 0;         // DrawingHeld objects in force (they nest)
  int currentRow = -1;          // report list: the row last made current (a hint, checked before use)
  bool showCurrentRow = false;  // a row was made current while drawing was held: the selected row is
                                // focused and shown when the hold ends
};

// The control of that form name; a name the form does not have is a fatal error (a fault of the
// program's code). The main window itself is not a control ("" is handled by the callers).
Control& FindControl(const std::string& name);

// The control whose window this is, or null.
Control* ControlOfWindow(HWND window);

// Picture boxes (picture_box.cpp).
void RegisterPictureBoxClass();
HWND CreatePictureBox(HWND parent, int id, const ControlRow& row);
void SetPictureBoxPicture(HWND box, const std::string& fileBytes);
SIZE PictureBoxPictureSize(HWND box);  // 0 × 0 while the box is empty

}  // namespace rt::internal
