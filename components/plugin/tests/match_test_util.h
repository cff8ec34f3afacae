// Builders shared by the matching tests and benchmarks: screens, pictures, BMP files and text
// drawn from a dictionary's own grids.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "components/plugin/match/dictionary.h"
#include "components/plugin/match/image.h"

namespace match_test {

inline match::Image Filled(int width, int height, std::uint32_t colour) {
  match::Image image;
  image.width = width;
  image.height = height;
  image.pixels.assign(static_cast<std::size_t>(width) * height, colour);
  return image;
}

inline void Paste(match::Image& screen, const match::Image& picture, int x, int y) {
  for (int py = 0; py < picture.height; ++py)
    for (int px = 0; px < picture.width; ++px)
      screen.pixels[static_cast<std::size_t>(y + py) * screen.width + x + px] = picture.At(px, py);
}

// Draws the text's glyphs side by side from (x, y), `gap` columns apart: '#' in `ink`, '.' left as
// the screen has it.
inline int DrawText(match::Image& screen, const match::Dictionary& dictionary, std::string_view text, int x, int y,
                    std::uint32_t ink, int gap = 0) {
  for (std::string_view c : match::SplitCharacters(text)) {
    const match::Glyph* g = dictionary.Find(c);
    for (int r = 0; r < g->height; ++r)
      for (int col = 0; col < g->width; ++col)
        if ((g->rows[r] >> col) & 1) screen.pixels[static_cast<std::size_t>(y + r) * screen.width + x + col] = ink;
    x += g->width + gap;
  }
  return x;
}

// A BMP file of the picture: 24-bit bottom-up, or 32-bit top-down.
inline std::vector<std::uint8_t> BmpFile(const match::Image& picture, int bits) {
  const int bytes = bits / 8;
  const int stride = (picture.width * bytes + 3) & ~3;
  const std::uint32_t dataSize = static_cast<std::uint32_t>(stride) * picture.height;
  std::vector<std::uint8_t> file(54 + dataSize, 0);
  auto put32 = [&](int at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) file[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  file[0] = 'B';
  file[1] = 'M';
  put32(2, static_cast<std::uint32_t>(file.size()));
  put32(10, 54);
  put32(14, 40);
  put32(18, static_cast<std::uint32_t>(picture.width));
  put32(22, static_cast<std::uint32_t>(bits == 32 ? -picture.height : picture.height));
  file[26] = 1;
  file[28] = static_cast<std::uint8_t>(bits);
  put32(34, dataSize);
  for (int y = 0; y < picture.height; ++y) {
    const int fileRow = bits == 32 ? y : picture.height - 1 - y;
    for (int x = 0; x < picture.width; ++x) {
      std::uint8_t* p = &file[54 + fileRow * stride + x * bytes];
      const std::uint32_t c = picture.At(x, y);
      p[0] = static_cast<std::uint8_t>(c);
      p[1] = static_cast<std::uint8_t>(c >> 8);
      p[2] = static_cast<std::uint8_t>(c >> 16);
      if (bytes == 4) p[3] = 0xFF;
    }
  }
  return file;
}

// Straight pixel-by-pixel counting and search with the picture search's rules, to check the fast
// one against. ReferenceMatches: the picture's matching pixels at one place, and how many count.
inline int ReferenceMatches(const match::Image& screen, const match::Image& picture, match::Delta delta, int x, int y,
                            int& counted) {
  const std::uint32_t corner = picture.At(0, 0);
  bool transparent = picture.At(picture.width - 1, 0) == corner && picture.At(0, picture.height - 1) == corner &&
                     picture.At(picture.width - 1, picture.height - 1) == corner;
  counted = 0;
  for (auto p : picture.pixels) counted += p != corner;
  if (counted == 0) transparent = false;
  if (!transparent) counted = picture.width * picture.height;
  int matches = 0;
  for (int py = 0; py < picture.height; ++py) {
    for (int px = 0; px < picture.width; ++px) {
      const std::uint32_t want = picture.At(px, py);
      if (transparent && want == corner) continue;
      const std::uint32_t have = screen.At(x + px, y + py);
      matches += std::abs(match::Red(have) - match::Red(want)) <= delta.r &&
                 std::abs(match::Green(have) - match::Green(want)) <= delta.g &&
                 std::abs(match::Blue(have) - match::Blue(want)) <= delta.b;
    }
  }
  return matches;
}

inline bool ReferenceFindPicture(const match::Image& screen, const match::Image& picture, match::Delta delta,
                                 double similarity, match::Found& out) {
  for (int y = 0; y + picture.height <= screen.height; ++y) {
    for (int x = 0; x + picture.width <= screen.width; ++x) {
      int counted = 0;
      const int matches = ReferenceMatches(screen, picture, delta, x, y, counted);
      if (matches >= match::RequiredMatches(similarity, counted)) {
        out = {x, y, picture.width, picture.height};
        return true;
      }
    }
  }
  return false;
}

// A small dictionary of five-row glyphs (digits and two double-byte characters) for tests.
inline const char* SampleDictionaryText() {
  return "; sample dictionary\r\n"
         "[1]\r\n"
         ".#.\r\n##.\r\n.#.\r\n.#.\r\n###\r\n"
         "[2]\n"
         "###\n..#\n###\n#..\n###\n"
         "\n"
         "[7]\n"
         "###\n..#\n.#.\n.#.\n.#.\n"
         "[\xB0\xA1]\n"  // a double-byte character
         "#.#.#\n.###.\n#####\n.###.\n#.#.#\n"
         "[\xD6\xD0]\n"
         "..#..\n#####\n#.#.#\n#####\n..#..\n";
}

}  // namespace match_test
