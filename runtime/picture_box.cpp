// The picture box: shows one picture, stretched to fill or centred and scaled down to fit.
#include <windows.h>

#include <algorithm>
#include <memory>
#include <string>

#include "runtime/controls.h"
#include "runtime/internal.h"
#include "runtime/picture.h"

namespace rt::internal {
namespace {

// CreatePictureBox creates windows of this class name, so the two must match.
constexpr char kPictureBoxClass[] = "TarvoPictureBox";

// Each window owns one PictureBox through GWLP_USERDATA, from WM_NCCREATE until WM_NCDESTROY
// deletes it.
struct PictureBox {
  bool stretch = false;
  bool whiteBackground = false;
  HFONT font = nullptr;  // kept like any control's, though the box shows no text
  Picture picture;
};

PictureBox* BoxOf(HWND window) { return reinterpret_cast<PictureBox*>(GetWindowLongPtrA(window, GWLP_USERDATA)); }

// The client rectangle starts at 0, 0, so right and bottom are its size. A 400 × 300 picture in a
// 200 × 200 box scales by min(0.5, 0.667) = 0.5 to 200 × 150, placed at left 0 and top 25. Smaller
// pictures are only centred.
RECT PlaceOfPicture(const PictureBox& box, const RECT& client) {
  if (box.stretch) return client;
  int width = client.right, height = client.bottom;
  int pictureWidth = box.picture.Width(), pictureHeight = box.picture.Height();
  if (pictureWidth > width || pictureHeight > height) {
    double scale = std::min(static_cast<double>(width) / pictureWidth, static_cast<double>(height) / pictureHeight);
    // Truncation could give 0 for a very thin picture, so at least 1 pixel is kept.
    pictureWidth = std::max(1, static_cast<int>(pictureWidth * scale));
    pictureHeight = std::max(1, static_cast<int>(pictureHeight * scale));
  }
  int left = (width - pictureWidth) / 2, top = (height - pictureHeight) / 2;
  return {left, top, left + pictureWidth, top + pictureHeight};
}

void Draw(HWND window, HDC dc, const PictureBox& box) {
  RECT client;
  GetClientRect(window, &client);
  // The whole client area is filled here, because WM_ERASEBKGND returns 1 without erasing.
  // Painting background and picture in one pass avoids flicker.
  FillRect(dc, &client, box.whiteBackground ? static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH))
                                            : GetSysColorBrush(COLOR_BTNFACE));
  if (!box.picture.Empty()) box.picture.Draw(dc, PlaceOfPicture(box, client));
}

LRESULT PictureBoxMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  PictureBox* box = BoxOf(window);
  switch (message) {
    // CreatePictureBox passes the box as the creation parameter. Messages before this one find
    // user data 0, which is why the other handlers check for null.
    case WM_NCCREATE: {
      auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
      SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
      break;
    }
    case WM_ERASEBKGND:
      return 1;
    case WM_SETFONT:
      if (box != nullptr) box->font = reinterpret_cast<HFONT>(wParam);
      return 0;
    case WM_GETFONT:
      return box != nullptr ? reinterpret_cast<LRESULT>(box->font) : 0;
    case WM_PAINT:
      if (box != nullptr) {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        Draw(window, dc, *box);
        EndPaint(window, &paint);
        return 0;
      }
      break;
    // Another window asked for a drawing into its DC, which arrives in wParam.
    case WM_PRINTCLIENT:
      if (box != nullptr) Draw(window, reinterpret_cast<HDC>(wParam), *box);
      return 0;
    // The placement depends on the client size, so the whole box is redrawn.
    case WM_SIZE:
      InvalidateRect(window, nullptr, FALSE);
      return 0;
    case WM_NCDESTROY:
      // The user data is cleared after the delete, so any later message sees null and not a freed
      // box.
      delete box;
      SetWindowLongPtrA(window, GWLP_USERDATA, 0);
      break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

LRESULT CALLBACK PictureBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Guarded turns an exception that escapes the handler into a fatal error, so it never crosses
  // the window procedure.
  return Guarded([&] { return PictureBoxMessage(window, message, wParam, lParam); });
}

}  // namespace

void RegisterPictureBoxClass() {
  WNDCLASSA windowClass = {};
  windowClass.lpfnWndProc = PictureBoxProc;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
  windowClass.lpszClassName = kPictureBoxClass;
  RegisterClassA(&windowClass);
}

// The unique_ptr owns the box until a window exists. From then on the window's WM_NCDESTROY
// deletes it.
HWND CreatePictureBox(HWND parent, int id, const ControlRow& row) {
  auto box = std::make_unique<PictureBox>();
  box->stretch = (row.style & kStretch) != 0;
  box->whiteBackground = (row.style & kWhiteBackground) != 0;
  DWORD style = WS_CHILD | WS_CLIPSIBLINGS | ((row.style & kHidden) ? 0 : WS_VISIBLE);
  DWORD exStyle = (row.style & kSunkenBorder) ? WS_EX_CLIENTEDGE : 0;
  HWND window = CreateWindowExA(exStyle, kPictureBoxClass, "", style, row.left, row.top, row.width, row.height, parent,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleA(nullptr),
                                box.get());
  if (window != nullptr) box.release();
  return window;
}

void SetPictureBoxPicture(HWND window, const std::string& fileBytes) {
  PictureBox* box = BoxOf(window);
  if (box == nullptr) return;
  // The move assignment frees the old picture. Bytes that decode to nothing leave an empty
  // picture, and the box shows only its background.
  box->picture = DecodePicture(fileBytes);
  InvalidateRect(window, nullptr, FALSE);
}

SIZE PictureBoxPictureSize(HWND window) {
  PictureBox* box = BoxOf(window);
  if (box == nullptr) return {0, 0};
  // An empty picture reports 0 × 0.
  return {box->picture.Width(), box->picture.Height()};
}

}  // namespace rt::internal
