// Decoding picture files: JPEG through libjpeg, PNG through libpng, BMP through GDI after its
// headers have been checked against the bytes, icon and cursor files through
// CreateIconFromResourceEx.
#include "runtime/picture.h"

#include <windows.h>

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include <jpeglib.h>
#include <png.h>

namespace rt::internal {
namespace {

constexpr long long kMostPixels = 1LL << 26;  // 64 million pixels: more is no picture of ours

// The product is taken in long long, so it cannot overflow. 8192 × 8192 = 2^26 passes, and 8192 ×
// 8193 fails. The bound also keeps a row stride of width × 4 within int.
bool SizeIsSane(long long width, long long height) {
  return width > 0 && height > 0 && width * height <= kMostPixels;
}

// A 32-bit top-down DIB section for `width` × `height` pixels.
HBITMAP CreateBgraBitmap(int width, int height, std::uint8_t** bits) {
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  // A negative height makes the section top-down, so row 0 is the top row. With 32 bits a pixel,
  // rows need no padding and the stride is width × 4.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* pixels = nullptr;
  // GDI allocates the pixels and hands back a pointer that the decoders write into directly. On
  // failure the handle is null, and each caller checks that.
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
  *bits = static_cast<std::uint8_t*>(pixels);
  return bitmap;
}

// AlphaBlend with AC_SRC_ALPHA expects colours already scaled by alpha. For example, channel 200
// with alpha 128 becomes 200 × 128 / 255 = 100.
void Premultiply(std::uint8_t* bits, size_t pixels) {
  for (size_t i = 0; i < pixels; ++i, bits += 4) {
    unsigned alpha = bits[3];
    for (int c = 0; c < 3; ++c) bits[c] = static_cast<std::uint8_t>(bits[c] * alpha / 255);
  }
}

// ---- JPEG

struct JpegError {
  // manager must stay the first member: libjpeg passes back the address of the manager as
  // info->err, and JpegFail casts that to JpegError.
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

// This replaces libjpeg's error exit. Control goes back to the setjmp in DecodeJpegInto instead of
// returning into the library.
void JpegFail(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1); }
// Warnings and messages are dropped, so a damaged file makes no output.
void JpegQuiet(j_common_ptr, int) {}
void JpegNoMessage(j_common_ptr) {}

// Only plain data lives across the jump.
bool DecodeJpegInto(const std::string& bytes, HBITMAP* bitmap, int* width, int* height) {
  jpeg_decompress_struct info;
  JpegError error;
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = JpegFail;
  error.manager.emit_message = JpegQuiet;
  error.manager.output_message = JpegNoMessage;
  *bitmap = nullptr;
  // setjmp returns 0 on the direct call and 1 when JpegFail jumps here. The bitmap is kept through
  // the out-pointer so that this cleanup can free one made before the failure.
  if (setjmp(error.jump)) {
    jpeg_destroy_decompress(&info);
    if (*bitmap != nullptr) DeleteObject(*bitmap);
    *bitmap = nullptr;
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&info, TRUE);
  // Oversized or zero-sized headers are refused before any pixel memory is asked for.
  if (!SizeIsSane(info.image_width, info.image_height)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  // Asking libjpeg for four-byte BGRA output makes each scanline match a row of the 32-bit
  // section.
  info.out_color_space = JCS_EXT_BGRA;
  jpeg_start_decompress(&info);
  std::uint8_t* bits = nullptr;
  *bitmap = CreateBgraBitmap(static_cast<int>(info.output_width), static_cast<int>(info.output_height), &bits);
  if (*bitmap == nullptr) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  size_t stride = static_cast<size_t>(info.output_width) * 4;
  // Each scanline is written straight into its own row of the section, at stride × scanline
  // number.
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = bits + stride * info.output_scanline;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  *width = static_cast<int>(info.output_width);
  *height = static_cast<int>(info.output_height);
  jpeg_destroy_decompress(&info);
  return true;
}

Picture DecodeJpeg(const std::string& bytes) {
  HBITMAP bitmap = nullptr;
  int width = 0, height = 0;
  if (!DecodeJpegInto(bytes, &bitmap, &width, &height)) return {};
  return Picture(bitmap, nullptr, width, height);
}

// ---- PNG

Picture DecodePng(const std::string& bytes) {
  png_image image = {};
  image.version = PNG_IMAGE_VERSION;
  // libpng's simplified API reads the header here. A non-PNG or damaged header returns zero before
  // any allocation.
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return {};
  if (!SizeIsSane(image.width, image.height)) {
    png_image_free(&image);
    return {};
  }
  // Output is BGRA with straight alpha. Premultiply converts it after the read.
  image.format = PNG_FORMAT_BGRA;
  std::uint8_t* bits = nullptr;
  HBITMAP bitmap = CreateBgraBitmap(static_cast<int>(image.width), static_cast<int>(image.height), &bits);
  if (bitmap == nullptr) {
    png_image_free(&image);
    return {};
  }
  // A row stride of width × 4 matches the section. A decoding failure frees both the libpng state
  // and the bitmap.
  if (!png_image_finish_read(&image, nullptr, bits, static_cast<png_int_32>(image.width * 4), nullptr)) {
    png_image_free(&image);
    DeleteObject(bitmap);
    return {};
  }
  Premultiply(bits, static_cast<size_t>(image.width) * image.height);
  return Picture(bitmap, nullptr, static_cast<int>(image.width), static_cast<int>(image.height));
}

// ---- BMP

template <typename T>
T ReadAt(const std::string& bytes, size_t offset) {
  // memcpy copies a possibly unaligned value. The caller must already know that offset plus
  // sizeof(T) lies within bytes.
  T value;
  std::memcpy(&value, bytes.data() + offset, sizeof value);
  return value;
}

// Every size and offset in the headers is checked against the byte count before GDI reads the
// pixels.
Picture DecodeBmp(const std::string& bytes) {
  constexpr size_t kFileHeader = sizeof(BITMAPFILEHEADER);
  if (bytes.size() < kFileHeader + sizeof(BITMAPINFOHEADER)) return {};
  auto file = ReadAt<BITMAPFILEHEADER>(bytes, 0);
  auto header = ReadAt<BITMAPINFOHEADER>(bytes, kFileHeader);
  if (header.biSize < sizeof(BITMAPINFOHEADER) || header.biSize > bytes.size() - kFileHeader) return {};
  // A negative biHeight marks a top-down file, and only its magnitude counts as the height.
  long long width = header.biWidth, height = header.biHeight < 0 ? -static_cast<long long>(header.biHeight)
                                                                 : header.biHeight;
  if (!SizeIsSane(width, height) || header.biPlanes != 1) return {};
  unsigned bitCount = header.biBitCount;
  if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32) return {};
  // When biClrUsed is 0, a palette bitmap has the full 2^bitCount entries: 256 for 8 bits, 16 for
  // 4 bits. Above 8 bits there is no palette.
  size_t paletteEntries = header.biClrUsed != 0 ? header.biClrUsed : (bitCount <= 8 ? (1u << bitCount) : 0);
  if (paletteEntries > 256) return {};
  // Three DWORD colour masks (12 bytes) follow a plain 40-byte header when BI_BITFIELDS is used.
  size_t masks = (header.biCompression == BI_BITFIELDS && header.biSize == sizeof(BITMAPINFOHEADER)) ? 12 : 0;
  size_t infoEnd = kFileHeader + header.biSize + masks + paletteEntries * sizeof(RGBQUAD);
  if (infoEnd > bytes.size() || file.bfOffBits < kFileHeader + header.biSize || file.bfOffBits >= bytes.size()) return {};
  size_t available = bytes.size() - file.bfOffBits;
  if (header.biCompression == BI_RGB || header.biCompression == BI_BITFIELDS) {
    // Source rows are padded to four bytes. For a 24-bit bitmap 3 pixels wide: ((3 × 24 + 31) /
    // 32) × 4 = 12 bytes per row.
    size_t stride = ((static_cast<size_t>(width) * bitCount + 31) / 32) * 4;
    if (stride * static_cast<size_t>(height) > available) return {};
  } else if (header.biCompression == BI_RLE8 || header.biCompression == BI_RLE4) {
    // RLE data must state its size, fit in the file, and be bottom-up.
    if (header.biSizeImage == 0 || header.biSizeImage > available || header.biHeight < 0) return {};
  } else {
    return {};
  }

  // A copy of the info with its palette, aligned for GDI.
  std::vector<std::uint8_t> info(bytes.begin() + kFileHeader, bytes.begin() + infoEnd);
  auto* bitmapInfo = reinterpret_cast<BITMAPINFO*>(info.data());
  std::uint8_t* bits = nullptr;
  HBITMAP bitmap = CreateBgraBitmap(static_cast<int>(width), static_cast<int>(height), &bits);
  if (bitmap == nullptr) return {};
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ previous = SelectObject(dc, bitmap);
  // GDI converts the source format, including palette, masks or RLE, into the 32-bit section. It
  // returns the number of lines set, and 0 on failure.
  int lines = SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(width), static_cast<DWORD>(height), 0, 0, 0,
                                static_cast<UINT>(height), bytes.data() + file.bfOffBits, bitmapInfo, DIB_RGB_COLORS);
  SelectObject(dc, previous);
  DeleteDC(dc);
  if (lines == 0) {
    DeleteObject(bitmap);
    return {};
  }
  // Pending GDI drawing is finished before the bits are touched directly.
  GdiFlush();
  // Every pixel is made opaque for the alpha blend in Draw, whatever the copy left in the fourth
  // byte.
  for (size_t i = 0; i < static_cast<size_t>(width * height); ++i) bits[i * 4 + 3] = 0xFF;
  return Picture(bitmap, nullptr, static_cast<int>(width), static_cast<int>(height));
}

// ---- Icon and cursor files

struct IconImage {
  // data points into the caller's file bytes, which must outlive the IconImage.
  const std::uint8_t* data;
  DWORD size;
  int width, height;
  WORD hotspotX, hotspotY;
  bool cursor;
};

// The first image of an icon (type 1) or cursor (type 2) file.
bool FirstIconImage(const std::string& bytes, IconImage* image) {
  // The 6-byte file header and one 16-byte directory entry must both be present.
  if (bytes.size() < 6 + 16) return false;
  WORD reserved = ReadAt<WORD>(bytes, 0), type = ReadAt<WORD>(bytes, 2), count = ReadAt<WORD>(bytes, 4);
  if (reserved != 0 || (type != 1 && type != 2) || count == 0) return false;
  const size_t entry = 6;
  // The first directory entry gives the width and height in one byte each, and 0 stands for 256.
  // Bytes 4 to 7 hold the hot spot in a cursor file.
  int width = static_cast<std::uint8_t>(bytes[entry]), height = static_cast<std::uint8_t>(bytes[entry + 1]);
  DWORD size = ReadAt<DWORD>(bytes, entry + 8), offset = ReadAt<DWORD>(bytes, entry + 12);
  // Written as a subtraction so that offset + size cannot overflow. For example, offset 22 with
  // size 40 needs at least 62 bytes.
  if (size < sizeof(BITMAPINFOHEADER) || offset > bytes.size() || size > bytes.size() - offset) return false;
  *image = {reinterpret_cast<const std::uint8_t*>(bytes.data()) + offset, size, width == 0 ? 256 : width,
            height == 0 ? 256 : height, ReadAt<WORD>(bytes, entry + 4), ReadAt<WORD>(bytes, entry + 6), type == 2};
  return true;
}

Picture DecodeIconFile(const std::string& bytes) {
  IconImage image;
  if (!FirstIconImage(bytes, &image)) return {};
  // TRUE asks for an icon. The picture keeps the entry's size in pixels, and Draw scales it to the
  // target.
  HICON icon = CreateIconFromResourceEx(const_cast<PBYTE>(image.data), image.size, TRUE, 0x00030000, image.width,
                                        image.height, LR_DEFAULTCOLOR);
  if (icon == nullptr) return {};
  return Picture(nullptr, icon, image.width, image.height);
}

// The length is passed explicitly because the icon and cursor signatures contain NUL bytes.
bool StartsWith(const std::string& bytes, const char* prefix, size_t length) {
  return bytes.size() >= length && std::memcmp(bytes.data(), prefix, length) == 0;
}

}  // namespace

// Reset frees this picture's handles first, so the swaps leave other holding nulls, and other
// counts as empty afterwards. The move constructor relies on this starting from null members.
Picture& Picture::operator=(Picture&& other) noexcept {
  if (this != &other) {
    Reset();
    std::swap(bitmap_, other.bitmap_);
    std::swap(icon_, other.icon_);
    width_ = other.width_;
    height_ = other.height_;
  }
  return *this;
}

void Picture::Reset() {
  if (bitmap_ != nullptr) DeleteObject(bitmap_);
  if (icon_ != nullptr) DestroyIcon(icon_);
  bitmap_ = nullptr;
  icon_ = nullptr;
  width_ = height_ = 0;
}

// An icon is drawn scaled by DrawIconEx. A bitmap is alpha-blended from its full width_ × height_
// onto the target rectangle. An empty picture draws nothing.
void Picture::Draw(HDC dc, const RECT& target) const {
  int width = target.right - target.left, height = target.bottom - target.top;
  if (icon_ != nullptr) {
    DrawIconEx(dc, target.left, target.top, icon_, width, height, 0, nullptr, DI_NORMAL);
    return;
  }
  if (bitmap_ == nullptr) return;
  HDC source = CreateCompatibleDC(dc);
  HGDIOBJ previous = SelectObject(source, bitmap_);
  BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  AlphaBlend(dc, target.left, target.top, width, height, source, 0, 0, width_, height_, blend);
  SelectObject(source, previous);
  DeleteDC(source);
}

// Only the leading bytes decide the decoder. Anything unrecognised, including empty input, gives
// an empty Picture.
Picture DecodePicture(const std::string& bytes) {
  if (StartsWith(bytes, "\xFF\xD8\xFF", 3)) return DecodeJpeg(bytes);
  if (StartsWith(bytes, "\x89PNG\r\n\x1A\n", 8)) return DecodePng(bytes);
  if (StartsWith(bytes, "BM", 2)) return DecodeBmp(bytes);
  if (StartsWith(bytes, "\0\0\1\0", 4) || StartsWith(bytes, "\0\0\2\0", 4)) return DecodeIconFile(bytes);
  return {};
}

HCURSOR CreateCursorFromFileBytes(const std::string& bytes) {
  IconImage image;
  if (!FirstIconImage(bytes, &image)) return nullptr;
  // A cursor resource is the image with its hot spot in front.
  std::vector<std::uint8_t> resource(4 + image.size);
  // Cursor files supply their own hot spot. An icon file gets the centre, so a 32 × 32 icon gives
  // (16, 16).
  WORD hotspot[2] = {image.cursor ? image.hotspotX : static_cast<WORD>(image.width / 2),
                     image.cursor ? image.hotspotY : static_cast<WORD>(image.height / 2)};
  std::memcpy(resource.data(), hotspot, 4);
  std::memcpy(resource.data() + 4, image.data, image.size);
  // FALSE makes a cursor, and the caller owns the returned handle.
  return reinterpret_cast<HCURSOR>(CreateIconFromResourceEx(resource.data(), static_cast<DWORD>(resource.size()), FALSE,
                                                            0x00030000, image.width, image.height, LR_DEFAULTCOLOR));
}

}  // namespace rt::internal
