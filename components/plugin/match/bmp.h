// Reads BMP files: uncompressed 24- and 32-bit pictures, bottom-up or top-down.
#pragma once

#include <cstddef>
#include <cstdint>

#include "image.h"

namespace match {

// Pictures larger than this on either side are refused (a search picture is small).
constexpr int kMaxPictureSide = 4096;

// Decodes a whole BMP file held in memory. False, with `out` untouched, for anything that is not a
// complete 24- or 32-bit uncompressed (or 32-bit bit-field with the usual masks) BMP no larger than
// kMaxPictureSide on either side.
bool ReadBmp(const std::uint8_t* data, std::size_t size, Image& out);

}  // namespace match
