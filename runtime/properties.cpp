// Control properties by form name, the report list's rows and cells, the status bar's parts and
// the message box.
#include <windows.h>
#include <commctrl.h>

#include <climits>
#include <cstring>
#include <optional>
#include <string>

#include "runtime/controls.h"
#include "runtime/forms.h"
#include "runtime/picture.h"

namespace rt {
namespace {

using internal::Control;
using internal::FindControl;

// The window of a form name; "" names the main window. Null once the window is gone.
HWND WindowOf(const std::string& name) {
  if (name.empty()) return GetMainWindow();
  return FindControl(name).window;
}

// The control's place in its container (the main window's place on the screen).
RECT PlaceOf(const std::string& name) {
  RECT place = {};
  if (!name.empty()) {
    Control& control = FindControl(name);
    if (control.window == nullptr) {
      const ControlRow& row = *control.row;
      return {row.left, row.top, row.left + row.width, row.top + row.height};
    }
  }
  HWND window = WindowOf(name);
  if (window == nullptr) return place;
  GetWindowRect(window, &place);
  if (HWND parent = GetParent(window); parent != nullptr && !name.empty()) {
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&place), 2);
  }
  return place;
}

void Resize(const std::string& name, int width, int height) {
  if (HWND window = WindowOf(name)) {
    SetWindowPos(window, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

bool IsKind(const std::string& name, ControlKind kind) { return !name.empty() && FindControl(name).row->kind == kind; }

HWND ListWindow(const std::string& list) { return FindControl(list).window; }

// A report list's rows in a state. The list keeps one focused row and finds it at once; a search
// for the selected row goes through the rows before it. The list selects one row at a time, so a
// row that is selected is the selected one: the row last made current and the focused row are
// asked first, and the search is left for a selection made otherwise.
int FocusedRow(HWND list) {
  return static_cast<int>(SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
}

bool IsRowSelected(HWND list, int row) {
  return row >= 0 && (SendMessageA(list, LVM_GETITEMSTATE, static_cast<WPARAM>(row), LVIS_SELECTED) & LVIS_SELECTED);
}

int SelectedRow(const Control& control) {
  HWND list = control.window;
  if (SendMessageA(list, LVM_GETSELECTEDCOUNT, 0, 0) == 0) return -1;
  if (IsRowSelected(list, control.currentRow)) return control.currentRow;
  if (const int focused = FocusedRow(list); IsRowSelected(list, focused)) return focused;
  return static_cast<int>(SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

void SetRowState(HWND list, int row, UINT state, UINT mask = LVIS_SELECTED | LVIS_FOCUSED) {
  LVITEMA item = {};
  item.stateMask = mask;
  item.state = state;
  SendMessageA(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

}  // namespace

HWND GetWindowHandle(const std::string& name) { return WindowOf(name); }

std::string ReadText(const std::string& name) {
  HWND window = WindowOf(name);
  if (window == nullptr) return "";
  std::string text(static_cast<size_t>(GetWindowTextLengthA(window)) + 1, '\0');
  text.resize(static_cast<size_t>(GetWindowTextA(window, &text[0], static_cast<int>(text.size()))));
  return text;
}

void WriteText(const std::string& name, const std::string& text) {
  if (HWND window = WindowOf(name)) SetWindowTextA(window, text.c_str());
}

void AppendText(const std::string& name, const std::string& text) {
  HWND box = WindowOf(name);
  if (box == nullptr || text.empty()) return;
  // Positions past the end stand for the end.
  const WPARAM end = static_cast<WPARAM>(INT_MAX);
  SendMessageA(box, EM_SETSEL, end, static_cast<LPARAM>(end));
  DWORD length = 0;
  SendMessageA(box, EM_GETSEL, 0, reinterpret_cast<LPARAM>(&length));
  // The limit and the length count characters, or bytes where the box keeps ANSI text: the text's
  // bytes are never fewer than its characters.
  const auto limit = static_cast<UINT>(SendMessageA(box, EM_GETLIMITTEXT, 0, 0));
  if (limit < length || limit - length < text.size()) SendMessageA(box, EM_SETLIMITTEXT, 0, 0);
  SendMessageA(box, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
  SendMessageA(box, EM_SCROLLCARET, 0, 0);
}

int ReadLeft(const std::string& name) { return PlaceOf(name).left; }
int ReadTop(const std::string& name) { return PlaceOf(name).top; }
int ReadWidth(const std::string& name) {
  RECT place = PlaceOf(name);
  return place.right - place.left;
}
int ReadHeight(const std::string& name) {
  RECT place = PlaceOf(name);
  return place.bottom - place.top;
}
void WriteWidth(const std::string& name, int width) { Resize(name, width, ReadHeight(name)); }
void WriteHeight(const std::string& name, int height) { Resize(name, ReadWidth(name), height); }

bool ReadChecked(const std::string& name) {
  HWND window = WindowOf(name);
  return window != nullptr && SendMessageA(window, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void WriteChecked(const std::string& name, bool checked) {
  if (HWND window = WindowOf(name)) SendMessageA(window, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

int ReadCurrentRow(const std::string& name) {
  HWND window = WindowOf(name);
  if (window == nullptr) return -1;
  if (IsKind(name, ControlKind::ComboBox)) return static_cast<int>(SendMessageA(window, CB_GETCURSEL, 0, 0));
  return SelectedRow(FindControl(name));
}

// Touches only the row that was current (and the one that had the focus, when that is another) and
// the new one, so that its cost does not grow with the list. While the list's drawing is held the
// row is selected at once, and gets the focus and is scrolled into view when the hold ends: the list
// lays itself out only then, and some lists scroll to a row as soon as it gets the focus.
void WriteCurrentRow(const std::string& name, int row) {
  HWND window = WindowOf(name);
  if (window == nullptr) return;
  if (IsKind(name, ControlKind::ComboBox)) {
    SendMessageA(window, CB_SETCURSEL, static_cast<WPARAM>(row), 0);
    return;
  }
  Control& control = FindControl(name);
  const bool exists = row >= 0 && row < GetListItemCount(name);
  const int selected = SelectedRow(control);
  const int focused = FocusedRow(window);
  for (const int old : {selected, focused == selected ? -1 : focused}) {
    if (old >= 0 && !(exists && old == row)) SetRowState(window, old, 0);
  }
  control.currentRow = exists ? row : -1;
  const bool held = control.drawingHolds > 0;
  control.showCurrentRow = exists && held;
  if (!exists) return;
  if (held) {
    SetRowState(window, row, LVIS_SELECTED, LVIS_SELECTED);
    return;
  }
  SetRowState(window, row, LVIS_SELECTED | LVIS_FOCUSED);
  SendMessageA(window, LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
}

void WritePicture(const std::string& name, const std::string& fileBytes) {
  if (HWND window = WindowOf(name)) internal::SetPictureBoxPicture(window, fileBytes);
}

void WriteMousePointer(const std::string& name, const std::string& cursorFileBytes) {
  Control& control = FindControl(name);
  if (control.pointer != nullptr) DestroyCursor(control.pointer);
  control.pointer = cursorFileBytes.empty() ? nullptr : internal::CreateCursorFromFileBytes(cursorFileBytes);
}

void WriteTimerInterval(const std::string& name, int milliseconds) {
  Control& control = FindControl(name);
  control.interval = milliseconds > 0 ? milliseconds : 0;
  HWND main = GetMainWindow();
  if (main == nullptr) return;
  KillTimer(main, control.timerId);
  if (control.interval > 0) SetTimer(main, control.timerId, static_cast<UINT>(control.interval), nullptr);
}

int ReadTimerInterval(const std::string& name) { return FindControl(name).interval; }

int GetClientWidth() {
  RECT client = {};
  if (HWND main = GetMainWindow()) GetClientRect(main, &client);
  return client.right;
}

int GetClientHeight() {
  RECT client = {};
  if (HWND main = GetMainWindow()) GetClientRect(main, &client);
  return client.bottom;
}

DrawingHeld::DrawingHeld(const std::string& name) : name_(name) {
  Control& control = FindControl(name_);
  if (control.window == nullptr) return;
  held_ = true;
  if (control.drawingHolds++ > 0) return;  // an outer hold holds it already
  control.showCurrentRow = false;
  SendMessageA(control.window, WM_SETREDRAW, FALSE, 0);
}

DrawingHeld::~DrawingHeld() {
  if (!held_) return;
  Control& control = FindControl(name_);
  if (--control.drawingHolds > 0) return;  // the outermost hold's end draws
  if (control.window == nullptr) return;
  SendMessageA(control.window, WM_SETREDRAW, TRUE, 0);
  RedrawWindow(control.window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
  if (control.showCurrentRow) {
    // Rows inserted or deleted before the row made current have moved it since: the row to show
    // is the one that is selected now.
    control.currentRow = SelectedRow(control);
    if (control.currentRow >= 0) {
      SetRowState(control.window, control.currentRow, LVIS_FOCUSED, LVIS_FOCUSED);
      SendMessageA(control.window, LVM_ENSUREVISIBLE, static_cast<WPARAM>(control.currentRow), FALSE);
    }
  }
  control.showCurrentRow = false;
}

// ---- Report list

int GetListItemCount(const std::string& list) {
  HWND window = ListWindow(list);
  return window == nullptr ? 0 : static_cast<int>(SendMessageA(window, LVM_GETITEMCOUNT, 0, 0));
}

std::string GetListCellText(const std::string& list, int row, int column) {
  HWND window = ListWindow(list);
  if (window == nullptr || row < 0 || row >= GetListItemCount(list)) return "";
  // The list does not tell a cell's length: grow the buffer until the text fits (a double-byte
  // character may not have fit at the end). Most cells fit the first one, on the stack.
  auto read = [&](char* buffer, size_t capacity) {
    buffer[0] = '\0';
    LVITEMA item = {};
    item.iSubItem = column;
    item.pszText = buffer;
    item.cchTextMax = static_cast<int>(capacity);
    SendMessageA(window, LVM_GETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    const size_t length = strnlen(buffer, capacity);
    return length + 2 < capacity ? std::optional<std::string>(std::string(buffer, length)) : std::nullopt;
  };
  char first[256];
  if (std::optional<std::string> text = read(first, sizeof first)) return *text;
  for (size_t capacity = 2 * sizeof first;; capacity *= 2) {
    std::string buffer(capacity, '\0');
    if (std::optional<std::string> text = read(&buffer[0], capacity)) return *text;
  }
}

void SetListCellText(const std::string& list, int row, int column, const std::string& text) {
  HWND window = ListWindow(list);
  if (window == nullptr || row < 0 || row >= GetListItemCount(list)) return;
  LVITEMA item = {};
  item.iSubItem = column;
  item.pszText = const_cast<char*>(text.c_str());
  SendMessageA(window, LVM_SETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

int InsertListItem(const std::string& list, int position, const std::string& title) {
  HWND window = ListWindow(list);
  if (window == nullptr) return -1;
  int count = GetListItemCount(list);
  LVITEMA item = {};
  item.mask = LVIF_TEXT;
  item.iItem = position < 0 || position > count ? count : position;
  item.pszText = const_cast<char*>(title.c_str());
  return static_cast<int>(SendMessageA(window, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
}

void DeleteListItem(const std::string& list, int row) {
  HWND window = ListWindow(list);
  if (window == nullptr || row < 0 || row >= GetListItemCount(list)) return;
  SendMessageA(window, LVM_DELETEITEM, static_cast<WPARAM>(row), 0);
}

// ---- Status bar

void SetStatusPartText(const std::string& statusBar, int part, const std::string& text) {
  if (HWND window = WindowOf(statusBar)) {
    SendMessageA(window, SB_SETTEXTA, static_cast<WPARAM>(part) | SBT_NOBORDERS,
                 reinterpret_cast<LPARAM>(text.c_str()));
  }
}

std::string GetStatusPartText(const std::string& statusBar, int part) {
  HWND window = WindowOf(statusBar);
  if (window == nullptr) return "";
  // The length may count characters rather than bytes: room for two bytes each.
  size_t length = LOWORD(SendMessageA(window, SB_GETTEXTLENGTHA, static_cast<WPARAM>(part), 0));
  std::string text(length * 2 + 1, '\0');
  SendMessageA(window, SB_GETTEXTA, static_cast<WPARAM>(part), reinterpret_cast<LPARAM>(&text[0]));
  text.resize(std::strlen(text.c_str()));
  return text;
}

// ---- Message box

int ShowMessageBox(const std::string& text, int buttons, const std::string& caption) {
  return MessageBoxA(nullptr, text.c_str(), caption.c_str(), static_cast<UINT>(buttons) | MB_TASKMODAL);
}

}  // namespace rt
