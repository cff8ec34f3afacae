// Pixel buffers that the picture and text searches work on, and the colour texts that steer them.
// Portable: no Windows header. A pixel is 0x00RRGGBB in a 32-bit word (the top byte is ignored),
// which is also the memory layout of a 32-bit top-down DIB on a little-endian machine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace match {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // rows top to bottom, width pixels each

  std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// A read-only window onto pixels owned elsewhere; stride counts pixels.
struct ImageView {
  const std::uint32_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  int stride = 0;

  const std::uint32_t* Row(int y) const { return pixels + static_cast<std::ptrdiff_t>(y) * stride; }
};

inline ImageView ViewOf(const Image& image) {
  return {image.pixels.data(), image.width, image.height, image.width};
}

// Where a search found its target: the top-left corner and the size of what matched, in the
// coordinates of the searched view.
struct Found {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

inline int Red(std::uint32_t p) { return (p >> 16) & 0xFF; }
inline int Green(std::uint32_t p) { return (p >> 8) & 0xFF; }
inline int Blue(std::uint32_t p) { return p & 0xFF; }

// Per-channel tolerance: "050505" allows 5 in each of red, green and blue.
struct Delta {
  int r = 0;
  int g = 0;
  int b = 0;
};

// A colour with its tolerance: "rrggbb-drdgdb", or "rrggbb" for the exact colour.
struct ColourRange {
  std::uint32_t colour = 0;
  Delta delta;
};

// Six hexadecimal digits, upper or lower case, nothing else. False leaves `out` unchanged.
bool ParseDelta(std::string_view text, Delta& out);
// "rrggbb" or "rrggbb-drdgdb"; false for anything else.
bool ParseColour(std::string_view text, ColourRange& out);

// The number of the given pixels that must match for the similarity (0..1) to be reached:
// similarity x count rounded up, with a margin against floating-point noise (0.8 x 10 is 8).
// Similarity above 1 counts as 1, below 0 as 0.
int RequiredMatches(double similarity, int count);

}  // namespace match
