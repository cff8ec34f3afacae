// How a plugin method's numeric result (an 8-byte real) becomes the method's result kind.
// Portable: no Windows header.
#pragma once

#include <cmath>
#include <cstdint>

// An int result: the number truncated toward zero to a 64-bit integer, of which the low 32 bits
// are the result. A number without a 64-bit integer value (infinite, not a number, beyond the
// 64-bit range) gives 0.
inline int ToIntResult(double number) {
  if (!std::isfinite(number)) return 0;
  const double whole = std::trunc(number);
  if (whole < -9223372036854775808.0 || whole >= 9223372036854775808.0) return 0;
  const auto value = static_cast<std::uint64_t>(static_cast<std::int64_t>(whole));
  return static_cast<int>(static_cast<std::uint32_t>(value));
}

// A float result: the number rounded to the nearest 32-bit float.
inline float ToFloatResult(double number) { return static_cast<float>(number); }
