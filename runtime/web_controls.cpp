// The balloon tip box (the browser box is in runtime/browser_box.cpp).
//
// Balloon tip: a small top-most popup in the colours of a tool tip, with a stem pointing at the
// given screen point. It draws the tip's HTML text as coloured runs (runtime/balloon_markup.h) on
// the body style of the form's balloon tip box (9 points, black, "宋体" else "Verdana"), and goes
// away after kBalloonLifetimeMs or when clicked. It never takes the focus.
#include "runtime/web_controls.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "runtime/balloon_markup.h"

namespace rt {
namespace {

// Window class name that RegisterClassOnce registers once per process and PopBalloonTip creates
// every balloon from.
const char kBalloonClass[] = "TarvoBalloonTip";
// The balloon's only timer; BalloonProc destroys the window on any WM_TIMER, so the id itself is
// never checked.
constexpr UINT_PTR kBalloonTimer = 1;
constexpr UINT kBalloonLifetimeMs = 5000;
// Margin around the text on every side; it also decides how far left of the target point the body
// begins.
constexpr int kBalloonPadding = 8;
constexpr int kStemHeight = 12;
constexpr int kStemHalfWidth = 8;
constexpr int kCornerRadius = 10;
constexpr int kBodyPoints = 9;
constexpr COLORREF kBorderColor = RGB(0x40, 0x40, 0x40);

// GetClassInfoExA finds a class that is already registered, so every later PopBalloonTip skips
// registration. If registration fails, CreateWindowExA in PopBalloonTip fails too and no tip
// appears.
void RegisterClassOnce(const char* name, WNDPROC proc, HBRUSH background, DWORD style) {
  WNDCLASSEXA existing = {};
  existing.cbSize = sizeof existing;
  if (GetClassInfoExA(GetModuleHandleA(nullptr), name, &existing)) return;
  WNDCLASSEXA wc = {};
  wc.cbSize = sizeof wc;
  wc.style = style;
  wc.lpfnWndProc = proc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
  wc.hbrBackground = background;
  wc.lpszClassName = name;
  RegisterClassExA(&wc);
}

// Per-window state. PopBalloonTip hands it to the window's GWLP_USERDATA, and BalloonProc deletes
// it at WM_NCDESTROY, which also frees the font.
struct Balloon {
  std::vector<MarkupRun> runs;
  HFONT font = nullptr;
  int stemX = 0;       // stem tip, in window coordinates
  int bodyHeight = 0;  // the rounded body above the stem
  ~Balloon() {
    if (font) DeleteObject(font);
  }
};

// Any call means the face exists; returning 0 stops the enumeration after the first match.
int CALLBACK NoteFontFound(const LOGFONTA*, const TEXTMETRICA*, DWORD, LPARAM found) {
  *reinterpret_cast<bool*>(found) = true;
  return 0;
}

// EnumFontFamiliesExA with a face name and DEFAULT_CHARSET calls back only when that face is
// installed, in any character set.
bool FontFamilyExists(HDC dc, const char* face) {
  LOGFONTA query = {};
  query.lfCharSet = DEFAULT_CHARSET;
  lstrcpynA(query.lfFaceName, face, LF_FACESIZE);
  bool found = false;
  EnumFontFamiliesExA(dc, &query, NoteFontFound, reinterpret_cast<LPARAM>(&found), 0);
  return found;
}

// The body style of the balloon tip box: 9 points, "宋体" where it exists, else "Verdana".
HFONT CreateBodyFont(HDC dc) {
  LOGFONTA font = {};
  // A negative height asks for the character height in pixels. At 96 dpi, MulDiv(9, 96, 72) = 12,
  // giving -12; at 120 dpi it gives -15.
  font.lfHeight = -MulDiv(kBodyPoints, GetDeviceCaps(dc, LOGPIXELSY), 72);
  font.lfWeight = FW_NORMAL;
  font.lfCharSet = DEFAULT_CHARSET;
  lstrcpynA(font.lfFaceName, FontFamilyExists(dc, "宋体") ? "宋体" : "Verdana", LF_FACESIZE);
  return CreateFontIndirectA(&font);
}

// Expects the body font to be selected into dc. Runs lie on one line, so the width is the sum of
// their extents and the height is one line of the font, even when there are no runs.
SIZE MeasureRuns(HDC dc, const std::vector<MarkupRun>& runs) {
  SIZE total = {0, 0};
  TEXTMETRICA metrics;
  GetTextMetricsA(dc, &metrics);
  total.cy = metrics.tmHeight;
  for (const auto& run : runs) {
    SIZE size;
    GetTextExtentPoint32A(dc, run.text.c_str(), static_cast<int>(run.text.size()), &size);
    total.cx += size.cx;
  }
  return total;
}

HRGN CreateBalloonRegion(int width, int bodyHeight, int stemX) {
  // The rectangle is widened by one because the region leaves out its right and bottom edges.
  HRGN region = CreateRoundRectRgn(0, 0, width + 1, bodyHeight + 1, kCornerRadius, kCornerRadius);
  // The stem's base starts one row inside the body, so the union has no gap where they meet. Its
  // tip lies kStemHeight below the body.
  const POINT stem[] = {{stemX - kStemHalfWidth, bodyHeight - 1},
                        {stemX + kStemHalfWidth, bodyHeight - 1},
                        {stemX, bodyHeight + kStemHeight}};
  HRGN stemRegion = CreatePolygonRgn(stem, 3, WINDING);
  CombineRgn(region, region, stemRegion, RGN_OR);
  DeleteObject(stemRegion);
  // The caller owns the region: PopBalloonTip hands it to SetWindowRgn, and PaintBalloon deletes
  // its own copy.
  return region;
}

void PaintBalloon(HWND window, HDC dc) {
  const Balloon* balloon = reinterpret_cast<const Balloon*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  // No Balloon is attached before PopBalloonTip stores it or after WM_NCDESTROY clears it.
  if (!balloon) return;
  RECT client;
  GetClientRect(window, &client);
  HRGN shape = CreateBalloonRegion(client.right, balloon->bodyHeight, balloon->stemX);
  FillRgn(dc, shape, GetSysColorBrush(COLOR_INFOBK));
  HBRUSH border = CreateSolidBrush(kBorderColor);
  FrameRgn(dc, shape, border, 1, 1);
  DeleteObject(border);
  DeleteObject(shape);

  HGDIOBJ oldFont = SelectObject(dc, balloon->font);
  SetBkMode(dc, TRANSPARENT);
  // Runs are drawn and advanced exactly as MeasureRuns measured them, so the text fits the window
  // that was sized from that measure.
  int x = kBalloonPadding;
  for (const auto& run : balloon->runs) {
    // run.color is 0xRRGGBB, but COLORREF stores red in the low byte. So 0xFF0000 becomes RGB(255,
    // 0, 0), which is red.
    SetTextColor(dc, RGB((run.color >> 16) & 0xFF, (run.color >> 8) & 0xFF, run.color & 0xFF));
    TextOutA(dc, x, kBalloonPadding, run.text.c_str(), static_cast<int>(run.text.size()));
    SIZE size;
    GetTextExtentPoint32A(dc, run.text.c_str(), static_cast<int>(run.text.size()), &size);
    x += size.cx;
  }
  SelectObject(dc, oldFont);
}

LRESULT CALLBACK BalloonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND:
      // PaintBalloon fills the whole shape and the class has no brush, so erasing separately would
      // only flicker.
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(window, &ps);
      PaintBalloon(window, dc);
      EndPaint(window, &ps);
      return 0;
    }
    case WM_PRINTCLIENT:
      PaintBalloon(window, reinterpret_cast<HDC>(wParam));
      return 0;
    case WM_MOUSEACTIVATE:
      // Together with WS_EX_NOACTIVATE, this keeps a click from taking the focus away from the
      // form.
      return MA_NOACTIVATE;
    case WM_LBUTTONDOWN:
    case WM_TIMER:
      // The timer dies with the window.
      DestroyWindow(window);
      return 0;
    case WM_NCDESTROY:
      // SetWindowLongPtrA returns the old pointer while clearing the slot, so any later paint
      // finds null.
      delete reinterpret_cast<Balloon*>(SetWindowLongPtrA(window, GWLP_USERDATA, 0));
      break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

void PopBalloonTip(const std::string& /*balloonName*/, int x, int y, const std::string& html, int /*iconIndex*/) {
  RegisterClassOnce(kBalloonClass, BalloonProc, nullptr, CS_DROPSHADOW);
  auto balloon = std::make_unique<Balloon>();
  // Runs without their own colour are black.
  balloon->runs = ParseBalloonMarkup(html, 0x000000);

  // The window does not exist yet, so the text is measured on a screen DC with the same font.
  HDC screen = GetDC(nullptr);
  balloon->font = CreateBodyFont(screen);
  HGDIOBJ oldFont = SelectObject(screen, balloon->font);
  const SIZE text = MeasureRuns(screen, balloon->runs);
  SelectObject(screen, oldFont);
  ReleaseDC(nullptr, screen);

  // The stem points at (x, y); the body sits above it, kept on the screen.
  const int width = text.cx + 2 * kBalloonPadding;
  balloon->bodyHeight = text.cy + 2 * kBalloonPadding;
  const int height = balloon->bodyHeight + kStemHeight;
  const int screenLeft = GetSystemMetrics(SM_XVIRTUALSCREEN);
  const int screenRight = screenLeft + GetSystemMetrics(SM_CXVIRTUALSCREEN);
  // Example: text 100×14 gives width 116 and height 42. For x = 500 and y = 300: left = 476, top =
  // 258, and stemX = clamp(24, 18, 98) = 24, so the stem tip lands on (500, 300). Only the
  // horizontal position is kept on the virtual screen.
  int left = x - 2 * kBalloonPadding - kStemHalfWidth;
  if (left + width > screenRight) left = screenRight - width;
  if (left < screenLeft) left = screenLeft;
  const int top = y - height;
  // The stem's base stays clear of the rounded corners. Near the right edge the clamp can move the
  // stem left of x: with x − left = 106 and the upper bound 98, the stem is drawn 8 pixels left of
  // x.
  const int stemLow = kCornerRadius + kStemHalfWidth;
  const int stemHigh = width - kCornerRadius - kStemHalfWidth;
  balloon->stemX = std::max(stemLow, std::min(x - left, stemHigh));

  HWND window = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kBalloonClass, "",
                                WS_POPUP, left, top, width, height, nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
  // If creation fails, unique_ptr frees the Balloon and its font.
  if (!window) return;
  // The window takes ownership of the region; FALSE skips a redraw because the window is not shown
  // yet.
  SetWindowRgn(window, CreateBalloonRegion(width, balloon->bodyHeight, balloon->stemX), FALSE);
  SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(balloon.release()));
  SetTimer(window, kBalloonTimer, kBalloonLifetimeMs, nullptr);
  ShowWindow(window, SW_SHOWNOACTIVATE);
}

}  // namespace rt
