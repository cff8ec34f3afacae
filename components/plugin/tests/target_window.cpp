#include "components/plugin/tests/target_window.h"

namespace plugin_test {
namespace {

constexpr char kClassName[] = "TarvoPluginTarget";

void RegisterClassOnce() {
  static bool registered = false;
  if (registered) return;
  WNDCLASSA wc = {};
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = DefWindowProcA;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = kClassName;
  RegisterClassA(&wc);
  registered = true;
}

}  // namespace

TargetWindow::TargetWindow(int x, int y, int width, int height, int canvasWidth, int canvasHeight,
                           std::uint32_t background, bool topmost) {
  RegisterClassOnce();
  pixels_.width = canvasWidth;
  pixels_.height = canvasHeight;
  pixels_.pixels.assign(static_cast<std::size_t>(canvasWidth) * canvasHeight, background);
  RECT frame = {0, 0, width, height};
  const DWORD style = WS_POPUP | WS_CAPTION | WS_CLIPCHILDREN;
  AdjustWindowRectEx(&frame, style, FALSE, 0);
  top_ = CreateWindowExA(topmost ? WS_EX_TOPMOST : 0, kClassName, "plugin target", style, x, y,
                         frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr,
                         GetModuleHandleA(nullptr), nullptr);
  canvas_ = CreateWindowExA(0, kClassName, "", WS_CHILD | WS_VISIBLE, kCanvasLeft, kCanvasTop, canvasWidth,
                            canvasHeight, top_, nullptr, GetModuleHandleA(nullptr), nullptr);
  for (HWND w : {top_, canvas_}) {
    SetWindowLongPtrA(w, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetWindowLongPtrA(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TargetWindow::Procedure));
  }
  ShowWindow(top_, SW_SHOW);
  UpdateWindow(top_);
  Pump(100);
}

TargetWindow::~TargetWindow() {
  if (top_ != nullptr && IsWindow(top_)) DestroyWindow(top_);
}

LRESULT CALLBACK TargetWindow::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<TargetWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
      self->clicks_.push_back({window, message, static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
      return 0;
    case WM_PAINT:
      if (window == self->canvas_) {
        self->Paint(window);
        return 0;
      }
      break;
    default:
      break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

void TargetWindow::Paint(HWND window) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window, &ps);
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = pixels_.width;
  info.bmiHeader.biHeight = -pixels_.height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  SetDIBitsToDevice(dc, 0, 0, pixels_.width, pixels_.height, 0, 0, 0, pixels_.height, pixels_.pixels.data(), &info,
                    DIB_RGB_COLORS);
  EndPaint(window, &ps);
}

void TargetWindow::ShowPicture(const match::Image& picture, int x, int y) {
  for (int py = 0; py < picture.height; ++py)
    for (int px = 0; px < picture.width; ++px)
      pixels_.pixels[static_cast<std::size_t>(y + py) * pixels_.width + x + px] = picture.At(px, py);
  InvalidateRect(canvas_, nullptr, FALSE);
  UpdateWindow(canvas_);
  Pump(50);
}

void TargetWindow::ShowText(const match::Dictionary& dictionary, const std::string& text, int x, int y,
                            std::uint32_t ink) {
  for (std::string_view c : match::SplitCharacters(text)) {
    const match::Glyph* g = dictionary.Find(c);
    if (g == nullptr) continue;
    for (int r = 0; r < g->height; ++r)
      for (int col = 0; col < g->width; ++col)
        if ((g->rows[r] >> col) & 1) pixels_.pixels[static_cast<std::size_t>(y + r) * pixels_.width + x + col] = ink;
    x += g->width + 1;
  }
  InvalidateRect(canvas_, nullptr, FALSE);
  UpdateWindow(canvas_);
  Pump(50);
}

void TargetWindow::Pump(int ms, std::size_t count) {
  const ULONGLONG end = GetTickCount64() + ms;
  while (GetTickCount64() < end && clicks_.size() < count) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    Sleep(5);
  }
}

bool WriteFileBytes(const std::string& path, const void* data, std::size_t size) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool ok = WriteFile(file, data, static_cast<DWORD>(size), &written, nullptr) && written == size;
  CloseHandle(file);
  return ok;
}

std::string MakeTestFolder(const char* name) {
  char temp[MAX_PATH];
  GetTempPathA(MAX_PATH, temp);
  const std::string folder = std::string(temp) + name + "-" + std::to_string(GetCurrentProcessId());
  CreateDirectoryA(folder.c_str(), nullptr);
  return folder;
}

}  // namespace plugin_test
