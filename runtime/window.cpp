// The main window: created from its form with every control, and the dispatch of the controls'
// events to the handlers that the form binds.
#include <windows.h>
#include <commctrl.h>
#include <windowsx.h>

#include <map>
#include <string>

#include "runtime/controls.h"
#include "runtime/form.h"
#include "runtime/forms.h"
#include "runtime/internal.h"
#include "runtime/web_controls.h"

namespace rt {
namespace internal {
namespace {

// The main window's class name; RegisterWindowClasses registers it and LoadStartWindow creates the
// main window from it.
constexpr char kMainWindowClass[] = "TarvoMainWindow";
constexpr char kPageClass[] = "TarvoTabPage";
// Row i of the form gets child id 100 + i.
constexpr int kFirstControlId = 100;
// A timer row's id is this plus its control id, so row 3 gets control id 103 and timer id 1103.
// Matching WM_TIMER messages are dispatched by FireTimer.
constexpr UINT_PTR kFirstTimerId = 1000;
// A drop-down combo box's window height includes its open list; this is the room added for that
// list.
constexpr int kComboListHeight = 200;

// Set by LoadStartWindow before the window is created; every row and form handler is read through
// it.
const Form* form = nullptr;
// Set at WM_NCCREATE, so ParentOf already finds it while CreateControls runs during WM_CREATE.
HWND mainWindow = nullptr;
// Keyed by row name. Map nodes do not move, so the Control pointers in controlsByWindow stay
// valid.
std::map<std::string, Control> controls;
// Filled by AttachControl and emptied per window at its WM_NCDESTROY; ControlOfWindow reads it.
std::map<HWND, Control*> controlsByWindow;
// Hotkey id to the window whose control's feedback handler FireHotkey calls.
std::map<int, HWND> hotkeyReceivers;
// Advanced only when RegisterHotKey succeeds, so a failed attempt reuses the id.
int nextHotkeyId = 33001;

// Outer height, borders included, as used when correcting status bar and combo box heights.
int HeightOf(HWND window) {
  RECT place;
  GetWindowRect(window, &place);
  return place.bottom - place.top;
}

HFONT GuiFont() { return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)); }

// Keys held during a mouse event: 1 Ctrl, 2 Shift, 4 Alt.
int MouseKeys(WPARAM wParam) {
  // Mouse messages carry no Alt flag, so Alt is read from the key state; a negative value means
  // the key is down.
  return ((wParam & MK_CONTROL) ? 1 : 0) | ((wParam & MK_SHIFT) ? 2 : 0) | (GetKeyState(VK_MENU) < 0 ? 4 : 0);
}

// Shows only the page at index; an index of -1 (no selection) hides them all.
void ShowPage(Control& tab, int index) {
  for (size_t i = 0; i < tab.pages.size(); ++i) {
    ShowWindow(tab.pages[i], static_cast<int>(i) == index ? SW_SHOW : SW_HIDE);
  }
}

// Notifications that a container (the main window, a tab page, a group box) gets from its
// controls.
bool HandleNotification(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  switch (message) {
    case WM_COMMAND: {
      Control* control = ControlOfWindow(reinterpret_cast<HWND>(lParam));
      // lParam is the sending control; a menu or accelerator command has none and falls through.
      if (control == nullptr || HIWORD(wParam) != BN_CLICKED) return false;
      // Only push buttons and check boxes fire their click handler for BN_CLICKED.
      if (control->row->kind != ControlKind::Button && control->row->kind != ControlKind::CheckBox) return false;
      Fire(control->row->click);
      *result = 0;
      return true;
    }
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lParam);
      Control* control = ControlOfWindow(header->hwndFrom);
      if (control == nullptr) return false;
      if (control->row->kind == ControlKind::ReportList && header->code == NM_CLICK) {
        Fire(control->row->click);
      } else if (control->row->kind == ControlKind::TabControl && header->code == TCN_SELCHANGE) {
        // Shows the page of the tab that has just been selected.
        ShowPage(*control, static_cast<int>(SendMessageA(control->window, TCM_GETCURSEL, 0, 0)));
      } else {
        return false;
      }
      *result = 0;
      return true;
    }
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC: {
      Control* control = ControlOfWindow(reinterpret_cast<HWND>(lParam));
      // CLR_INVALID leaves the system's colours alone.
      if (control == nullptr || control->row->textColour == CLR_INVALID) return false;
      auto dc = reinterpret_cast<HDC>(wParam);
      SetTextColor(dc, control->row->textColour);
      bool edit = control->row->kind == ControlKind::EditBox;
      // Edit boxes keep the window colour and other controls the button face. The system brush
      // that is returned is never freed.
      SetBkColor(dc, GetSysColor(edit ? COLOR_WINDOW : COLOR_BTNFACE));
      *result = reinterpret_cast<LRESULT>(GetSysColorBrush(edit ? COLOR_WINDOW : COLOR_BTNFACE));
      return true;
    }
    default:
      return false;
  }
}

// Every control's messages pass through ControlProc first, then go on to the control's own window
// procedure (Control::ownProc). Windows' subclass helpers are not used for this: under Wine they
// keep their data in window properties, which cost a round trip to the server on every message,
// and a list that is filled row by row gets dozens of messages a row.
LRESULT CallOwnProc(const Control& control, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // ownProc was read with GetWindowLongPtrW, so it is called through the matching wide variant.
  return CallWindowProcW(control.ownProc, window, message, wParam, lParam);
}

LRESULT ControlMessage(Control& control, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const ControlRow& row = *control.row;
  LRESULT result = 0;
  switch (message) {
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
      // Group boxes are containers, so their children's notifications reach them here and go on to
      // the same handlers as the main window's.
      if (HandleNotification(message, wParam, lParam, &result)) return result;
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP: {
      // The control's own procedure runs first, so it has handled the press before the form's
      // handler gets the client coordinates and keys.
      result = CallOwnProc(control, window, message, wParam, lParam);
      auto handler = message == WM_LBUTTONDOWN ? row.leftDown : row.leftUp;
      Fire(handler, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), MouseKeys(wParam));
      return result;
    }
    case WM_SETCURSOR:
      // A custom pointer applies only over the client area; borders and scroll bars keep the
      // system cursor.
      if (control.pointer != nullptr && LOWORD(lParam) == HTCLIENT) {
        SetCursor(control.pointer);
        return TRUE;
      }
      break;
    case WM_SIZE:
      if (row.kind == ControlKind::TabControl) {
        for (HWND page : control.pages) {
          // Pages cover the whole tab control, so they follow each new client size.
          SetWindowPos(page, nullptr, 0, 0, LOWORD(lParam), HIWORD(lParam), SWP_NOZORDER | SWP_NOACTIVATE);
        }
      }
      break;
    case WM_NCDESTROY:
      // The record goes only after the control's own procedure has had its last message: what that
      // procedure sends its window meanwhile still passes through here and on to it.
      result = CallOwnProc(control, window, message, wParam, lParam);
      controlsByWindow.erase(window);
      // The record stays in controls, so FindControl still finds the name after its window is
      // gone.
      control.window = nullptr;
      control.ownProc = nullptr;
      control.pages.clear();
      return result;
  }
  return CallOwnProc(control, window, message, wParam, lParam);
}

// The window procedure that AttachControl installs for every created control.
LRESULT CALLBACK ControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return Guarded([&] {
    Control* control = ControlOfWindow(window);
    // Not reached: AttachControl knows the window before its procedure is replaced.
    if (control == nullptr) return DefWindowProcW(window, message, wParam, lParam);
    return ControlMessage(*control, window, message, wParam, lParam);
  });
}

// Puts ControlProc in front of the control's own window procedure.
void AttachControl(Control& control) {
  controlsByWindow[control.window] = &control;
  // The replaced procedure is kept, and every message not fully handled here goes on to it.
  control.ownProc = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(control.window, GWLP_WNDPROC));
  SetWindowLongPtrW(control.window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ControlProc));
}

// A page of a tab control: a container over the whole tab control that paints only the tab's
// display area and lets clicks outside its controls through to the tabs.
LRESULT PageMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  switch (message) {
    case WM_NCHITTEST:
      // The page's own empty area lets the mouse through to the tab control beneath, so the tabs
      // stay clickable; controls on the page are hit-tested on their own.
      return HTTRANSPARENT;
    case WM_ERASEBKGND: {
      RECT area;
      GetClientRect(window, &area);
      // The page has the tab control's size at (0, 0). TCM_ADJUSTRECT with FALSE therefore turns
      // the page's client rectangle into the display area below the tabs.
      SendMessageA(GetParent(window), TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
      FillRect(reinterpret_cast<HDC>(wParam), &area, GetSysColorBrush(COLOR_BTNFACE));
      return 1;
    }
    default:
      if (HandleNotification(message, wParam, lParam, &result)) return result;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

LRESULT CALLBACK PageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return Guarded([&] { return PageMessage(window, message, wParam, lParam); });
}

// The container's row must come earlier: CreateControls adds a name to controls only just before
// creating it, and FindControl rejects unknown names. A page index out of range, as for a group
// box, gives the container's own window.
HWND ParentOf(const ControlRow& row) {
  if (row.place.container[0] == '\0') return mainWindow;
  Control& container = FindControl(row.place.container);
  if (row.place.page >= 0 && row.place.page < static_cast<int>(container.pages.size())) {
    return container.pages[row.place.page];
  }
  return container.window;
}

// A height of -1 takes the row's height. The row's text becomes the window title, and kHidden rows
// are created without WS_VISIBLE.
HWND CreateChild(const char* windowClass, const ControlRow& row, HWND parent, int id, DWORD style,
                 DWORD exStyle = 0, int height = -1) {
  if (!(row.style & kHidden)) style |= WS_VISIBLE;
  return CreateWindowExA(exStyle, windowClass, row.text, WS_CHILD | WS_CLIPSIBLINGS | style, row.left, row.top,
                         row.width, height < 0 ? row.height : height, parent,
                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleA(nullptr), nullptr);
}

// Calls `each` with every '\n'-separated piece of the text.
template <typename Each>
void ForEachLine(const char* text, Each each) {
  std::string all(text);
  size_t start = 0;
  while (start < all.size()) {
    size_t end = all.find('\n', start);
    if (end == std::string::npos) end = all.size();
    each(all.substr(start, end - start));
    start = end + 1;
  }
}

void CreateTabControl(Control& control, HWND parent, int id) {
  const ControlRow& row = *control.row;
  // The row's text lists the tab captions one per line, so the window title is cleared.
  control.window = CreateChild(WC_TABCONTROLA, row, parent, id, 0, WS_EX_CONTROLPARENT);
  SetWindowTextA(control.window, "");
  int index = 0;
  ForEachLine(row.text, [&](const std::string& caption) {
    TCITEMA item = {};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<char*>(caption.c_str());
    SendMessageA(control.window, TCM_INSERTITEMA, index, reinterpret_cast<LPARAM>(&item));
    // Only the first page starts visible, matching the tab that is selected first.
    DWORD visible = index == 0 ? WS_VISIBLE : 0;
    control.pages.push_back(CreateWindowExA(WS_EX_CONTROLPARENT, kPageClass, caption.c_str(),
                                            WS_CHILD | WS_CLIPSIBLINGS | visible, 0, 0, row.width, row.height,
                                            control.window, nullptr, GetModuleHandleA(nullptr), nullptr));
    ++index;
  });
}

void CreateStatusBar(Control& control, HWND parent, int id) {
  const ControlRow& row = *control.row;
  control.window = CreateChild(STATUSCLASSNAMEA, row, parent, id, CCS_BOTTOM);
  SetWindowTextA(control.window, "");

  std::vector<int> rightEdges;
  int right = 0;
  // Widths become cumulative right edges: 100 and 50 give 100 and 150.
  for (size_t i = 0; i < row.partCount; ++i) rightEdges.push_back(right += row.parts[i].width);
  SendMessageA(control.window, SB_SETPARTS, rightEdges.size(), reinterpret_cast<LPARAM>(rightEdges.data()));
  for (size_t i = 0; i < row.partCount; ++i) {
    SendMessageA(control.window, SB_SETTEXTA, i | SBT_NOBORDERS, reinterpret_cast<LPARAM>(row.parts[i].text));
  }
  // The bar keeps the form's height where its font allows: the minimum height that the bar takes
  // does not count its borders, so measure once and correct.
  SendMessageA(control.window, SB_SETMINHEIGHT, row.height, 0);
  // WM_SIZE makes the bar recompute its own height after the minimum changes. Example: a row
  // height of 20 measuring 24 gives an excess of 4, so a minimum of 16.
  SendMessageA(control.window, WM_SIZE, 0, 0);
  int excess = HeightOf(control.window) - row.height;
  if (excess > 0) {
    SendMessageA(control.window, SB_SETMINHEIGHT, row.height - excess, 0);
    SendMessageA(control.window, WM_SIZE, 0, 0);
  }
  // Docked over whatever reaches the bottom of the window.
  SetWindowPos(control.window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

HWND CreateEditBox(const ControlRow& row, HWND parent, int id) {
  DWORD style = WS_TABSTOP;
  if (row.style & kMultiLine) {
    // Without kHorizontalScroll, a multi-line box has no ES_AUTOHSCROLL and wraps its lines.
    style |= ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL;
    if (row.style & kVerticalScroll) style |= WS_VSCROLL;
    if (row.style & kHorizontalScroll) style |= WS_HSCROLL | ES_AUTOHSCROLL;
  } else {
    style |= ES_AUTOHSCROLL;
  }
  if (row.style & kCentred) style |= ES_CENTER;
  HWND edit = CreateChild("EDIT", row, parent, id, style, WS_EX_CLIENTEDGE);
  // No length limit: the system's default limit would cut a longer text that is typed or pasted.
  if (edit != nullptr) SendMessageA(edit, EM_SETLIMITTEXT, 0, 0);
  return edit;
}

HWND CreateComboBox(const ControlRow& row, HWND parent, int id) {
  HWND combo = CreateChild("COMBOBOX", row, parent, id, CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP, 0,
                           row.height + kComboListHeight);
  // The row's text holds the items one per line; clearing the title afterwards leaves the field
  // empty.
  ForEachLine(row.text, [&](const std::string& item) {
    SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
  });
  SetWindowTextA(combo, "");
  return combo;
}

HWND CreateReportList(const ControlRow& row, HWND parent, int id) {
  HWND list = CreateChild(WC_LISTVIEWA, row, parent, id, LVS_REPORT | LVS_SINGLESEL | WS_TABSTOP, WS_EX_CLIENTEDGE);
  SetWindowTextA(list, "");
  SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES,
               LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  for (size_t i = 0; i < row.columnCount; ++i) {
    LVCOLUMNA column = {};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
    column.fmt = row.columns[i].format;
    column.cx = row.columns[i].width;
    column.pszText = const_cast<char*>(row.columns[i].title);
    SendMessageA(list, LVM_INSERTCOLUMNA, i, reinterpret_cast<LPARAM>(&column));
  }
  return list;
}

void CreateControl(Control& control, int id) {
  const ControlRow& row = *control.row;
  HWND parent = ParentOf(row);
  switch (row.kind) {
    case ControlKind::TabControl: CreateTabControl(control, parent, id); break;
    case ControlKind::StatusBar: CreateStatusBar(control, parent, id); break;
    // A timer gets only its id here and no window, so it returns below and is never attached.
    case ControlKind::Timer: control.timerId = kFirstTimerId + id; break;
    case ControlKind::BalloonTip: break;
    case ControlKind::PictureBox: control.window = CreatePictureBox(parent, id, row); break;
    case ControlKind::EditBox: control.window = CreateEditBox(row, parent, id); break;
    case ControlKind::Button:
      control.window = CreateChild("BUTTON", row, parent, id, BS_PUSHBUTTON | WS_TABSTOP);
      break;
    case ControlKind::CheckBox:
      control.window = CreateChild("BUTTON", row, parent, id, BS_AUTOCHECKBOX | WS_TABSTOP);
      break;
    case ControlKind::Label: {
      DWORD align = (row.style & kLeftAligned) ? SS_LEFT : SS_CENTER;
      control.window = CreateChild("STATIC", row, parent, id, align | SS_CENTERIMAGE | SS_NOPREFIX);
      break;
    }
    case ControlKind::GroupBox:
      control.window = CreateChild("BUTTON", row, parent, id, BS_GROUPBOX, WS_EX_CONTROLPARENT);
      break;
    case ControlKind::ComboBox: control.window = CreateComboBox(row, parent, id); break;
    case ControlKind::ReportList: control.window = CreateReportList(row, parent, id); break;
    case ControlKind::BrowserBox:
      control.window = CreateBrowserBox(parent, id, row.left, row.top, row.width, row.height);
      break;
  }
  if (control.window == nullptr) return;
  // The stock GUI font is shared and never deleted.
  SendMessageA(control.window, WM_SETFONT, reinterpret_cast<WPARAM>(GuiFont()), FALSE);
  if (row.kind == ControlKind::ComboBox) {
    // The closed box keeps the form's height: its height follows the selection field's height,
    // plus borders that differ between systems, so set it once, measure and correct.
    SendMessageA(control.window, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), row.height);
    // Example: a row height of 21 that measures 27 after the first setting has an excess of 6, so
    // the field height becomes 15.
    int excess = HeightOf(control.window) - row.height;
    SendMessageA(control.window, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), row.height - excess);
  }
  for (HWND page : control.pages) SendMessageA(page, WM_SETFONT, reinterpret_cast<WPARAM>(GuiFont()), FALSE);
  // Attached last, so messages sent during creation go straight to the control's own procedure.
  AttachControl(control);
}

// Where two controls of one container overlap, the later row lies over the earlier one.
void RaiseOverEarlierSiblings(size_t index) {
  HWND window = controls[form->controls[index].name].window;
  if (window == nullptr) return;
  RECT place, other, overlap;
  GetWindowRect(window, &place);
  for (size_t i = 0; i < index; ++i) {
    HWND earlier = controls[form->controls[i].name].window;
    if (earlier == nullptr || GetParent(earlier) != GetParent(window)) continue;
    GetWindowRect(earlier, &other);
    if (IntersectRect(&overlap, &place, &other)) {
      // One raise is enough: rows are visited in ascending order, so a later overlapping row is
      // raised after an earlier one and ends above it.
      SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
      return;
    }
  }
}

void CreateControls() {
  for (size_t i = 0; i < form->controlCount; ++i) {
    const ControlRow& row = form->controls[i];
    // The entry exists before creation, so later rows can name this control as their container.
    Control& control = controls[row.name];
    control.row = &row;
    CreateControl(control, kFirstControlId + static_cast<int>(i));
  }
  for (size_t i = 0; i < form->controlCount; ++i) RaiseOverEarlierSiblings(i);
}

// The first status bar in name order, since the map is sorted by name.
Control* StatusBar() {
  for (auto& entry : controls) {
    if (entry.second.row->kind == ControlKind::StatusBar) return &entry.second;
  }
  return nullptr;
}

// WM_TIMER's wParam is the timer id; the timer row with the same id fires its click handler.
void FireTimer(UINT_PTR id) {
  for (auto& entry : controls) {
    if (entry.second.row->kind == ControlKind::Timer && entry.second.timerId == id) Fire(entry.second.row->click);
  }
}

void FireHotkey(int id) {
  auto receiver = hotkeyReceivers.find(id);
  if (receiver == hotkeyReceivers.end()) return;
  // The receiver's feedback handler gets the hotkey id and 0. An unknown id or a receiver that is
  // not a control does nothing.
  if (Control* control = ControlOfWindow(receiver->second)) Fire(control->row->feedback, id, 0);
}

LRESULT MainWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  switch (message) {
    case WM_NCCREATE:
      mainWindow = window;
      // break lets DefWindowProcA complete WM_NCCREATE, so creation goes on.
      break;
    case WM_CREATE:
      // Controls exist before CreateWindowExA returns to LoadStartWindow.
      CreateControls();
      return 0;
    case WM_SIZE:
      if (Control* bar = StatusBar(); bar != nullptr && bar->window != nullptr) {
        // Forwarding the new size lets the status bar dock to the window's new bottom.
        SendMessageA(bar->window, WM_SIZE, wParam, lParam);
      }
      Fire(form->sizeChanged);
      return 0;
    case WM_TIMER:
      FireTimer(wParam);
      return 0;
    case WM_HOTKEY:
      FireHotkey(static_cast<int>(wParam));
      return 0;
    case WM_DESTROY:
      Fire(form->destroying);
      return 0;
    case WM_NCDESTROY:
      mainWindow = nullptr;
      for (auto& entry : controls) {
        if (entry.second.pointer != nullptr) DestroyCursor(entry.second.pointer);
        entry.second.pointer = nullptr;
      }
      // Frees the custom pointers and ends the message loop once the main window is gone.
      PostQuitMessage(0);
      break;
    default:
      if (HandleNotification(message, wParam, lParam, &result)) return result;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return Guarded([&] { return MainWindowMessage(window, message, wParam, lParam); });
}

}  // namespace

void RegisterWindowClasses() {
  WNDCLASSA windowClass = {};
  windowClass.lpfnWndProc = MainWindowProc;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = kMainWindowClass;
  RegisterClassA(&windowClass);

  // The same description is reused for the page class. It has no brush because PageMessage erases
  // only the display area.
  windowClass.lpfnWndProc = PageProc;
  windowClass.hbrBackground = nullptr;
  windowClass.lpszClassName = kPageClass;
  RegisterClassA(&windowClass);

  RegisterPictureBoxClass();
}

void DestroyMainWindow() {
  if (mainWindow != nullptr) DestroyWindow(mainWindow);
}

Control& FindControl(const std::string& name) {
  auto found = controls.find(name);
  // An unknown name goes to FatalRuntimeError with the name in the message.
  if (found == controls.end()) FatalRuntimeError("窗口上没有名为“" + name + "”的组件");
  return found->second;
}

Control* ControlOfWindow(HWND window) {
  auto found = controlsByWindow.find(window);
  return found == controlsByWindow.end() ? nullptr : found->second;
}

}  // namespace internal

void LoadStartWindow(const Form& startForm) {
  internal::form = &startForm;
  // Centred on the primary screen: with a 1920-pixel screen and an 800-pixel form, left is 560.
  int left = (GetSystemMetrics(SM_CXSCREEN) - startForm.width) / 2;
  int top = (GetSystemMetrics(SM_CYSCREEN) - startForm.height) / 2;
  HWND window = CreateWindowExA(0, internal::kMainWindowClass, startForm.title, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                                left, top, startForm.width, startForm.height, nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
  if (window == nullptr) FatalRuntimeError("载入启动窗口失败");
  // The created handler runs after every control exists but before the window is shown; IsWindow
  // covers a handler that destroyed it.
  internal::Fire(startForm.created);
  if (IsWindow(window)) {
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
  }
}

HWND GetMainWindow() { return internal::mainWindow; }

int RegisterGlobalHotkey(HWND window, HWND receiver, int modifiers, int keyCode) {
  // Same key flags as MouseKeys: 3 becomes MOD_CONTROL | MOD_SHIFT.
  UINT systemModifiers = ((modifiers & 1) ? MOD_CONTROL : 0) | ((modifiers & 2) ? MOD_SHIFT : 0) |
                         ((modifiers & 4) ? MOD_ALT : 0);
  int id = internal::nextHotkeyId;
  // Returns 0 when the system refuses the combination. WM_HOTKEY then arrives at `window`, and
  // MainWindowMessage passes it on to FireHotkey.
  if (!RegisterHotKey(window, id, systemModifiers, static_cast<UINT>(keyCode))) return 0;
  ++internal::nextHotkeyId;
  internal::hotkeyReceivers[id] = receiver;
  return id;
}

}  // namespace rt
