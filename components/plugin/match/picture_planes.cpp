// A plane holds a bit for each screen pixel: set when the pixel is within a delta of a colour. Its
// bit x of a row is bit x % 8 of the row's byte x / 8. Two kinds of planes:
//  - colour planes, for a picture of few colours: one per colour, with the search's delta; a
//    picture pixel matches where its colour's plane has the bit set.
//  - channel planes, for a picture of many colours but few values in each channel (a flat field
//    with noise): one per (channel, value), with the delta of that channel alone; a picture pixel
//    matches where the planes of its red, green and blue values all have the bit set.
// A group of G neighbouring places (G = 256 with AVX2, 128 with SSE2; the first place's x a
// multiple of 8) is compared at once: for each counted picture pixel, the G bits that say whether
// it matches at each of the G places are added to G counters held bit-sliced (digit j of every
// place's count in one vector). The adding is a carry-save tree over 32 pixels at a time whose
// last carry ripples into the higher digits, so that the digits are always the exact counts.
#include "picture_places.h"

#include <algorithm>
#include <cstring>

#include "parallel.h"
#include "picture_vectors.h"

namespace match::places {
namespace {

// The planes (and their shifted copies) take no more memory than this; it also keeps their offsets
// (times 8, in PlaneInput) within 32 bits.
constexpr long long kPlanesBudget = 64LL << 20;

#if TARVO_PLACES_VECTORS
using Lanes2 = unsigned long long __attribute__((vector_size(16)));
using Lanes4 = unsigned long long __attribute__((vector_size(32)));

#define TARVO_INLINE inline __attribute__((always_inline))

// Where a counted picture pixel's bits in one plane start, for a group of places: (byte offset from
// the group's first byte) x 8 + the bit within the byte. A pixel has one such input for a colour
// plane, three for channel planes.
using PlaneInput = std::int32_t;

constexpr int kMaxDigits = 32;

// Whether a picture pixel (its K inputs) matches at each place of the group. Its inputs share the
// bit within the byte (the pixel's column), so their words are joined before the one shift; with
// shifted copies of the planes (kCopies, colour planes only) the input starts at a whole byte and
// nothing is shifted.
template <typename V, int K, bool kCopies>
TARVO_INLINE void Matching(V& out, const std::uint8_t* base, const PlaneInput* in) {
  static_assert(K == 1 || !kCopies, "channel planes are never copied");
  if (kCopies) {
    std::memcpy(&out, base + (in[0] >> 3), sizeof out);
    return;
  }
  // Read from the byte before, so that both shifts lie between 1 and 63.
  const int shift = (in[0] & 7) + 8;
  V lo, hi;
  std::memcpy(&lo, base + (in[0] >> 3) - 1, sizeof lo);
  std::memcpy(&hi, base + (in[0] >> 3) + 7, sizeof hi);
  for (int k = 1; k < K; ++k) {
    V moreLo, moreHi;
    std::memcpy(&moreLo, base + (in[k] >> 3) - 1, sizeof moreLo);
    std::memcpy(&moreHi, base + (in[k] >> 3) + 7, sizeof moreHi);
    lo &= moreLo;
    hi &= moreHi;
  }
  out = (lo >> shift) | (hi << (64 - shift));
}

// a + b + c = 2 high + low, a bit a place.
template <typename V>
TARVO_INLINE void Csa(V& high, V& low, const V& a, const V& b, const V& c) {
  const V u = a ^ b;
  high = (a & b) | (u & c);
  low = u ^ c;
}

// Places whose count (digits[0 .. count)) is at least `wanted`, which is below 2^count.
template <typename V>
TARVO_INLINE void AtLeast(V& out, const V* digits, int count, long long wanted) {
  const V none = {};
  if (wanted <= 0) {
    out = ~none;
    return;
  }
  V greater = none, equal = ~none;
  for (int j = count - 1; j >= 0; --j) {
    if ((wanted >> j) & 1) {
      equal &= digits[j];
    } else {
      greater |= equal & digits[j];
      equal &= ~digits[j];
    }
  }
  out = greater | equal;
}

template <typename V>
TARVO_INLINE bool AnySet(const V& v) {
  std::uint64_t words[sizeof(V) / 8];
  std::memcpy(words, &v, sizeof v);
  std::uint64_t any = 0;
  for (std::uint64_t w : words) any |= w;
  return any != 0;
}

// ones + the match bits of two pixels = 2 twos + ones.
template <typename V, int K, bool kCopies>
TARVO_INLINE void AddTwo(V& twos, V& ones, const std::uint8_t* base, const PlaneInput* in) {
  V a, b;
  Matching<V, K, kCopies>(a, base, in);
  Matching<V, K, kCopies>(b, base, in + K);
  Csa(twos, ones, ones, a, b);
}

// twos, ones + the match bits of four pixels = 4 fours + 2 twos + ones.
template <typename V, int K, bool kCopies>
TARVO_INLINE void AddFour(V& fours, V& twos, V& ones, const std::uint8_t* base, const PlaneInput* in) {
  V twosA, twosB;
  AddTwo<V, K, kCopies>(twosA, ones, base, in);
  AddTwo<V, K, kCopies>(twosB, ones, base, in + 2 * K);
  Csa(fours, twos, twos, twosA, twosB);
}

// Eight pixels in the same way, into fours, twos and ones; the carry out comes back in `eights`.
template <typename V, int K, bool kCopies>
TARVO_INLINE void AddEight(V& eights, V& fours, V& twos, V& ones, const std::uint8_t* base, const PlaneInput* in) {
  V foursA, foursB;
  AddFour<V, K, kCopies>(foursA, twos, ones, base, in);
  AddFour<V, K, kCopies>(foursB, twos, ones, base, in + 4 * K);
  Csa(eights, fours, fours, foursA, foursB);
}

// Adds the match bits of 16 pixels to the counts' lowest four digits; the carry out of them, worth
// 16, comes back in `sixteens`.
template <typename V, int K, bool kCopies>
TARVO_INLINE void AddSixteen(V& ones, V& twos, V& fours, V& eights, V& sixteens, const std::uint8_t* base,
                             const PlaneInput* in) {
  V eightsA, eightsB;
  AddEight<V, K, kCopies>(eightsA, fours, twos, ones, base, in);
  AddEight<V, K, kCopies>(eightsB, fours, twos, ones, base, in + 8 * K);
  Csa(sixteens, eights, eights, eightsA, eightsB);
}

// The places of a group that match, as G bits in `found`; false when none does. `valid` marks the
// places to consider. `inputs` holds the pixels in comparing order, K inputs each; `required`
// matches are needed.
template <typename V, int K, bool kCopies>
TARVO_INLINE bool PlaneGroup(const std::uint8_t* base, const std::vector<PlaneInput>& inputs, int digitCount,
                             int required, const V& valid, std::uint64_t* found) {
  const V none = {};
  V digits[kMaxDigits];  // the lowest five are kept apart while the tree works on them
  for (int j = 0; j < digitCount; ++j) digits[j] = none;
  V ones = none, twos = none, fours = none, eights = none, sixteens = none;
  const int n = static_cast<int>(inputs.size()) / K;
  const PlaneInput* in = inputs.data();
  V alive = valid;
  int i = 0;
  // Blocks of 32 pixels while the counts have room for the tree's five digits.
  if (digitCount > 5) {
    for (int block = 0; i + 32 <= n; i += 32, ++block) {
      V sixteensA, sixteensB, carry;
      AddSixteen<V, K, kCopies>(ones, twos, fours, eights, sixteensA, base, in + i * K);
      AddSixteen<V, K, kCopies>(ones, twos, fours, eights, sixteensB, base, in + (i + 16) * K);
      Csa(carry, sixteens, sixteens, sixteensA, sixteensB);
      for (int j = 5; j < digitCount; ++j) {
        const V next = digits[j] & carry;
        digits[j] ^= carry;
        carry = next;
      }
      if (block % 2 == 1) {  // give up when no place can still reach the count
        digits[0] = ones, digits[1] = twos, digits[2] = fours, digits[3] = eights, digits[4] = sixteens;
        AtLeast(alive, digits, digitCount, static_cast<long long>(required) - (n - i - 32));
        alive &= valid;
        if (!AnySet(alive)) return false;
      }
    }
    digits[0] = ones, digits[1] = twos, digits[2] = fours, digits[3] = eights, digits[4] = sixteens;
  }
  for (; i < n; ++i) {  // the rest one by one
    V carry;
    Matching<V, K, kCopies>(carry, base, in + i * K);
    for (int j = 0; j < digitCount; ++j) {
      const V next = digits[j] & carry;
      digits[j] ^= carry;
      carry = next;
    }
  }
  AtLeast(alive, digits, digitCount, required);
  alive &= valid;
  std::memcpy(found, &alive, sizeof alive);
  return AnySet(alive);
}

// One group for each kind of planes and vectors: K inputs a pixel, shifted copies or not (colour
// planes only: channel planes are too many to copy).
using GroupFunction = bool (*)(const std::uint8_t* base, const std::vector<PlaneInput>& inputs, int digitCount,
                               int required, const std::uint64_t* valid, std::uint64_t* found);

template <int K, bool kCopies>
bool PlaneGroupSse2(const std::uint8_t* base, const std::vector<PlaneInput>& inputs, int digitCount, int required,
                    const std::uint64_t* valid, std::uint64_t* found) {
  Lanes2 lanes;
  std::memcpy(&lanes, valid, sizeof lanes);
  return PlaneGroup<Lanes2, K, kCopies>(base, inputs, digitCount, required, lanes, found);
}

template <int K, bool kCopies>
TARVO_AVX2 bool PlaneGroupAvx2(const std::uint8_t* base, const std::vector<PlaneInput>& inputs, int digitCount,
                               int required, const std::uint64_t* valid, std::uint64_t* found) {
  Lanes4 lanes;
  std::memcpy(&lanes, valid, sizeof lanes);
  return PlaneGroup<Lanes4, K, kCopies>(base, inputs, digitCount, required, lanes, found);
}

GroupFunction ChooseGroup(bool avx2, int windows, bool copies) {
  if (avx2) {
    if (windows == 3) return PlaneGroupAvx2<3, false>;
    return copies ? PlaneGroupAvx2<1, true> : PlaneGroupAvx2<1, false>;
  }
  if (windows == 3) return PlaneGroupSse2<3, false>;
  return copies ? PlaneGroupSse2<1, true> : PlaneGroupSse2<1, false>;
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

// What a plane holds: the screen pixels within `delta` (a pixel-shaped word, as DeltaWord) of `want`.
struct PlaneRule {
  std::uint32_t want;
  std::uint32_t delta;
};

// The planes for a picture, and which of them each counted pixel needs (`windows` each, in the
// pixels' order).
struct PlaneLayout {
  std::vector<PlaneRule> rules;
  int windows = 0;
  std::vector<int> planeOf;
};

constexpr int kChannelShift[3] = {16, 8, 0};  // red, green, blue

// Colour planes when the picture has few colours, else channel planes when its channels have few
// values; false when neither fits.
bool LayOut(const std::vector<CountedPixel>& pixels, Delta delta, PlaneLayout& layout) {
  std::vector<std::uint32_t> colours;
  colours.reserve(pixels.size());
  for (const CountedPixel& p : pixels) colours.push_back(p.colour);
  std::sort(colours.begin(), colours.end());
  colours.erase(std::unique(colours.begin(), colours.end()), colours.end());
  if (static_cast<int>(colours.size()) <= kMaxPlaneColours) {
    layout.windows = 1;
    for (std::uint32_t c : colours) layout.rules.push_back({c, DeltaWord(delta)});
    for (const CountedPixel& p : pixels) {
      layout.planeOf.push_back(
          static_cast<int>(std::lower_bound(colours.begin(), colours.end(), p.colour) - colours.begin()));
    }
    return true;
  }
  const int deltas[3] = {delta.r, delta.g, delta.b};
  std::vector<int> plane(3 * 256, -1);  // per channel and value
  for (const CountedPixel& p : pixels) {
    for (int ch = 0; ch < 3; ++ch) {
      const std::uint32_t value = (p.colour >> kChannelShift[ch]) & 0xFF;
      int& index = plane[ch * 256 + value];
      if (index >= 0) continue;
      if (static_cast<int>(layout.rules.size()) == kMaxChannelPlanes) return false;
      index = static_cast<int>(layout.rules.size());
      const std::uint32_t others = ~(0xFFu << kChannelShift[ch]);  // every other byte's delta is 255
      layout.rules.push_back({value << kChannelShift[ch],
                              others | static_cast<std::uint32_t>(deltas[ch]) << kChannelShift[ch]});
    }
  }
  layout.windows = 3;
  for (const CountedPixel& p : pixels) {
    for (int ch = 0; ch < 3; ++ch) layout.planeOf.push_back(plane[ch * 256 + ((p.colour >> kChannelShift[ch]) & 0xFF)]);
  }
  return true;
}

class PlanePlaces final : public Places {
 public:
  // Bytes of a plane (a copy) of the screen.
  static long long PlaneBytes(const ImageView& screen) { return static_cast<long long>(RowBytes(screen)) * screen.height; }

  PlanePlaces(const Search& search, PlaneLayout layout, bool avx2)
      : layout_(std::move(layout)), group_(avx2 ? 256 : 128), width_(search.screen.width),
        height_(search.screen.height), rowBytes_(RowBytes(search.screen)),
        planeBytes_(rowBytes_ * search.screen.height), required_(search.required) {
    const long long planes = static_cast<long long>(layout_.rules.size());
    const bool copied = layout_.windows == 1 && planes <= kMaxPlanesCopied && planes * 8 * planeBytes_ <= kPlanesBudget;
    copies_ = copied ? 8 : 1;
    groupFunction_ = ChooseGroup(avx2, layout_.windows, copies_ == 8);
    BuildPlanes(search);
    BuildInputs(search);
  }

  int First(int y, int x0, int x1) const override {
    const std::uint8_t* row = Planes() + static_cast<std::size_t>(y) * rowBytes_;
    for (int x = x0; x < x1; x += group_) {  // x0 is a multiple of 8
      std::uint64_t valid[4] = {0, 0, 0, 0}, found[4] = {0, 0, 0, 0};
      const int places = std::min(group_, x1 - x);
      for (int k = 0; k < places / 64; ++k) valid[k] = ~std::uint64_t{0};
      if (places % 64 != 0) valid[places / 64] = (std::uint64_t{1} << (places % 64)) - 1;
      const std::uint8_t* base = row + x / 8;
      if (!groupFunction_(base, inputs_, digits_, required_, valid, found)) continue;
      for (int k = 0; k < 4; ++k) {
        if (found[k] != 0) return x + 64 * k + __builtin_ctzll(found[k]);
      }
    }
    return -1;
  }

 private:
  void BuildPlanes(const Search& search) {
    const int planes = static_cast<int>(layout_.rules.size());
    planes_.assign(kLead + static_cast<std::size_t>(planeBytes_) * planes * copies_, 0);
    ForRowRanges(*search.workers, height_, static_cast<long long>(width_) * height_ * planes, [&](int firstRow, int endRow) {
      for (int y = firstRow; y < endRow; ++y) {
        const std::uint32_t* pixels = search.screen.Row(y);
        std::uint8_t* row = Planes() + static_cast<std::size_t>(y) * rowBytes_;
        int x = 0;
        for (; x + 8 <= width_; x += 8) {
          const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + x));
          const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + x + 4));
          for (int p = 0; p < planes; ++p) {
            const __m128i want = _mm_set1_epi32(static_cast<int>(layout_.rules[p].want));
            const __m128i delta = _mm_set1_epi32(static_cast<int>(layout_.rules[p].delta));
            row[static_cast<std::size_t>(p) * copies_ * planeBytes_ + x / 8] =
                static_cast<std::uint8_t>(WithinSse2(a, want, delta) | WithinSse2(b, want, delta) << 4);
          }
        }
        for (; x < width_; ++x) {
          for (int p = 0; p < planes; ++p) {
            if (Within(pixels[x], layout_.rules[p])) {
              row[static_cast<std::size_t>(p) * copies_ * planeBytes_ + x / 8] |= static_cast<std::uint8_t>(1 << (x % 8));
            }
          }
        }
        if (copies_ == 8) {
          for (int p = 0; p < planes; ++p) ShiftedCopies(row + static_cast<std::size_t>(p) * 8 * planeBytes_);
        }
      }
    });
  }

  // The share of the screen's pixels set in plane p.
  double Share(int p) const {
    const std::uint8_t* plane = Planes() + static_cast<std::size_t>(p) * copies_ * planeBytes_;
    long long set = 0;
    for (int at = 0; at + 8 <= planeBytes_; at += 8) {
      std::uint64_t word;
      std::memcpy(&word, plane + at, 8);
      set += __builtin_popcountll(word);
    }
    return static_cast<double>(set) / (static_cast<double>(width_) * height_);
  }

  // Copies 1 to 7 of a plane row, each shifted by as many bits: bit x of copy s is bit x + s.
  void ShiftedCopies(std::uint8_t* row) const {
    const int words = rowBytes_ / 8;
    for (int shift = 1; shift < 8; ++shift) {
      std::uint8_t* copy = row + static_cast<std::size_t>(shift) * planeBytes_;
      for (int k = 0; k < words; ++k) {
        std::uint64_t word, next = 0;
        std::memcpy(&word, row + 8 * k, 8);
        if (k + 1 < words) std::memcpy(&next, row + 8 * k + 8, 8);
        word = (word >> shift) | (next << (64 - shift));
        std::memcpy(copy + 8 * k, &word, 8);
      }
    }
  }

  static bool Within(std::uint32_t pixel, const PlaneRule& rule) {
    for (int shift = 0; shift < 32; shift += 8) {
      const int have = (pixel >> shift) & 0xFF, want = (rule.want >> shift) & 0xFF, delta = (rule.delta >> shift) & 0xFF;
      if (have - want > delta || want - have > delta) return false;
    }
    return true;
  }

  // The counted pixels' inputs, the pixels least likely to match first (each plane's share of set
  // bits on the screen says how likely), so that places fail early; among equals, row by row with
  // the rows in spread order.
  void BuildInputs(const Search& search) {
    const std::vector<CountedPixel>& pixels = *search.pixels;
    std::vector<double> share(layout_.rules.size());
    for (std::size_t p = 0; p < share.size(); ++p) share[p] = Share(static_cast<int>(p));
    std::vector<int> rank(search.pictureHeight);  // of each row in spread order
    const std::vector<int> spread = SpreadRows(search.pictureHeight);
    for (std::size_t k = 0; k < spread.size(); ++k) rank[spread[k]] = static_cast<int>(k);
    struct Entry {
      double likely;
      int rank;
      int x;
      int index;
    };
    std::vector<Entry> order;
    order.reserve(pixels.size());
    for (std::size_t i = 0; i < pixels.size(); ++i) {
      double likely = 1;
      for (int k = 0; k < layout_.windows; ++k) likely *= share[layout_.planeOf[i * layout_.windows + k]];
      order.push_back({likely, rank[pixels[i].y], pixels[i].x, static_cast<int>(i)});
    }
    std::sort(order.begin(), order.end(), [](const Entry& a, const Entry& b) {
      if (a.likely != b.likely) return a.likely < b.likely;
      return a.rank != b.rank ? a.rank < b.rank : a.x < b.x;
    });
    for (const Entry& e : order) {
      const int x = pixels[e.index].x, r = pixels[e.index].y;
      for (int k = 0; k < layout_.windows; ++k) {
        const int plane = layout_.planeOf[e.index * layout_.windows + k];
        if (copies_ == 8) {
          inputs_.push_back(((plane * 8 + x % 8) * planeBytes_ + r * rowBytes_ + x / 8) * 8);
        } else {
          inputs_.push_back((plane * planeBytes_ + r * rowBytes_ + x / 8) * 8 + x % 8);
        }
      }
    }
    while (digits_ < kMaxDigits - 1 && (1LL << digits_) <= static_cast<long long>(pixels.size())) ++digits_;
  }

  // Shifted copies of the planes are made for a few colour planes (for more, the copies that a group
  // reads no longer stay in the processor's caches, and shifting is faster), within the memory
  // budget. Channel planes are at least ten (more than 32 colours), so they are never copied.
  static constexpr long long kMaxPlanesCopied = 4;

  // Whole 64-bit words, with room for a group's reads past the last column.
  static int RowBytes(const ImageView& screen) { return ((screen.width + 7) / 8 + 48 + 7) / 8 * 8; }

  PlaneLayout layout_;
  int group_;
  int width_;
  int height_;
  int rowBytes_;
  int planeBytes_;
  int required_;
  int copies_ = 1;  // of each plane: 8 (shifted by 0 to 7 bits) or 1
  GroupFunction groupFunction_ = nullptr;
  // Plane p, copy s, row y at Planes() + ((p * copies_ + s) * height_ + y) * rowBytes_, after kLead
  // bytes that the shifting reads (one byte before a place's first).
  static constexpr std::size_t kLead = 8;
  std::uint8_t* Planes() { return planes_.data() + kLead; }
  const std::uint8_t* Planes() const { return planes_.data() + kLead; }
  std::vector<std::uint8_t> planes_;
  std::vector<PlaneInput> inputs_;
  int digits_ = 1;  // of a count: the counts reach the number of counted pixels
};
#endif

}  // namespace

std::unique_ptr<Places> ByPlanes(const Search& search, Vectors vectors, long long maxPlanes) {
#if TARVO_PLACES_VECTORS
  PlaneLayout layout;
  if (!LayOut(*search.pixels, search.delta, layout) || static_cast<long long>(layout.rules.size()) > maxPlanes ||
      static_cast<long long>(layout.rules.size()) * PlanePlaces::PlaneBytes(search.screen) > kPlanesBudget) {
    return nullptr;
  }
  return std::make_unique<PlanePlaces>(search, std::move(layout), UseAvx2(vectors));
#else
  (void)search;
  (void)vectors;
  (void)maxPlanes;
  return nullptr;
#endif
}

}  // namespace match::places