// Screens and pictures that the plugin's benchmarks search: a desktop with an icon, and screens
// of noise and photo-like fields.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>

#include "components/plugin/match/image.h"
#include "components/plugin/tests/match_test_util.h"

namespace bench_scenes {

using match::Image;

inline void FillRect(Image& image, int x, int y, int w, int h, std::uint32_t colour) {
  for (int yy = y; yy < y + h && yy < image.height; ++yy)
    for (int xx = x; xx < x + w && xx < image.width; ++xx) image.pixels[static_cast<std::size_t>(yy) * image.width + xx] = colour;
}

// A desktop: a wallpaper gradient, windows with white client areas full of dark text-like strokes,
// grey title bars and buttons, and a taskbar with coloured icons.
inline Image Desktop(int width, int height) {
  Image screen = match_test::Filled(width, height, 0);
  std::mt19937 random(2024);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      screen.pixels[static_cast<std::size_t>(y) * width + x] =
          static_cast<std::uint32_t>((20 + y * 60 / height) << 16 | (60 + x * 80 / width) << 8 | (120 + y * 100 / height));
  const int windows[][4] = {{60, 40, 900, 620}, {700, 300, 1000, 650}, {200, 500, 640, 500}, {1300, 60, 560, 400}};
  for (const auto& w : windows) {
    FillRect(screen, w[0], w[1], w[2], 28, 0xD4D0C8);           // title bar
    FillRect(screen, w[0], w[1] + 28, w[2], w[3] - 28, 0xFFFFFF);  // client area
    for (int line = w[1] + 40; line + 12 < w[1] + w[3] - 40; line += 18) {  // text-like strokes
      for (int x = w[0] + 10; x < w[0] + w[2] - 20;) {
        const int word = 10 + random() % 50;
        for (int i = 0; i < word; ++i)
          if (random() % 3 != 0) FillRect(screen, x + i, line + random() % 12, 1, 1 + random() % 3, 0x000000 + (random() % 3) * 0x202020);
        x += word + 6;
      }
    }
    FillRect(screen, w[0] + w[2] - 180, w[1] + w[3] - 36, 75, 24, 0xE1E1E1);  // buttons
    FillRect(screen, w[0] + w[2] - 95, w[1] + w[3] - 36, 75, 24, 0xE1E1E1);
  }
  FillRect(screen, 0, height - 40, width, 40, 0x202A3A);  // taskbar with icons
  for (int x = 60; x < width - 300; x += 48)
    for (int i = 0; i < 24; ++i)
      FillRect(screen, x + (i % 4) * 6, height - 34 + (i / 4) * 5, 6, 5, (random() & 0xFFFFFF) | 0x404040);
  return screen;
}

// A 32 x 32 icon: a shaded disc with a dark outline and a white mark, magenta corners.
inline Image Icon() {
  Image icon = match_test::Filled(32, 32, 0xFF00FF);
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      const int dx = x - 16, dy = y - 16, d2 = dx * dx + dy * dy;
      std::uint32_t& p = icon.pixels[y * 32 + x];
      if (d2 < 13 * 13) p = static_cast<std::uint32_t>((0xF0 - d2 / 2) << 16 | (0x80 + dy * 3) << 8 | 0x20);
      else if (d2 < 15 * 15) p = 0x101010;  // outline
      if (std::abs(dx) < 2 && dy > -8 && dy < 6) p = 0xFFFFFF;  // a white mark
      if (std::abs(dx) < 2 && dy >= 8 && dy < 10) p = 0xFFFFFF;
    }
  }
  return icon;
}

// Screens where a picture's colours are everywhere.
enum class Kind {
  kBlackWhite,  // black or white, evenly
  kGrey4,       // four grey levels
  kPalette8,    // eight colours
  kBiased,      // black 86.8 % of the time, else white: two such pixels agree 77 % of the time
  kPhoto,       // a smooth colour field with fine noise
  kFlat,        // grey with noise of +-3 in red and +-4 in green and blue: two such pixels are within
                // the delta of each other 70 % of the time
};

inline std::uint32_t Rgb(int r, int g, int b) {
  auto c = [](int v) { return static_cast<std::uint32_t>(std::clamp(v, 0, 255)); };
  return c(r) << 16 | c(g) << 8 | c(b);
}

// width x height pixels of the kind, from the seed.
inline Image Noise(Kind kind, int width, int height, unsigned seed) {
  Image image = match_test::Filled(width, height, 0);
  std::mt19937 random(seed);
  const std::uint32_t palette[] = {0x000000, 0xFFFFFF, 0x555555, 0xAAAAAA, 0xFF0000, 0x00C000, 0x0000FF, 0xE0E000};
  const double phase = seed % 97;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      std::uint32_t& p = image.pixels[static_cast<std::size_t>(y) * width + x];
      switch (kind) {
        case Kind::kBlackWhite: p = palette[random() % 2]; break;
        case Kind::kGrey4: p = (random() % 4) * 0x555555; break;
        case Kind::kPalette8: p = palette[random() % 8]; break;
        case Kind::kBiased: p = random() % 1000 < 868 ? 0x000000 : 0xFFFFFF; break;
        case Kind::kPhoto: {
          const int n = static_cast<int>(random() % 5) - 2;
          p = Rgb(128 + static_cast<int>(100 * std::sin(x / 97.0 + phase) * std::cos(y / 131.0)) + n,
                  128 + static_cast<int>(90 * std::cos(x / 153.0 - phase) * std::sin(y / 71.0 + 1)) - n,
                  128 + static_cast<int>(80 * std::sin((x + y) / 111.0 + phase)) + n);
          break;
        }
        case Kind::kFlat:
          p = Rgb(128 + static_cast<int>(random() % 7) - 3, 128 + static_cast<int>(random() % 9) - 4,
                  128 + static_cast<int>(random() % 9) - 4);
          break;
      }
    }
  }
  return image;
}

}  // namespace bench_scenes
