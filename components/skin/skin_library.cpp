// The skin library (SkinH_EL.dll): SkinH_AttachRes gives the calling thread's windows the colours
// of a skin held in memory (skin_format.h).
//
// Every window of the thread, those that exist and (through a thread-local CBT hook) those created
// later, gets the skin's window procedure in front of its own. The skin's procedure only changes
// what the window would have drawn in the system's face colour: a background erased with the face
// brush of its class, and the colours that the default handling of WM_CTLCOLORSTATIC/BTN/DLG gives
// to labels, check boxes, buttons and group boxes (the face brush with the system's text colour).
// Colours that the program sets itself (an edit box's red text, a label's own text colour, a page's
// white background) stay as they are. Called with no skin (a null address or no bytes) or bytes
// that are not a skin, it removes the skin. Once a skin has been attached the library stays loaded until the process
// ends, so no window is ever left with a window procedure in an unloaded module.
#include <windows.h>

#include <unordered_map>

#include "components/skin/skin_format.h"

namespace {

struct AttachedSkin {
  DWORD thread = 0;
  HHOOK createHook = nullptr;
  HBRUSH faceBrush = nullptr;
  COLORREF face = 0;
  COLORREF text = 0;
};

// Everything here runs on the thread that attached the skin: its windows and its hook.
AttachedSkin attached;

COLORREF ToColorRef(uint32_t rgb) { return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

bool ClassBackgroundIsFace(HWND window) {
  const ULONG_PTR background = GetClassLongPtrA(window, GCLP_HBRBACKGROUND);
  return background == COLOR_BTNFACE + 1 ||
         background == reinterpret_cast<ULONG_PTR>(GetSysColorBrush(COLOR_BTNFACE));
}

// The skinned windows' own procedures, which the skin's procedure passes messages on to. Kept by
// the library itself rather than with the system's subclass helpers: under Wine those keep their
// data in window properties, which cost a round trip to the server on every message. Never
// destroyed, since the library stays loaded and its windows may get messages until the very end.
std::unordered_map<HWND, WNDPROC>& OwnProcs() {
  static auto* procs = new std::unordered_map<HWND, WNDPROC>;
  return *procs;
}

LRESULT CALLBACK SkinProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const auto found = OwnProcs().find(window);
  if (found == OwnProcs().end()) return DefWindowProcW(window, message, wParam, lParam);
  const WNDPROC own = found->second;
  switch (message) {
    case WM_ERASEBKGND:
      if (attached.faceBrush && ClassBackgroundIsFace(window)) {
        RECT client;
        GetClientRect(window, &client);
        FillRect(reinterpret_cast<HDC>(wParam), &client, attached.faceBrush);
        return 1;
      }
      break;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG: {
      const LRESULT brush = CallWindowProcW(own, window, message, wParam, lParam);
      HDC dc = reinterpret_cast<HDC>(wParam);
      const bool systemColours = brush == reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE)) &&
                                 GetTextColor(dc) == GetSysColor(COLOR_WINDOWTEXT);
      if (attached.faceBrush && systemColours) {
        SetBkColor(dc, attached.face);
        SetTextColor(dc, attached.text);
        return reinterpret_cast<LRESULT>(attached.faceBrush);
      }
      return brush;
    }
    case WM_NCDESTROY: {
      // The entry goes only after the window's own procedure has had its last message: what that
      // procedure sends its window meanwhile still reaches it.
      const LRESULT result = CallWindowProcW(own, window, message, wParam, lParam);
      OwnProcs().erase(window);
      return result;
    }
  }
  return CallWindowProcW(own, window, message, wParam, lParam);
}

// A window that has an entry already passes through the skin's procedure, unless it is only being
// created: then the entry was left by an earlier window of the same handle, whose last message
// never came through the skin's procedure because something had taken it out of that window's
// chain, and the new window's entry replaces it.
void Skin(HWND window, bool beingCreated) {
  if (!beingCreated && OwnProcs().count(window) != 0) return;
  OwnProcs()[window] = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window, GWLP_WNDPROC));
  SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(SkinProc));
}

// Takes the skin's procedure out where it is still the window's first. Where another procedure has
// been put in front of it since, it stays, and passes every message on unchanged while no skin is
// attached.
void Unskin(HWND window) {
  const auto found = OwnProcs().find(window);
  if (found == OwnProcs().end()) return;
  if (GetWindowLongPtrW(window, GWLP_WNDPROC) != reinterpret_cast<LONG_PTR>(SkinProc)) return;
  SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(found->second));
  OwnProcs().erase(found);
}

LRESULT CALLBACK CreateHookProc(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_CREATEWND) Skin(reinterpret_cast<HWND>(wParam), true);
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

BOOL CALLBACK SkinChild(HWND window, LPARAM) {
  Skin(window, false);
  return TRUE;
}

BOOL CALLBACK UnskinChild(HWND window, LPARAM) {
  Unskin(window);
  return TRUE;
}

BOOL CALLBACK VisitTopAndChildren(HWND top, LPARAM visit) {
  const WNDENUMPROC each = reinterpret_cast<WNDENUMPROC>(visit);
  each(top, 0);
  EnumChildWindows(top, each, 0);
  return TRUE;
}

// Applies `visit` to every window of the current thread, top-level and child.
void ForEachThreadWindow(WNDENUMPROC visit) {
  EnumThreadWindows(GetCurrentThreadId(), VisitTopAndChildren, reinterpret_cast<LPARAM>(visit));
}

BOOL CALLBACK Redraw(HWND top, LPARAM) {
  RedrawWindow(top, nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN);
  return TRUE;
}

void RemoveSkin() {
  if (!attached.faceBrush) return;
  if (attached.thread == GetCurrentThreadId()) {
    if (attached.createHook) UnhookWindowsHookEx(attached.createHook);
    ForEachThreadWindow(UnskinChild);
    DeleteObject(attached.faceBrush);
    attached = AttachedSkin();
    EnumThreadWindows(GetCurrentThreadId(), Redraw, 0);
  }
}

}  // namespace

// The skin held in `skinBytes` (`byteCount` bytes) for the calling thread's windows. The text and
// the three numbers are reserved and ignored. Returns 1 when a skin is attached, 0 otherwise.
extern "C" int __stdcall SkinH_AttachRes(const unsigned char* skinBytes, int byteCount, const char* /*reserved*/,
                                         int, int, int) {
  skin::SkinColors colors;
  if (!skinBytes || byteCount <= 0 || !skin::ParseSkin(skinBytes, static_cast<size_t>(byteCount), colors)) {
    RemoveSkin();
    return 0;
  }
  if (attached.faceBrush && attached.thread != GetCurrentThreadId()) return 0;  // one skinned thread
  if (!attached.faceBrush) {
    HMODULE pinned = nullptr;  // stays loaded: our window procedure outlives any FreeLibrary
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                       reinterpret_cast<LPCSTR>(&attached), &pinned);
    attached.thread = GetCurrentThreadId();
    attached.createHook = SetWindowsHookExA(WH_CBT, CreateHookProc, nullptr, attached.thread);
    ForEachThreadWindow(SkinChild);
  } else {
    DeleteObject(attached.faceBrush);
  }
  attached.face = ToColorRef(colors.face);
  attached.text = ToColorRef(colors.text);
  attached.faceBrush = CreateSolidBrush(attached.face);
  EnumThreadWindows(GetCurrentThreadId(), Redraw, 0);
  return 1;
}
