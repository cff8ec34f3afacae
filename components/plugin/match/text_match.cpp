// The screen is first turned into a bit mask of text pixels, 64 pixels a word. The first character
// is then looked for with word-wide operations: for an exact search (similarity 1) one test of a
// grid pixel settles it for 64 places at once; otherwise each place counts its disagreeing pixels
// row by row with a population count and gives up once there are too many. Every place where the
// first character stands is then tried for the rest of the text, trying the gaps in increasing
// order and going back when a later character does not fit.
#include "text_match.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "parallel.h"

namespace match {
namespace {

// Text-pixel mask of the screen: one row of words per screen row, with a zero word at the end so
// that 64 bits from any column can be read with two words. (Eight flag bytes are packed into bits
// by one multiplication, which takes a little-endian machine, as x86 and ARM are.)
class TextMask {
 public:
  TextMask(const ImageView& screen, const ColourRange& colour, Workers& workers)
      : width_(screen.width), height_(screen.height), words_((screen.width + 63) / 64 + 1),
        bits_(static_cast<std::size_t>(words_) * screen.height, 0) {
    const int r0 = std::max(0, Red(colour.colour) - colour.delta.r);
    const int g0 = std::max(0, Green(colour.colour) - colour.delta.g);
    const int b0 = std::max(0, Blue(colour.colour) - colour.delta.b);
    const unsigned rSpan = std::min(255, Red(colour.colour) + colour.delta.r) - r0;
    const unsigned gSpan = std::min(255, Green(colour.colour) + colour.delta.g) - g0;
    const unsigned bSpan = std::min(255, Blue(colour.colour) + colour.delta.b) - b0;
    ForRowRanges(workers, height_, static_cast<long long>(width_) * height_, [&](int firstRow, int endRow) {
      std::vector<std::uint8_t> ink(static_cast<std::size_t>(words_) * 64, 0);
      for (int y = firstRow; y < endRow; ++y) {
        const std::uint32_t* row = screen.Row(y);
        for (int x = 0; x < width_; ++x) {
          const std::uint32_t p = row[x];
          ink[x] = (static_cast<unsigned>(Red(p) - r0) <= rSpan) & (static_cast<unsigned>(Green(p) - g0) <= gSpan) &
                   (static_cast<unsigned>(Blue(p) - b0) <= bSpan);
        }
        std::uint64_t* out = Row(y);
        for (int k = 0; k < words_ - 1; ++k) {
          std::uint64_t word = 0;
          for (int part = 0; part < 8; ++part) {
            std::uint64_t eight;  // eight flags of 0 or 1, one a byte
            std::memcpy(&eight, &ink[k * 64 + part * 8], 8);
            word |= ((eight * 0x0102040810204080ull) >> 56) << (part * 8);  // byte i becomes bit i
          }
          out[k] = word;
        }
      }
    });
  }

  int Width() const { return width_; }
  int Height() const { return height_; }

  // The 64 mask bits from column x on, of row y (bits past the right edge are 0).
  std::uint64_t Bits(int x, int y) const {
    const std::uint64_t* row = Row(y);
    const int k = x >> 6;
    const int s = x & 63;
    return s == 0 ? row[k] : (row[k] >> s) | (row[k + 1] << (64 - s));
  }

 private:
  std::uint64_t* Row(int y) { return bits_.data() + static_cast<std::size_t>(y) * words_; }
  const std::uint64_t* Row(int y) const { return bits_.data() + static_cast<std::size_t>(y) * words_; }

  int width_;
  int height_;
  int words_;
  std::vector<std::uint64_t> bits_;
};

std::uint64_t WidthMask(int width) { return width >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << width) - 1; }

// Bits set in v (without relying on a processor's population-count instruction).
int Popcount(std::uint64_t v) {
  v = v - ((v >> 1) & 0x5555555555555555ull);
  v = (v & 0x3333333333333333ull) + ((v >> 2) & 0x3333333333333333ull);
  v = (v + (v >> 4)) & 0x0F0F0F0F0F0F0F0Full;
  return static_cast<int>((v * 0x0101010101010101ull) >> 56);
}

struct Character {
  const Glyph* glyph;
  int allowedMisses;
};

bool StandsAt(const TextMask& mask, const Character& c, int x, int y) {
  const Glyph& g = *c.glyph;
  const std::uint64_t widthMask = WidthMask(g.width);
  int misses = 0;
  for (int r = 0; r < g.height; ++r) {
    misses += Popcount((mask.Bits(x, y + r) ^ g.rows[r]) & widthMask);
    if (misses > c.allowedMisses) return false;
  }
  return true;
}

// Tries characters [index..] after a character that ended at column `end`; on success `end`
// becomes the right edge of the last character.
bool RestStands(const TextMask& mask, const std::vector<Character>& text, std::size_t index, int y, int maxGap,
                int& end) {
  if (index == text.size()) return true;
  const Character& c = text[index];
  for (int x = end; x <= end + maxGap && x + c.glyph->width <= mask.Width(); ++x) {
    int last = x + c.glyph->width;
    if (StandsAt(mask, c, x, y) && RestStands(mask, text, index + 1, y, maxGap, last)) {
      end = last;
      return true;
    }
  }
  return false;
}

struct GridPixel {
  int row;
  int column;
  bool ink;
};

// The first character's pixels in testing order: text and background pixels alternately, each
// kind spread over the grid, so that a place that cannot hold the character shows it early.
std::vector<GridPixel> TestingOrder(const Glyph& g) {
  std::vector<GridPixel> ink, blank;
  for (int step : {4, 2, 1}) {
    for (int r = 0; r < g.height; ++r) {
      for (int c = 0; c < g.width; ++c) {
        const bool coarser = step < 4 && r % (step * 2) == 0 && c % (step * 2) == 0;
        if (r % step != 0 || c % step != 0 || coarser) continue;
        (((g.rows[r] >> c) & 1) ? ink : blank).push_back({r, c, ((g.rows[r] >> c) & 1) != 0});
      }
    }
  }
  std::vector<GridPixel> order;
  for (std::size_t i = 0; i < std::max(ink.size(), blank.size()); ++i) {
    if (i < ink.size()) order.push_back(ink[i]);
    if (i < blank.size()) order.push_back(blank[i]);
  }
  return order;
}

// Places of row y, from column x0 on, where the first character stands exactly: bit j for x0 + j.
std::uint64_t ExactPlaces(const TextMask& mask, const std::vector<GridPixel>& order, int x0, int y,
                          int lastX) {
  std::uint64_t places = lastX - x0 >= 63 ? ~std::uint64_t{0} : (std::uint64_t{1} << (lastX - x0 + 1)) - 1;
  for (const GridPixel& p : order) {
    const std::uint64_t bits = mask.Bits(x0 + p.column, y + p.row);
    places &= p.ink ? bits : ~bits;
    if (places == 0) break;
  }
  return places;
}

}  // namespace

int MaxGap(int tallestGrid) { return std::max(1, tallestGrid / 2); }

bool FindString(const ImageView& screen, const Dictionary& dictionary, std::string_view text,
              const ColourRange& colour, double similarity, Found& out, Workers* given) {
  if (std::isnan(similarity)) return false;
  std::vector<Character> characters;
  int tallest = 0;
  int narrowest = 0;
  for (std::string_view c : SplitCharacters(text)) {
    const Glyph* glyph = dictionary.Find(c);
    if (glyph == nullptr) return false;
    const int pixels = glyph->width * glyph->height;
    characters.push_back({glyph, pixels - RequiredMatches(similarity, pixels)});
    tallest = std::max(tallest, glyph->height);
    narrowest += glyph->width;
  }
  if (characters.empty() || tallest > screen.height || narrowest > screen.width) return false;

  Workers own;
  const TextMask mask(screen, colour, given != nullptr ? *given : own);
  const int maxGap = MaxGap(tallest);
  const Character& first = characters.front();
  const std::vector<GridPixel> order = TestingOrder(*first.glyph);
  const int lastX = screen.width - first.glyph->width;
  auto tryPlace = [&](int x, int y) {
    int end = x + first.glyph->width;
    if (!RestStands(mask, characters, 1, y, maxGap, end)) return false;
    out = {x, y, end - x, tallest};
    return true;
  };
  for (int y = 0; y + tallest <= screen.height; ++y) {
    for (int x0 = 0; x0 <= lastX; x0 += 64) {
      if (first.allowedMisses == 0) {
        for (std::uint64_t places = ExactPlaces(mask, order, x0, y, lastX); places != 0; places &= places - 1) {
          if (tryPlace(x0 + __builtin_ctzll(places), y)) return true;
        }
      } else {
        for (int x = x0; x <= std::min(lastX, x0 + 63); ++x) {
          if (StandsAt(mask, first, x, y) && tryPlace(x, y)) return true;
        }
      }
    }
  }
  return false;
}

}  // namespace match
