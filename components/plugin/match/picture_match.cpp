// The search has two stages, both exact (they never pass over a place that matches):
//  1. A colour filter. The picture's counted pixels are split into up to four groups of like
//     colours. For each group, every colour that one of its pixels accepts (within the delta) is
//     marked in a table of 15-bit colour cells (5 bits a channel; a cell is marked when any colour
//     in it could be accepted). At a place, a group of n pixels can have at most
//     min(n, screen pixels under the picture in the group's cells) matches, and the sum over the
//     groups bounds the place's matches. The screen is counted in blocks of 8 x 8 pixels (one
//     64-bit word holds the groups' counts side by side); every place whose top-left corner lies in
//     a block has its picture inside the same span of blocks, so one test of the span's counts can
//     give up 64 places at once: when one group alone falls short by more than the misses allowed,
//     or when the bound does. Counting the blocks is the only work done for every screen pixel; it
//     is shared among a few threads on a large screen.
//  2. Places in blocks that pass are compared several at once (picture_places.h), by pixels or, for
//     a picture of few colours when many places pass, by bit planes of the screen; places are given
//     up as soon as more pixels have failed than the similarity allows. When many places pass, the
//     rows of places are shared among a few threads, taken in order, and the first match by rows
//     and columns wins as before.
#include "picture_match.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "parallel.h"
#include "picture_places.h"

namespace match {
namespace {

using places::CountedPixel;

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
      if (!hasTransparent || p != transparent) pixels.push_back({y * screenStride + x, x, y, p});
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

// ---- Stage 1: the colour filter ----

struct Weighted {
  std::uint32_t colour;
  int count;
};

int Distance(std::uint32_t a, std::uint32_t b) {
  const int dr = Red(a) - Red(b), dg = Green(a) - Green(b), db = Blue(a) - Blue(b);
  return dr * dr + dg * dg + db * db;
}

int Nearest(std::uint32_t colour, const std::vector<std::uint32_t>& centres) {
  int best = 0;
  for (std::size_t i = 1; i < centres.size(); ++i) {
    if (Distance(colour, centres[i]) < Distance(colour, centres[best])) best = static_cast<int>(i);
  }
  return best;
}

// Groups of like colours (a few rounds of k-means from spread-out seeds); returns each distinct
// colour's group.
std::vector<int> GroupColours(const std::vector<Weighted>& colours, int groups) {
  std::vector<std::uint32_t> centres;
  auto largest = std::max_element(colours.begin(), colours.end(),
                                  [](const Weighted& a, const Weighted& b) { return a.count < b.count; });
  centres.push_back(largest->colour);
  while (static_cast<int>(centres.size()) < groups) {
    std::uint32_t farthest = centres.front();
    int distance = -1;
    for (const Weighted& c : colours) {
      const int d = Distance(c.colour, centres[Nearest(c.colour, centres)]);
      if (d > distance) {
        distance = d;
        farthest = c.colour;
      }
    }
    if (distance <= 0) break;
    centres.push_back(farthest);
  }
  std::vector<int> group(colours.size(), 0);
  for (int round = 0; round < 6; ++round) {
    std::vector<double> sum(centres.size() * 3, 0), weight(centres.size(), 0);
    for (std::size_t i = 0; i < colours.size(); ++i) {
      group[i] = Nearest(colours[i].colour, centres);
      const double n = colours[i].count;
      sum[group[i] * 3] += n * Red(colours[i].colour);
      sum[group[i] * 3 + 1] += n * Green(colours[i].colour);
      sum[group[i] * 3 + 2] += n * Blue(colours[i].colour);
      weight[group[i]] += n;
    }
    for (std::size_t g = 0; g < centres.size(); ++g) {
      if (weight[g] == 0) continue;
      auto mean = [&](int channel) { return static_cast<std::uint32_t>(sum[g * 3 + channel] / weight[g] + 0.5); };
      centres[g] = mean(0) << 16 | mean(1) << 8 | mean(2);
    }
  }
  return group;
}

class ColourFilter {
 public:
  // Groups' counts share one 64-bit word: four 16-bit lanes while every count (at most
  // `maxCount`) fits below the lane's top bit, else two lanes of 32 bits.
  ColourFilter(const std::vector<CountedPixel>& pixels, Delta delta, long long maxCount, int required) {
    laneBits_ = maxCount < 0x8000 ? 16 : 32;
    const int maxGroups = laneBits_ == 16 ? 4 : 2;

    std::vector<std::uint32_t> sorted;
    sorted.reserve(pixels.size());
    for (const CountedPixel& p : pixels) sorted.push_back(p.colour);
    std::sort(sorted.begin(), sorted.end());
    std::vector<Weighted> colours;
    for (std::uint32_t c : sorted) {
      if (colours.empty() || colours.back().colour != c) colours.push_back({c, 0});
      ++colours.back().count;
    }
    // A wide delta, or a photograph's worth of colours, leaves nothing worth filtering.
    if (std::max({delta.r, delta.g, delta.b}) >= 64 || colours.size() > 65536) return;
    groups_ = std::min<int>(maxGroups, static_cast<int>(colours.size()));
    const std::vector<int> group = GroupColours(colours, groups_);

    cells_.assign(1 << 15, 0);
    std::vector<std::uint8_t> sourceCells(1 << 15, 0);
    for (std::size_t i = 0; i < colours.size(); ++i) {
      sizes_[group[i]] += colours[i].count;
      sourceCells[Cell(colours[i].colour)] |= static_cast<std::uint8_t>(1 << group[i]);
    }
    // Mark what each source cell's colours can accept: the cell's range widened by the delta.
    auto range = [](int cell, int d, int& lo, int& hi) {
      lo = std::max(0, cell * 8 - d) >> 3;
      hi = std::min(255, cell * 8 + 7 + d) >> 3;
    };
    for (int source = 0; source < (1 << 15); ++source) {
      if (sourceCells[source] == 0) continue;
      int r0, r1, g0, g1, b0, b1;
      range(source >> 10, delta.r, r0, r1);
      range((source >> 5) & 31, delta.g, g0, g1);
      range(source & 31, delta.b, b0, b1);
      for (int r = r0; r <= r1; ++r)
        for (int g = g0; g <= g1; ++g)
          for (int b = b0; b <= b1; ++b) cells_[(r << 10) | (g << 5) | b] |= sourceCells[source];
    }

    const int allowedMisses = static_cast<int>(pixels.size()) - required;
    for (int mask = 0; mask < (1 << groups_); ++mask) {
      for (int g = 0; g < groups_; ++g) {
        if (mask & (1 << g)) spread_[mask] |= std::uint64_t{1} << (g * laneBits_);
      }
    }
    for (int g = 0; g < groups_; ++g) {
      guard_ |= std::uint64_t{1} << (g * laneBits_ + laneBits_ - 1);
      thresholds_ |= static_cast<std::uint64_t>(std::max(0, sizes_[g] - allowedMisses)) << (g * laneBits_);
    }
    required_ = required;
  }

  bool Active() const { return groups_ > 0; }
  // Group bits of a screen pixel, and the same spread into lanes.
  std::uint64_t Lanes(std::uint32_t pixel) const { return spread_[cells_[Cell(pixel)]]; }

  // Whether a place whose lanes hold `counts` may match.
  bool Passes(std::uint64_t counts) const {
    if ((((counts | guard_) - thresholds_) & guard_) != guard_) return false;  // a group falls short alone
    int bound = 0;
    const std::uint64_t laneMask = laneBits_ == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << laneBits_) - 1;
    for (int g = 0; g < groups_; ++g) {
      bound += std::min<int>(sizes_[g], static_cast<int>((counts >> (g * laneBits_)) & laneMask));
    }
    return bound >= required_;
  }

 private:
  int laneBits_ = 16;
  int groups_ = 0;
  int sizes_[4] = {0, 0, 0, 0};
  int required_ = 0;
  std::vector<std::uint8_t> cells_;
  std::uint64_t spread_[16] = {};
  std::uint64_t guard_ = 0;
  std::uint64_t thresholds_ = 0;
};

constexpr int kBlock = 8;

// Group counts of the screen's 8 x 8 blocks, row by row of blocks.
std::vector<std::uint64_t> CountBlocks(const ImageView& screen, const ColourFilter& filter, int blocksWide,
                                       int blocksHigh, Workers& workers) {
  std::vector<std::uint64_t> blocks(static_cast<std::size_t>(blocksWide) * blocksHigh, 0);
  ForRowRanges(workers, blocksHigh, static_cast<long long>(screen.width) * screen.height, [&](int firstRow, int endRow) {
    for (int y = firstRow * kBlock; y < std::min(screen.height, endRow * kBlock); ++y) {
      const std::uint32_t* row = screen.Row(y);
      std::uint64_t* sums = blocks.data() + static_cast<std::size_t>(y / kBlock) * blocksWide;
      for (int bx = 0; bx < blocksWide; ++bx) {
        std::uint64_t sum = 0;
        const int end = std::min(screen.width, bx * kBlock + kBlock);
        for (int x = bx * kBlock; x < end; ++x) sum += filter.Lanes(row[x]);
        sums[bx] += sum;
      }
    }
  });
  return blocks;
}

// Which blocks of 8 x 8 places pass the filter, row by row of blocks: the sums of their spans,
// column spans first.
std::vector<std::uint8_t> PassingBlocks(const ImageView& screen, const ColourFilter& filter, int lastX, int lastY,
                                        int spanX, int spanY, Workers& workers) {
  const int blocksWide = (screen.width + kBlock - 1) / kBlock;
  const int blocksHigh = (screen.height + kBlock - 1) / kBlock;
  const std::vector<std::uint64_t> blocks = CountBlocks(screen, filter, blocksWide, blocksHigh, workers);
  const int placeBlocksWide = lastX / kBlock + 1;
  const int placeBlocksHigh = lastY / kBlock + 1;
  std::vector<std::uint8_t> passing(static_cast<std::size_t>(placeBlocksWide) * placeBlocksHigh, 0);
  std::vector<std::uint64_t> columnSpans(blocksWide);
  for (int by = 0; by < placeBlocksHigh; ++by) {
    std::fill(columnSpans.begin(), columnSpans.end(), 0);
    for (int r = by; r < std::min(blocksHigh, by + spanY); ++r) {
      const std::uint64_t* row = blocks.data() + static_cast<std::size_t>(r) * blocksWide;
      for (int bx = 0; bx < blocksWide; ++bx) columnSpans[bx] += row[bx];
    }
    for (int bx = 0; bx < placeBlocksWide; ++bx) {
      std::uint64_t counts = 0;
      for (int c = bx; c < std::min(blocksWide, bx + spanX); ++c) counts += columnSpans[c];
      passing[static_cast<std::size_t>(by) * placeBlocksWide + bx] = filter.Passes(counts);
    }
  }
  return passing;
}

// Work (the places left x the pixels, up to 64, that each is likely to take) below which the
// places are compared on the calling thread; above it their rows are shared among the workers.
// Places are compared by planes when the work is worth building them (a test of every screen pixel
// for each plane), by pixels otherwise.
constexpr long long kThreadedWork = 1 << 18;

}  // namespace

namespace places {

bool FindPictureBy(const ImageView& screen, const Image& picture, Delta delta, double similarity, Compare compare,
                   Vectors vectors, Found& out, Workers* given) {
  const int w = picture.width;
  const int h = picture.height;
  if (std::isnan(similarity) || w <= 0 || h <= 0 || w > screen.width || h > screen.height ||
      picture.pixels.size() != static_cast<std::size_t>(w) * h) {
    return false;
  }
  const std::vector<CountedPixel> pixels = CountedPixels(picture, screen.stride);
  const int required = RequiredMatches(similarity, static_cast<int>(pixels.size()));
  const int lastX = screen.width - w;  // places: x from 0 to lastX, y from 0 to lastY
  const int lastY = screen.height - h;
  // Blocks spanned by the pictures of the places whose corners lie in one block.
  const int spanX = (w + kBlock - 2) / kBlock + 1;
  const int spanY = (h + kBlock - 2) / kBlock + 1;
  const ColourFilter filter(pixels, delta, static_cast<long long>(spanX) * spanY * kBlock * kBlock, required);
  Workers own;  // threads start only when the work is shared
  Workers& workers = given != nullptr ? *given : own;
  const int placeBlocksWide = lastX / kBlock + 1;
  const std::vector<std::uint8_t> passing =
      filter.Active() ? PassingBlocks(screen, filter, lastX, lastY, spanX, spanY, workers)
                      : std::vector<std::uint8_t>(static_cast<std::size_t>(placeBlocksWide) * (lastY / kBlock + 1), 1);

  const long long passingPlaces = std::count(passing.begin(), passing.end(), 1) * kBlock * kBlock;
  const long long work = passingPlaces * std::min<long long>(static_cast<long long>(pixels.size()), 64);
  const long long screenPixels = static_cast<long long>(screen.width) * screen.height;
  const Search search{screen, w, h, &pixels, delta, required, lastX, lastY, &workers};
  std::unique_ptr<Places> places;
  if (compare == Compare::kPlanes) {
    places = ByPlanes(search, vectors, std::numeric_limits<long long>::max());
  } else if (compare == Compare::kAuto && work >= screenPixels) {
    places = ByPlanes(search, vectors, work / screenPixels);
  }
  if (places == nullptr) places = ByPixels(search, vectors);

  auto firstInRow = [&](int y) {
    const std::uint8_t* row = passing.data() + static_cast<std::size_t>(y / kBlock) * placeBlocksWide;
    for (int bx = 0; bx < placeBlocksWide; ++bx) {
      if (!row[bx]) continue;
      const int first = bx;  // a run of passing blocks
      while (bx + 1 < placeBlocksWide && row[bx + 1]) ++bx;
      const int x = places->First(y, first * kBlock, std::min(lastX + 1, (bx + 1) * kBlock));
      if (x >= 0) return x;
    }
    return -1;
  };
  if (work < kThreadedWork) {
    for (int y = 0; y <= lastY; ++y) {
      const int x = firstInRow(y);
      if (x >= 0) {
        out = {x, y, w, h};
        return true;
      }
    }
    return false;
  }
  std::vector<int> foundX(static_cast<std::size_t>(lastY) + 1, -1);
  const int y = FirstInOrder(workers, lastY + 1, [&](int row) {
    foundX[row] = firstInRow(row);
    return foundX[row] >= 0;
  });
  if (y < 0) return false;
  out = {foundX[y], y, w, h};
  return true;
}

}  // namespace places

bool FindPicture(const ImageView& screen, const Image& picture, Delta delta, double similarity, Found& out,
                 Workers* workers) {
  return places::FindPictureBy(screen, picture, delta, similarity, places::Compare::kAuto, places::Vectors::kBest,
                               out, workers);
}

}  // namespace match
