// The browser box: a window that hosts the system's web browser control in place
// (runtime/browser_site.h), at the box's client area, and gives it the keyboard while the box has
// the focus.
//
// The address display: where the control cannot be created, or where the machine has no engine
// for it to draw pages with (Wine without its Gecko engine), the box shows the address that it was
// last told to open, in a read-only edit box that fills it. Without an engine the control stays in
// place behind the display and still takes every address; it only has nothing to draw pages with.
#include <windows.h>
#include <commctrl.h>

#include <memory>
#include <string>

#include "runtime/browser_site.h"
#include "runtime/forms.h"
#include "runtime/internal.h"
#include "runtime/web_controls.h"

namespace rt {
namespace {

const char kBrowserBoxClass[] = "TarvoBrowserBox";
constexpr int kAddressDisplayId = 1;

ATOM browserBoxClass = 0;

struct BrowserBox {
  std::unique_ptr<internal::HostedBrowser> browser;  // null where the control cannot be created
  HWND display = nullptr;                            // null while the control draws the pages
};

BrowserBox* BoxOf(HWND box) { return reinterpret_cast<BrowserBox*>(GetWindowLongPtrA(box, GWLP_USERDATA)); }

RECT ClientArea(HWND window) {
  RECT area = {};
  GetClientRect(window, &area);
  return area;
}

// The display is a multi-line edit box, which would keep every key; it lets Tab, Enter and Escape
// go to the dialog keys of the window, so that Tab leads on out of the box.
LRESULT CALLBACK DisplayProc(HWND display, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
  const LRESULT result = DefSubclassProc(display, message, wParam, lParam);
  if (message == WM_GETDLGCODE) return result & ~static_cast<LRESULT>(DLGC_WANTALLKEYS);
  if (message == WM_NCDESTROY) RemoveWindowSubclass(display, DisplayProc, 0);
  return result;
}

HWND CreateAddressDisplay(HWND box) {
  const RECT area = ClientArea(box);
  HWND display = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL,
                                 0, 0, area.right, area.bottom, box,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(kAddressDisplayId)),
                                 GetModuleHandleA(nullptr), nullptr);
  if (display != nullptr) SetWindowSubclass(display, DisplayProc, 0, 0);
  return display;
}

void SetUpBox(HWND box) {
  auto state = std::make_unique<BrowserBox>();
  state->browser = internal::HostedBrowser::Create(box);
  if (!state->browser || !internal::MachineHasHtmlEngine()) {
    if (state->browser) ShowWindow(state->browser->Window(), SW_HIDE);
    state->display = CreateAddressDisplay(box);
  }
  SetWindowLongPtrA(box, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state.release()));
}

void FitToBox(HWND box, const BrowserBox& state) {
  if (state.browser) state.browser->FitToHost();
  if (state.display) {
    const RECT area = ClientArea(box);
    MoveWindow(state.display, 0, 0, area.right, area.bottom, TRUE);
  }
}

LRESULT BoxMessage(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
  BrowserBox* state = BoxOf(box);
  switch (message) {
    case WM_CREATE:
      SetUpBox(box);
      return 0;
    case WM_SIZE:
      if (state) FitToBox(box, *state);
      return 0;
    case WM_SETFONT:
      if (state && state->display) SendMessageA(state->display, WM_SETFONT, wParam, lParam);
      return 0;
    case WM_SETFOCUS:
      if (state && state->display) {
        SetFocus(state->display);
      } else if (state && state->browser) {
        state->browser->TakeFocus();
      }
      return 0;
    case WM_CTLCOLORSTATIC:  // the read-only address display stays white, like a page
      SetBkColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_WINDOW));
      SetTextColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_WINDOWTEXT));
      return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
    case WM_DESTROY:
      // The control goes with its window, while its own windows are still there and OLE is still
      // initialised (the runtime destroys the main window before it uninitialises OLE).
      if (state) state->browser.reset();
      return 0;
    case WM_NCDESTROY:
      SetWindowLongPtrA(box, GWLP_USERDATA, 0);
      delete state;
      break;
  }
  return DefWindowProcA(box, message, wParam, lParam);
}

LRESULT CALLBACK BoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
  return internal::Guarded([&] { return BoxMessage(box, message, wParam, lParam); });
}

void RegisterBrowserBoxClass() {
  if (browserBoxClass != 0) return;
  WNDCLASSEXA windowClass = {};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = BoxProc;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
  windowClass.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
  windowClass.lpszClassName = kBrowserBoxClass;
  browserBoxClass = RegisterClassExA(&windowClass);
}

// The browser box that holds `window` (or is it), or null.
HWND BoxAround(HWND window) {
  for (; window != nullptr; window = GetParent(window)) {
    if (browserBoxClass != 0 && GetClassLongPtrA(window, GCW_ATOM) == browserBoxClass) return window;
  }
  return nullptr;
}

BrowserBox* BoxNamed(const std::string& name) {
  HWND box = GetWindowHandle(name);
  return box != nullptr ? BoxOf(box) : nullptr;
}

}  // namespace

HWND CreateBrowserBox(HWND parent, int id, int left, int top, int width, int height) {
  RegisterBrowserBoxClass();
  return CreateWindowExA(WS_EX_CLIENTEDGE, kBrowserBoxClass, "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_TABSTOP,
                         left, top, width, height, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                         GetModuleHandleA(nullptr), nullptr);
}

void NavigateBrowser(const std::string& browserBoxName, const std::string& address) {
  BrowserBox* state = BoxNamed(browserBoxName);
  if (state == nullptr) return;
  if (state->display) SetWindowTextA(state->display, address.c_str());
  if (state->browser) state->browser->Navigate(address);
}

Microsoft::WRL::ComPtr<IWebBrowser2> GetBrowserControl(const std::string& browserBoxName) {
  BrowserBox* state = BoxNamed(browserBoxName);
  if (state == nullptr || !state->browser) return nullptr;
  return state->browser->Browser();
}

namespace internal {

bool TranslateBrowserKey(MSG& message) {
  if (message.message < WM_KEYFIRST || message.message > WM_KEYLAST) return false;
  HWND box = BoxAround(message.hwnd);
  BrowserBox* state = box != nullptr ? BoxOf(box) : nullptr;
  if (state == nullptr || !state->browser || state->display) return false;
  HWND control = state->browser->Window();
  if (message.hwnd != control && !IsChild(control, message.hwnd)) return false;
  return state->browser->TranslateKey(message);
}

}  // namespace internal
}  // namespace rt
