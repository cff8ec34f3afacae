// Vector instructions for the picture search (internal): SSE2 in every build (the 32-bit Windows
// build is compiled for it), AVX2 in functions of their own (TARVO_AVX2), chosen at run time. A
// pixel is compared in its three colour bytes: the absolute difference of each (two saturated
// subtractions) less the delta, saturated, is zero for a match; the top byte's delta is 255, so it
// never counts.
#pragma once

#include <cstdint>

#include "image.h"
#include "picture_places.h"

#if defined(__SSE2__)
#include <immintrin.h>
#define TARVO_PLACES_VECTORS 1
// GCC's generic tuning splits unaligned 32-byte loads in two, which the planes' loads are.
#if defined(__clang__)
#define TARVO_AVX2 __attribute__((target("avx2,popcnt")))
#else
#define TARVO_AVX2 __attribute__((target("avx2,popcnt,tune=haswell")))
#endif
#else
#define TARVO_PLACES_VECTORS 0
#endif

namespace match::places {

inline bool Accepts(std::uint32_t screen, std::uint32_t wanted, Delta delta) {
  const int dr = Red(screen) - Red(wanted);
  const int dg = Green(screen) - Green(wanted);
  const int db = Blue(screen) - Blue(wanted);
  return dr <= delta.r && dr >= -delta.r && dg <= delta.g && dg >= -delta.g && db <= delta.b &&
         db >= -delta.b;
}

// The delta as a pixel-shaped word: a byte per channel, 255 in the top byte.
inline std::uint32_t DeltaWord(Delta d) {
  return 0xFF000000u | static_cast<std::uint32_t>(d.r) << 16 | static_cast<std::uint32_t>(d.g) << 8 |
         static_cast<std::uint32_t>(d.b);
}

inline bool UseAvx2(Vectors vectors) {
#if TARVO_PLACES_VECTORS
  if (vectors != Vectors::kBest) return false;
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
#else
  (void)vectors;
  return false;
#endif
}

}  // namespace match::places
