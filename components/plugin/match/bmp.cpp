#include "bmp.h"

#include <utility>

namespace match {
namespace {

std::uint32_t U16(const std::uint8_t* p) { return p[0] | (p[1] << 8); }
std::uint32_t U32(const std::uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiBitfields = 3;

// 32-bit bit-field pictures are read when their masks are the ordinary 8-bit red, green, blue.
bool HasPlainMasks(const std::uint8_t* info, std::uint32_t infoSize, const std::uint8_t* afterInfo,
                   const std::uint8_t* end) {
  const std::uint8_t* masks = infoSize >= 52 ? info + 40 : afterInfo;
  if (end - masks < 12) {
    return false;
  }
  return U32(masks) == 0x00FF0000 && U32(masks + 4) == 0x0000FF00 && U32(masks + 8) == 0x000000FF;
}

}  // namespace

bool ReadBmp(const std::uint8_t* data, std::size_t size, Image& out) {
  if (data == nullptr || size < kFileHeaderSize + 40 || data[0] != 'B' || data[1] != 'M') {
    return false;
  }
  const std::uint8_t* end = data + size;
  const std::uint8_t* info = data + kFileHeaderSize;
  const std::uint32_t infoSize = U32(info);
  if (infoSize < 40 || infoSize > size - kFileHeaderSize) {
    return false;
  }
  const std::int32_t width = static_cast<std::int32_t>(U32(info + 4));
  const std::int32_t rawHeight = static_cast<std::int32_t>(U32(info + 8));
  const std::uint32_t planes = U16(info + 12);
  const std::uint32_t bits = U16(info + 14);
  const std::uint32_t compression = U32(info + 16);
  if (planes != 1 || (bits != 24 && bits != 32)) {
    return false;
  }
  if (compression == kBiBitfields) {
    if (bits != 32 || !HasPlainMasks(info, infoSize, info + infoSize, end)) {
      return false;
    }
  } else if (compression != kBiRgb) {
    return false;
  }
  const bool topDown = rawHeight < 0;
  // The negation is safe: the side check below refuses INT32_MIN before it is used.
  if (width <= 0 || width > kMaxPictureSide || rawHeight == 0 || rawHeight < -kMaxPictureSide ||
      rawHeight > kMaxPictureSide) {
    return false;
  }
  const int height = topDown ? -rawHeight : rawHeight;
  const std::uint32_t offset = U32(data + 10);
  const std::size_t bytesPerPixel = bits / 8;
  const std::size_t stride = (static_cast<std::size_t>(width) * bytesPerPixel + 3) & ~std::size_t{3};
  if (offset < kFileHeaderSize + infoSize || offset > size || (size - offset) / stride < static_cast<std::size_t>(height)) {
    return false;
  }
  Image image;
  image.width = width;
  image.height = height;
  image.pixels.resize(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    const int fileRow = topDown ? y : height - 1 - y;
    const std::uint8_t* src = data + offset + stride * fileRow;
    std::uint32_t* dst = image.pixels.data() + static_cast<std::size_t>(y) * width;
    for (int x = 0; x < width; ++x, src += bytesPerPixel) {
      dst[x] = src[0] | (src[1] << 8) | (src[2] << 16);  // B, G, R in the file
    }
  }
  out = std::move(image);
  return true;
}

}  // namespace match
