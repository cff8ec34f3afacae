// Vector code: SSE2 in every build (the 32-bit Windows build is compiled for it), AVX2 in functions
// of their own, chosen at run time. A pixel is compared in its three colour bytes: the absolute
// difference of each (two saturated subtractions) less the delta, saturated, is zero for a match;
// the top byte's delta is 255, so it never counts.
#include "picture_places.h"

#include <algorithm>
#include <cstring>

#include "parallel.h"

#if defined(__SSE2__)
#include <immintrin.h>
#define TARVO_PLACES_VECTORS 1
#define TARVO_AVX2 __attribute__((target("avx2,popcnt")))
#else
#define TARVO_PLACES_VECTORS 0
#endif

namespace match::places {
namespace {

bool Accepts(std::uint32_t screen, std::uint32_t wanted, Delta delta) {
  const int dr = Red(screen) - Red(wanted);
  const int dg = Green(screen) - Green(wanted);
  const int db = Blue(screen) - Blue(wanted);
  return dr <= delta.r && dr >= -delta.r && dg <= delta.g && dg >= -delta.g && db <= delta.b &&
         db >= -delta.b;
}

// The delta as a pixel-shaped word: a byte per channel, 255 in the top byte.
std::uint32_t DeltaWord(Delta d) {
  return 0xFF000000u | static_cast<std::uint32_t>(d.r) << 16 | static_cast<std::uint32_t>(d.g) << 8 |
         static_cast<std::uint32_t>(d.b);
}

bool UseAvx2(Vectors vectors) {
#if TARVO_PLACES_VECTORS
  if (vectors != Vectors::kBest) return false;
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
#else
  (void)vectors;
  return false;
#endif
}

// Places are given up together once every one of them has failed too often, checked after this
// many pixels.
constexpr int kCheckEvery = 16;

// ---- By pixels ----

struct Wanted {
  int offset;
  std::uint32_t colour;
};

#if TARVO_PLACES_VECTORS
// Places topLeft[0..3] (the `valid` ones): a bit for each that matches.
unsigned PixelLanesSse2(const std::uint32_t* topLeft, const Wanted* wanted, int count, std::uint32_t deltaWord,
                        int allowedMisses, unsigned valid) {
  const __m128i delta = _mm_set1_epi32(static_cast<int>(deltaWord));
  const __m128i zero = _mm_setzero_si128();
  __m128i matches = zero;  // minus each lane's matches
  unsigned dead = 0;
  for (int i = 0; i < count;) {
    for (const int end = std::min(count, i + kCheckEvery); i < end; ++i) {
      const __m128i have = _mm_loadu_si128(reinterpret_cast<const __m128i*>(topLeft + wanted[i].offset));
      const __m128i want = _mm_set1_epi32(static_cast<int>(wanted[i].colour));
      const __m128i diff = _mm_or_si128(_mm_subs_epu8(have, want), _mm_subs_epu8(want, have));
      matches = _mm_add_epi32(matches, _mm_cmpeq_epi32(_mm_subs_epu8(diff, delta), zero));
    }
    // Misses i - m > allowed, that is -m > allowed - i.
    dead = static_cast<unsigned>(
        _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpgt_epi32(matches, _mm_set1_epi32(allowedMisses - i)))));
    if (((dead | ~valid) & 0xF) == 0xF) return 0;
  }
  return ~dead & valid & 0xF;
}

// Places topLeft[0..7]: as PixelLanesSse2.
TARVO_AVX2 unsigned PixelLanesAvx2(const std::uint32_t* topLeft, const Wanted* wanted, int count,
                                   std::uint32_t deltaWord, int allowedMisses, unsigned valid) {
  const __m256i delta = _mm256_set1_epi32(static_cast<int>(deltaWord));
  const __m256i zero = _mm256_setzero_si256();
  __m256i matches = zero;
  unsigned dead = 0;
  for (int i = 0; i < count;) {
    for (const int end = std::min(count, i + kCheckEvery); i < end; ++i) {
      const __m256i have = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(topLeft + wanted[i].offset));
      const __m256i want = _mm256_set1_epi32(static_cast<int>(wanted[i].colour));
      const __m256i diff = _mm256_or_si256(_mm256_subs_epu8(have, want), _mm256_subs_epu8(want, have));
      matches = _mm256_add_epi32(matches, _mm256_cmpeq_epi32(_mm256_subs_epu8(diff, delta), zero));
    }
    dead = static_cast<unsigned>(_mm256_movemask_ps(
        _mm256_castsi256_ps(_mm256_cmpgt_epi32(matches, _mm256_set1_epi32(allowedMisses - i)))));
    if (((dead | ~valid) & 0xFF) == 0xFF) return 0;
  }
  return ~dead & valid & 0xFF;
}
#endif

class PixelPlaces final : public Places {
 public:
  PixelPlaces(const Search& search, bool avx2)
      : search_(search), avx2_(avx2), deltaWord_(DeltaWord(search.delta)),
        allowedMisses_(static_cast<int>(search.pixels->size()) - search.required) {
    wanted_.reserve(search.pixels->size());
    for (const CountedPixel& p : *search.pixels) wanted_.push_back({p.offset, p.colour});
  }

  int First(int y, int x0, int x1) const override {
    const std::uint32_t* row = search_.screen.Row(y);
    int x = x0;
#if TARVO_PLACES_VECTORS
    // A group of places reads as far right as its last place: only groups that end by lastX, so
    // that the last row's reads stay inside the screen.
    const int lanes = avx2_ ? 8 : 4;
    const int count = static_cast<int>(wanted_.size());
    for (; x < x1 && x + lanes - 1 <= search_.lastX; x += lanes) {
      const unsigned valid = x1 - x >= lanes ? (1u << lanes) - 1 : (1u << (x1 - x)) - 1;
      const unsigned found = avx2_ ? PixelLanesAvx2(row + x, wanted_.data(), count, deltaWord_, allowedMisses_, valid)
                                   : PixelLanesSse2(row + x, wanted_.data(), count, deltaWord_, allowedMisses_, valid);
      if (found != 0) return x + __builtin_ctz(found);
    }
#endif
    for (; x < x1; ++x) {
      if (MatchesAt(row + x)) return x;
    }
    return -1;
  }

 private:
  bool MatchesAt(const std::uint32_t* topLeft) const {
    int misses = 0;
    for (const Wanted& w : wanted_) {
      if (!Accepts(topLeft[w.offset], w.colour, search_.delta) && ++misses > allowedMisses_) return false;
    }
    return true;
  }

  Search search_;
  bool avx2_;
  std::uint32_t deltaWord_;
  int allowedMisses_;
  std::vector<Wanted> wanted_;
};

// ---- By planes ----

#if TARVO_PLACES_VECTORS
// Plane bits: bit x of a row is bit x % 8 of its byte x / 8. A picture row is compared in chunks of
// 64 (AVX2) or 128 (SSE2) columns; a chunk's term for one colour says where that colour's plane
// row lies and which of the chunk's columns have that colour.
struct Term {
  std::int32_t offset;  // from the place's byte: plane, picture row and chunk
  std::uint64_t mask[2];
};

struct Program {
  std::vector<Term> terms;
  std::vector<int> groupEnds;  // a group: the terms of one chunk, one past its last term
  struct Step {
    int groupEnd;  // a picture row: one past its last group
    int need;      // matches a place needs after this row not to have failed too often
  };
  std::vector<Step> steps;
};

// Bits set in each byte.
inline __m128i ByteCountsSse2(__m128i v) {
  const __m128i m1 = _mm_set1_epi8(0x55), m2 = _mm_set1_epi8(0x33), m4 = _mm_set1_epi8(0x0F);
  v = _mm_sub_epi8(v, _mm_and_si128(_mm_srli_epi16(v, 1), m1));
  v = _mm_add_epi8(_mm_and_si128(v, m2), _mm_and_si128(_mm_srli_epi16(v, 2), m2));
  return _mm_and_si128(_mm_add_epi8(v, _mm_srli_epi16(v, 4)), m4);
}

// Whether the place whose first plane byte is `base`, `shift` bits in, matches.
bool PlaneMatchesSse2(const std::uint8_t* base, int shift, const Program& program) {
  const __m128i right = _mm_cvtsi32_si128(shift);
  const __m128i left = _mm_cvtsi32_si128(64 - shift);
  const __m128i zero = _mm_setzero_si128();
  __m128i total = zero;
  std::size_t term = 0, group = 0;
  for (const Program::Step& step : program.steps) {
    for (; group < static_cast<std::size_t>(step.groupEnd); ++group) {
      __m128i bits = zero;
      for (; term < static_cast<std::size_t>(program.groupEnds[group]); ++term) {
        const Term& t = program.terms[term];
        const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + t.offset));
        const __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + t.offset + 8));
        const __m128i window = _mm_or_si128(_mm_srl_epi64(lo, right), _mm_sll_epi64(hi, left));
        bits = _mm_or_si128(bits, _mm_and_si128(window, _mm_loadu_si128(reinterpret_cast<const __m128i*>(t.mask))));
      }
      total = _mm_add_epi64(total, _mm_sad_epu8(ByteCountsSse2(bits), zero));
    }
    if (_mm_cvtsi128_si32(_mm_add_epi64(total, _mm_srli_si128(total, 8))) < step.need) return false;
  }
  return true;
}

// Places x .. x + 3, whose first plane byte is `base` (that of x), `shift` bits in: a bit for each
// valid place that matches.
TARVO_AVX2 unsigned PlaneLanesAvx2(const std::uint8_t* base, int shift, const Program& program, unsigned valid) {
  const __m256i right = _mm256_add_epi64(_mm256_set1_epi64x(shift), _mm256_setr_epi64x(0, 1, 2, 3));
  const __m256i left = _mm256_sub_epi64(_mm256_set1_epi64x(64), right);
  const __m256i low = _mm256_set1_epi8(0x0F);
  const __m256i table = _mm256_setr_epi8(0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4,  //
                                         0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4);
  const __m256i zero = _mm256_setzero_si256();
  __m256i total = zero;
  unsigned dead = 0;
  std::size_t term = 0, group = 0;
  for (const Program::Step& step : program.steps) {
    for (; group < static_cast<std::size_t>(step.groupEnd); ++group) {
      __m256i bits = zero;
      for (; term < static_cast<std::size_t>(program.groupEnds[group]); ++term) {
        const Term& t = program.terms[term];
        const __m256i lo = _mm256_broadcastq_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(base + t.offset)));
        const __m256i hi =
            _mm256_broadcastq_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(base + t.offset + 8)));
        const __m256i window = _mm256_or_si256(_mm256_srlv_epi64(lo, right), _mm256_sllv_epi64(hi, left));
        const __m256i mask = _mm256_broadcastq_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(t.mask)));
        bits = _mm256_or_si256(bits, _mm256_and_si256(window, mask));
      }
      const __m256i counts =
          _mm256_add_epi8(_mm256_shuffle_epi8(table, _mm256_and_si256(bits, low)),
                          _mm256_shuffle_epi8(table, _mm256_and_si256(_mm256_srli_epi16(bits, 4), low)));
      total = _mm256_add_epi64(total, _mm256_sad_epu8(counts, zero));
    }
    dead = static_cast<unsigned>(
        _mm256_movemask_pd(_mm256_castsi256_pd(_mm256_cmpgt_epi64(_mm256_set1_epi64x(step.need), total))));
    if (((dead | ~valid) & 0xF) == 0xF) return 0;
  }
  return ~dead & valid & 0xF;
}

// Bits of four pixels within the delta of `want`.
inline int WithinSse2(__m128i have, __m128i want, __m128i delta) {
  const __m128i diff = _mm_or_si128(_mm_subs_epu8(have, want), _mm_subs_epu8(want, have));
  return _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(_mm_subs_epu8(diff, delta), _mm_setzero_si128())));
}

// Picture rows in an order spread over the picture: every 2^k-th row first, then the rows halfway
// between, and so on.
std::vector<int> SpreadRows(int height) {
  int step = 1;
  while (step * 2 < height) step *= 2;
  std::vector<int> order;
  std::vector<bool> taken(height, false);
  for (; step >= 1; step /= 2) {
    for (int r = 0; r < height; r += step) {
      if (!taken[r]) order.push_back(r);
      taken[r] = true;
    }
  }
  return order;
}

class PlanePlaces final : public Places {
 public:
  PlanePlaces(const Search& search, std::vector<std::uint32_t> colours, bool avx2)
      : colours_(std::move(colours)), avx2_(avx2), width_(search.screen.width), height_(search.screen.height),
        rowBytes_((search.screen.width + 7) / 8 + 32), planeBytes_(rowBytes_ * search.screen.height) {
    BuildPlanes(search);
    BuildProgram(search, avx2 ? 64 : 128);
  }

  int First(int y, int x0, int x1) const override {
    const std::uint8_t* row = planes_.data() + static_cast<std::size_t>(y) * rowBytes_;
    if (avx2_) {
      for (int x = x0; x < x1; x += 4) {
        const unsigned valid = x1 - x >= 4 ? 0xFu : (1u << (x1 - x)) - 1;
        const unsigned found = PlaneLanesAvx2(row + (x >> 3), x & 7, program_, valid);
        if (found != 0) return x + __builtin_ctz(found);
      }
      return -1;
    }
    for (int x = x0; x < x1; ++x) {
      if (PlaneMatchesSse2(row + (x >> 3), x & 7, program_)) return x;
    }
    return -1;
  }

 private:
  void BuildPlanes(const Search& search) {
    const int colours = static_cast<int>(colours_.size());
    planes_.assign(static_cast<std::size_t>(planeBytes_) * colours, 0);
    const __m128i delta = _mm_set1_epi32(static_cast<int>(DeltaWord(search.delta)));
    ForRowRanges(height_, static_cast<long long>(width_) * height_ * colours, [&](int firstRow, int endRow) {
      for (int y = firstRow; y < endRow; ++y) {
        const std::uint32_t* pixels = search.screen.Row(y);
        std::uint8_t* row = planes_.data() + static_cast<std::size_t>(y) * rowBytes_;
        int x = 0;
        for (; x + 8 <= width_; x += 8) {
          const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + x));
          const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + x + 4));
          for (int c = 0; c < colours; ++c) {
            const __m128i want = _mm_set1_epi32(static_cast<int>(colours_[c]));
            row[static_cast<std::size_t>(c) * planeBytes_ + x / 8] =
                static_cast<std::uint8_t>(WithinSse2(a, want, delta) | WithinSse2(b, want, delta) << 4);
          }
        }
        for (; x < width_; ++x) {
          for (int c = 0; c < colours; ++c) {
            if (Accepts(pixels[x], colours_[c], search.delta)) {
              row[static_cast<std::size_t>(c) * planeBytes_ + x / 8] |= static_cast<std::uint8_t>(1 << (x % 8));
            }
          }
        }
      }
    });
  }

  void BuildProgram(const Search& search, int chunkBits) {
    const int colours = static_cast<int>(colours_.size());
    const int words = (search.pictureWidth + 63) / 64;
    const int chunkWords = chunkBits / 64;
    // Per picture row and colour, the columns of that colour.
    std::vector<std::uint64_t> masks(static_cast<std::size_t>(search.pictureHeight) * colours * words, 0);
    std::vector<int> rowCounts(search.pictureHeight, 0);
    for (const CountedPixel& p : *search.pixels) {
      const int c = static_cast<int>(std::lower_bound(colours_.begin(), colours_.end(), p.colour) - colours_.begin());
      masks[(static_cast<std::size_t>(p.y) * colours + c) * words + p.x / 64] |= std::uint64_t{1} << (p.x % 64);
      ++rowCounts[p.y];
    }
    const int allowedMisses = static_cast<int>(search.pixels->size()) - search.required;
    int counted = 0;
    for (int r : SpreadRows(search.pictureHeight)) {
      if (rowCounts[r] == 0) continue;
      for (int k = 0; k * chunkWords < words; ++k) {
        const std::size_t before = program_.terms.size();
        for (int c = 0; c < colours; ++c) {
          const std::uint64_t* m = &masks[(static_cast<std::size_t>(r) * colours + c) * words + k * chunkWords];
          const std::uint64_t m0 = m[0];
          const std::uint64_t m1 = chunkWords == 2 && k * 2 + 1 < words ? m[1] : 0;
          if ((m0 | m1) == 0) continue;
          program_.terms.push_back({c * planeBytes_ + r * rowBytes_ + k * chunkBits / 8, {m0, m1}});
        }
        if (program_.terms.size() > before) program_.groupEnds.push_back(static_cast<int>(program_.terms.size()));
      }
      counted += rowCounts[r];
      program_.steps.push_back({static_cast<int>(program_.groupEnds.size()), counted - allowedMisses});
    }
  }

  std::vector<std::uint32_t> colours_;  // sorted
  bool avx2_;
  int width_;
  int height_;
  int rowBytes_;  // room for a whole chunk's reads past the last column
  int planeBytes_;
  std::vector<std::uint8_t> planes_;
  Program program_;
};
#endif

}  // namespace

int DistinctColours(const std::vector<CountedPixel>& pixels, int limit) {
  std::vector<std::uint32_t> seen;
  for (const CountedPixel& p : pixels) {
    if (std::find(seen.begin(), seen.end(), p.colour) != seen.end()) continue;
    seen.push_back(p.colour);
    if (static_cast<int>(seen.size()) > limit) break;
  }
  return static_cast<int>(seen.size());
}

std::unique_ptr<Places> ByPixels(const Search& search, Vectors vectors) {
  return std::make_unique<PixelPlaces>(search, UseAvx2(vectors));
}

std::unique_ptr<Places> ByPlanes(const Search& search, Vectors vectors) {
#if TARVO_PLACES_VECTORS
  std::vector<std::uint32_t> colours;
  for (const CountedPixel& p : *search.pixels) colours.push_back(p.colour);
  std::sort(colours.begin(), colours.end());
  colours.erase(std::unique(colours.begin(), colours.end()), colours.end());
  if (static_cast<int>(colours.size()) > kMaxPlaneColours) return nullptr;
  return std::make_unique<PlanePlaces>(search, std::move(colours), UseAvx2(vectors));
#else
  (void)search;
  (void)vectors;
  return nullptr;
#endif
}

}  // namespace match::places
