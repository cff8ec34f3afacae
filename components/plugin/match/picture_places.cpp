// The picture search's places compared by pixels: each counted picture pixel against the screen
// pixels under it at 4 (SSE2) or 8 (AVX2) neighbouring places in one vector operation.
#include "picture_places.h"

#include <algorithm>

#include "picture_vectors.h"

namespace match::places {
namespace {

// Places are given up together once every one of them has failed too often, checked after this
// many pixels.
constexpr int kCheckEvery = 16;

struct Wanted {
  std::uint32_t colour[4];  // four times over, to be read as one SSE2 vector
  int offset;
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
      const __m128i want = _mm_loadu_si128(reinterpret_cast<const __m128i*>(wanted[i].colour));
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
      const __m256i want = _mm256_set1_epi32(static_cast<int>(wanted[i].colour[0]));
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
    for (const CountedPixel& p : *search.pixels) wanted_.push_back({{p.colour, p.colour, p.colour, p.colour}, p.offset});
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
      if (!Accepts(topLeft[w.offset], w.colour[0], search_.delta) && ++misses > allowedMisses_) return false;
    }
    return true;
  }

  Search search_;
  bool avx2_;
  std::uint32_t deltaWord_;
  int allowedMisses_;
  std::vector<Wanted> wanted_;
};
}  // namespace

std::unique_ptr<Places> ByPixels(const Search& search, Vectors vectors) {
  return std::make_unique<PixelPlaces>(search, UseAvx2(vectors));
}

}  // namespace match::places
