// Test support: a window of our own for the plugin to find things in and click on. A top-level
// window holds a canvas child (with CS_DBLCLKS) at kCanvasLeft, kCanvasTop of its client area; the
// canvas paints a pixel buffer exactly (a picture, text drawn from a dictionary's own grids) and
// both windows record the mouse button messages that they receive.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "components/plugin/match/dictionary.h"
#include "components/plugin/match/image.h"

namespace plugin_test {

constexpr int kCanvasLeft = 20;
constexpr int kCanvasTop = 30;

struct Click {
  HWND window;
  UINT message;  // WM_LBUTTONDOWN, WM_LBUTTONUP or WM_LBUTTONDBLCLK
  int x;
  int y;
};

class TargetWindow {
 public:
  // A visible top-level window at (x, y) on the screen, whose client area is `width` x `height`,
  // with a canvas of canvasWidth x canvasHeight in `background`.
  TargetWindow(int x, int y, int width, int height, int canvasWidth, int canvasHeight, std::uint32_t background,
               bool topmost);
  ~TargetWindow();
  TargetWindow(const TargetWindow&) = delete;
  TargetWindow& operator=(const TargetWindow&) = delete;

  HWND Top() const { return top_; }
  HWND Canvas() const { return canvas_; }

  // Puts the picture into the canvas with its top-left pixel at (x, y) (canvas coordinates).
  void ShowPicture(const match::Image& picture, int x, int y);
  // Draws the text's grids into the canvas from (x, y), '#' pixels in `ink`, one column apart.
  void ShowText(const match::Dictionary& dictionary, const std::string& text, int x, int y, std::uint32_t ink);

  // Processes messages for at least `ms` milliseconds, or until `count` clicks are recorded.
  void Pump(int ms, std::size_t count = SIZE_MAX);
  const std::vector<Click>& Clicks() const { return clicks_; }
  void ClearClicks() { clicks_.clear(); }

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void Paint(HWND window);

  HWND top_ = nullptr;
  HWND canvas_ = nullptr;
  match::Image pixels_;
  std::vector<Click> clicks_;
};

// Writes a file; false when it cannot.
bool WriteFileBytes(const std::string& path, const void* data, std::size_t size);
// A folder of its own under the temporary folder, for a test's files.
std::string MakeTestFolder(const char* name);

}  // namespace plugin_test
