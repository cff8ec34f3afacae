// Pictures from the bytes of a picture file (JPEG, PNG, BMP, and icon and cursor files), and
// mouse pointers from the bytes of a cursor file. Not for the program's code.
#pragma once

#include <windows.h>

#include <string>

namespace rt::internal {

// A decoded picture: a 32-bit top-down bitmap with premultiplied alpha, or an icon (for icon and
// cursor files). Owns its handle.
class Picture {
 public:
  Picture() = default;
  Picture(HBITMAP bitmap, HICON icon, int width, int height)
      : bitmap_(bitmap), icon_(icon), width_(width), height_(height) {}
  Picture(Picture&& other) noexcept { *this = std::move(other); }
  Picture& operator=(Picture&& other) noexcept;
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;
  ~Picture() { Reset(); }

  bool Empty() const { return bitmap_ == nullptr && icon_ == nullptr; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  // Draws the picture into the rectangle (scaled to it).
  void Draw(HDC dc, const RECT& target) const;

 private:
  void Reset();
  HBITMAP bitmap_ = nullptr;
  HICON icon_ = nullptr;
  int width_ = 0;
  int height_ = 0;
};

// An empty picture when the bytes are no picture of a known kind.
Picture DecodePicture(const std::string& fileBytes);

// The first cursor of a cursor file; null when the bytes are none.
HCURSOR CreateCursorFromFileBytes(const std::string& fileBytes);

}  // namespace rt::internal
