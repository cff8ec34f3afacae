// The search has two stages, both exact:
//  1. A colour filter. Every colour that some counted picture pixel accepts (within the delta) is
//     marked in a table of 15-bit colours (5 bits a channel; a cell is marked when any colour in it
//     could be accepted, so the table never misses). A place can only match when at least the
//     required number of screen pixels under the picture fall into marked cells; sliding sums over
//     the picture's width and height count them for every place at a cost of a few additions per
//     screen pixel.
//  2. Places that pass are compared pixel by pixel, in an order spread over the picture, and given
//     up as soon as more pixels have failed than the similarity allows.
#include "picture_match.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace match {
namespace {

struct CountedPixel {
  int offset;  // y * stride + x in the screen, filled in once the stride is known
  int x;
  int y;
  std::uint32_t colour;
};

// The colour of all four corners, when it is transparent (see FindPicture).
bool TransparentColour(const Image& picture, std::uint32_t& colour) {
  const int w = picture.width;
  const int h = picture.height;
  const std::uint32_t corner = picture.At(0, 0) & 0xFFFFFF;
  if ((picture.At(w - 1, 0) & 0xFFFFFF) != corner || (picture.At(0, h - 1) & 0xFFFFFF) != corner ||
      (picture.At(w - 1, h - 1) & 0xFFFFFF) != corner) {
    return false;
  }
  for (std::uint32_t p : picture.pixels) {
    if ((p & 0xFFFFFF) != corner) {
      colour = corner;
      return true;
    }
  }
  return false;  // a picture of one colour is all counted
}

// Counted pixels in comparison order: a coarse grid over the whole picture first, then finer ones,
// so that a place that does not match shows it after few comparisons.
std::vector<CountedPixel> CountedPixels(const Image& picture, int screenStride) {
  std::uint32_t transparent = 0;
  const bool hasTransparent = TransparentColour(picture, transparent);
  std::vector<CountedPixel> pixels;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const std::uint32_t p = picture.At(x, y) & 0xFFFFFF;
      if (!hasTransparent || p != transparent) {
        pixels.push_back({y * screenStride + x, x, y, p});
      }
    }
  }
  auto level = [](const CountedPixel& p) {
    for (int step = 8; step > 1; step /= 2) {
      if (p.x % step == 0 && p.y % step == 0) return 8 / step;
    }
    return 8;
  };
  std::stable_sort(pixels.begin(), pixels.end(),
                   [&](const CountedPixel& a, const CountedPixel& b) { return level(a) < level(b); });
  return pixels;
}

int Cell(std::uint32_t p) { return ((p >> 9) & 0x7C00) | ((p >> 6) & 0x3E0) | ((p >> 3) & 0x1F); }

// Table of 15-bit colour cells that some counted pixel may accept.
std::vector<std::uint8_t> AcceptedCells(const std::vector<CountedPixel>& pixels, Delta delta) {
  std::vector<std::uint8_t> cells(1 << 15, 0);
  std::vector<std::uint32_t> colours;
  colours.reserve(pixels.size());
  for (const CountedPixel& p : pixels) colours.push_back(p.colour);
  std::sort(colours.begin(), colours.end());
  colours.erase(std::unique(colours.begin(), colours.end()), colours.end());
  auto range = [](int value, int d, int& lo, int& hi) {
    lo = std::max(0, value - d) >> 3;
    hi = std::min(255, value + d) >> 3;
  };
  for (std::uint32_t c : colours) {
    int r0, r1, g0, g1, b0, b1;
    range(Red(c), delta.r, r0, r1);
    range(Green(c), delta.g, g0, g1);
    range(Blue(c), delta.b, b0, b1);
    for (int r = r0; r <= r1; ++r)
      for (int g = g0; g <= g1; ++g)
        for (int b = b0; b <= b1; ++b) cells[(r << 10) | (g << 5) | b] = 1;
  }
  return cells;
}

bool Accepts(std::uint32_t screen, std::uint32_t wanted, Delta delta) {
  const int dr = Red(screen) - Red(wanted);
  const int dg = Green(screen) - Green(wanted);
  const int db = Blue(screen) - Blue(wanted);
  return dr <= delta.r && dr >= -delta.r && dg <= delta.g && dg >= -delta.g && db <= delta.b &&
         db >= -delta.b;
}

// Compares the picture at one place; gives up after `allowedMisses` + 1 failures.
bool MatchesAt(const std::uint32_t* topLeft, const std::vector<CountedPixel>& pixels, Delta delta,
               int allowedMisses) {
  int misses = 0;
  for (const CountedPixel& p : pixels) {
    if (!Accepts(topLeft[p.offset], p.colour, delta) && ++misses > allowedMisses) {
      return false;
    }
  }
  return true;
}

}  // namespace

bool FindPicture(const ImageView& screen, const Image& picture, Delta delta, double similarity, Found& out) {
  const int w = picture.width;
  const int h = picture.height;
  if (std::isnan(similarity) || w <= 0 || h <= 0 || w > screen.width || h > screen.height ||
      picture.pixels.size() != static_cast<std::size_t>(w) * h) {
    return false;
  }
  const std::vector<CountedPixel> pixels = CountedPixels(picture, screen.stride);
  const int required = RequiredMatches(similarity, static_cast<int>(pixels.size()));
  const int allowedMisses = static_cast<int>(pixels.size()) - required;
  const std::vector<std::uint8_t> cells = AcceptedCells(pixels, delta);

  // Marked-cell flags of the h screen rows under the current row of places, in a ring.
  const int width = screen.width;
  std::vector<std::uint8_t> ring(static_cast<std::size_t>(width) * h);
  std::vector<std::uint32_t> columnSums(width, 0);
  auto flagRow = [&](int y) {
    std::uint8_t* flags = ring.data() + static_cast<std::size_t>(y % h) * width;
    const std::uint32_t* row = screen.Row(y);
    for (int x = 0; x < width; ++x) flags[x] = cells[Cell(row[x])];
    return flags;
  };
  for (int y = 0; y < h; ++y) {
    const std::uint8_t* flags = flagRow(y);
    for (int x = 0; x < width; ++x) columnSums[x] += flags[x];
  }
  const auto needed = static_cast<std::uint32_t>(required);
  for (int y = 0;; ++y) {
    std::uint32_t sum = 0;
    for (int x = 0; x < w; ++x) sum += columnSums[x];
    for (int x = 0;; ++x) {
      if (sum >= needed && MatchesAt(screen.Row(y) + x, pixels, delta, allowedMisses)) {
        out = {x, y, w, h};
        return true;
      }
      if (x + w >= width) break;
      sum += columnSums[x + w] - columnSums[x];
    }
    if (y + h >= screen.height) break;
    const std::uint8_t* leaving = ring.data() + static_cast<std::size_t>(y % h) * width;
    for (int x = 0; x < width; ++x) columnSums[x] -= leaving[x];
    const std::uint8_t* entering = flagRow(y + h);
    for (int x = 0; x < width; ++x) columnSums[x] += entering[x];
  }
  return false;
}

}  // namespace match
