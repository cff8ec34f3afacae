// The window that the plugin is bound to, and what finds, moves and clicks do in its space.
//
// Unbound (and after UnBindWindow or a failed BindWindow) the plugin works on the screen: screen
// coordinates, pixels read from the screen, the real pointer. Bound to a window, coordinates are
// client coordinates of that window.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

#include "components/plugin/match/image.h"

namespace dm {

struct GdiObjectDeleter {
  void operator()(HGDIOBJ object) const { DeleteObject(object); }
};
using Bitmap = std::unique_ptr<std::remove_pointer_t<HBITMAP>, GdiObjectDeleter>;

// Pixels of a part of the bound space, where the capture left them in the binding's bitmap (no
// copy): valid until the binding's next capture or its end. `x`, `y` is where the top-left pixel
// lies in the bound space. The pixels' top bytes are whatever the system wrote (the searches
// ignore them).
struct Captured {
  match::ImageView pixels;
  int x = 0;
  int y = 0;
};

class Binding {
 public:
  // display: "normal" (read the window's area from the screen) or "gdi" (read the window's own
  // device context); mouse: "normal" (real pointer and input) or "windows"/"windows3" (posted
  // messages, the pointer stays); keypad: "normal" or "windows" (no keyboard method uses it);
  // mode: 0. False, and unbound, for anything else or a window that does not exist.
  bool Bind(HWND window, const std::string& display, const std::string& mouse, const std::string& keypad,
            int mode);
  void Unbind();

  // Reads the pixels of the rectangle from (x1, y1) up to, not including, (x2, y2), clipped to the
  // bound window's client area (and, when read from the screen, to the screen). False when nothing
  // of it remains or the bound window has gone.
  bool Capture(int x1, int y1, int x2, int y2, Captured& out);

  bool MoveTo(int x, int y);
  bool LeftClick();
  bool LeftDoubleClick();

 private:
  bool Alive() const;
  bool PostButtons(bool twice);
  bool ReadPixels(HDC source, int sx, int sy, int w, int h, Captured& out);

  HWND window_ = nullptr;  // null: the screen
  bool fromWindowDc_ = false;
  bool postedMouse_ = false;
  POINT position_{0, 0};  // last MoveTo, for posted clicks (client coordinates)
  // The 32-bit top-down bitmap that captures are read into, kept and grown as needed: reading into
  // a new one costs the system its setting up every time.
  Bitmap frame_;
  const std::uint32_t* frameBits_ = nullptr;
  int frameWidth_ = 0;
  int frameHeight_ = 0;
};

}  // namespace dm
