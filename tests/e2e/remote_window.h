// Driving the real program's main window from another process: its controls by form name, their
// texts, list rows and status bar parts (common-control messages that carry pointers go through
// memory in the program's process), page tabs, file dialogs, and the real pointer (xdotool).
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "runtime/tests/test_support.h"

namespace e2e {

constexpr int kWait = 15000;  // the longest wait for any one effect, in milliseconds

HWND Control(HWND main, const char* name);  // a control of the main window by its form name
std::string Text(HWND window);              // WM_GETTEXT
void SetText(HWND window, const std::string& text);
void Press(HWND button);                    // BM_CLICK, posted: a modal handler does not hold the caller

int RowCount(HWND list);
std::vector<std::vector<std::string>> Rows(HWND list);  // every row's six cells
std::string StatusPart(HWND bar, int part);
void ShowPage(HWND tab, int page);          // clicks the tab of that page (0 operation, 1 settings)

POINT CentreOnScreen(HWND window);
POINT RowOnScreen(HWND list, int row);      // the middle of a row's number cell
using test_support::MovePointer;            // the real pointer; true once it is there
bool ClickAt(POINT point);
HWND CaptureOf(HWND window);                // the window that holds the mouse capture on its thread

// The program's next file dialog: types the path into it and presses OK; true once it has gone.
bool ChooseInDialog(DWORD processId, const std::string& path);
// Brings the window to the front and saves what the screen shows of it as <artifacts>/<name>.bmp.
bool SaveScreenshot(HWND window, const std::string& name);

}  // namespace e2e
