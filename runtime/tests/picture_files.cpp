/*
 * Builds picture and cursor files in memory, each filled with one colour, and returns their bytes
 * as strings. JPEG goes through libjpeg's memory destination and PNG through libpng's simplified
 * write API. The BMP files are assembled by hand: BmpHeader fills an uncompressed info header, and
 * BmpFile joins the file header, info header, palette and pixels. Cursor32 hand-builds a one-entry
 * cursor directory around an 8-bit image followed by its mask, and Append copies raw bytes for
 * every hand-made part.
 */
#include "runtime/tests/picture_files.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include <jpeglib.h>
#include <png.h>

namespace picture_files {
namespace {

template <typename T>
void Append(std::string& bytes, const T& value) {
  // Copies the value's bytes exactly as they lie in memory, so the fields come out little-endian
  // with no conversion.
  bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
}

std::string BmpFile(const BITMAPINFOHEADER& header, const std::string& palette, const std::string& pixels) {
  BITMAPFILEHEADER file = {};
  // Written little-endian, this is the BMP signature "BM".
  file.bfType = 0x4D42;
  // Pixels start right after the headers and palette: for Bmp8, 14 + 40 + 8 = 62.
  file.bfOffBits = static_cast<DWORD>(sizeof file + sizeof header + palette.size());
  file.bfSize = static_cast<DWORD>(file.bfOffBits + pixels.size());
  std::string bytes;
  Append(bytes, file);
  Append(bytes, header);
  return bytes + palette + pixels;
}

BITMAPINFOHEADER BmpHeader(int width, int height, int bits) {
  BITMAPINFOHEADER header = {};
  header.biSize = sizeof header;
  header.biWidth = width;
  // A positive height stores rows bottom-up, but with a single colour the row order does not
  // matter.
  header.biHeight = height;
  header.biPlanes = 1;
  header.biBitCount = static_cast<WORD>(bits);
  header.biCompression = BI_RGB;
  return header;
}

}  // namespace

std::string Jpeg(int width, int height, COLORREF colour) {
  jpeg_compress_struct info;
  jpeg_error_mgr error;
  info.err = jpeg_std_error(&error);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // libjpeg allocates and grows the buffer itself and sets size at jpeg_finish_compress, so the
  // bytes are copied out before the buffer is freed.
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 95, TRUE);
  jpeg_start_compress(&info, TRUE);
  // One row serves every scanline because all pixels are the same.
  std::vector<unsigned char> row(static_cast<size_t>(width) * 3);
  for (int x = 0; x < width; ++x) {
    row[x * 3] = GetRValue(colour);
    row[x * 3 + 1] = GetGValue(colour);
    row[x * 3 + 2] = GetBValue(colour);
  }
  while (info.next_scanline < info.image_height) {
    JSAMPROW line = row.data();
    jpeg_write_scanlines(&info, &line, 1);
  }
  jpeg_finish_compress(&info);
  std::string bytes(reinterpret_cast<char*>(buffer), size);
  jpeg_destroy_compress(&info);
  free(buffer);
  return bytes;
}

std::string Png(int width, int height, COLORREF colour) {
  png_image image = {};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGBA;
  std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 4);
  for (size_t i = 0; i < pixels.size(); i += 4) {
    pixels[i] = GetRValue(colour);
    pixels[i + 1] = GetGValue(colour);
    pixels[i + 2] = GetBValue(colour);
    pixels[i + 3] = 255;
  }
  png_alloc_size_t size = 0;
  // A null buffer only measures the needed size; the second call writes into a string of that
  // size, and resize trims it to what was actually written.
  png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr);
  std::string bytes(size, '\0');
  png_image_write_to_memory(&image, &bytes[0], &size, 0, pixels.data(), 0, nullptr);
  bytes.resize(size);
  return bytes;
}

std::string Bmp24(int width, int height, COLORREF colour) {
  // Rows are padded to 4 bytes: width 5 gives 15 bytes, rounded up to 16.
  size_t stride = ((static_cast<size_t>(width) * 3 + 3) / 4) * 4;
  std::string pixels(stride * height, '\0');
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // BMP pixels are stored blue, green, red.
      char* pixel = &pixels[y * stride + x * 3];
      pixel[0] = static_cast<char>(GetBValue(colour));
      pixel[1] = static_cast<char>(GetGValue(colour));
      pixel[2] = static_cast<char>(GetRValue(colour));
    }
  }
  return BmpFile(BmpHeader(width, height, 24), "", pixels);
}

std::string Bmp8(int width, int height, COLORREF colour) {
  BITMAPINFOHEADER header = BmpHeader(width, height, 8);
  // Two palette entries; every pixel byte is 1, so each pixel picks the colour and entry 0 goes
  // unused.
  header.biClrUsed = 2;
  std::string palette;
  Append(palette, RGBQUAD{0, 0, 0, 0});
  Append(palette, RGBQUAD{GetBValue(colour), GetGValue(colour), GetRValue(colour), 0});
  size_t stride = ((static_cast<size_t>(width) + 3) / 4) * 4;
  return BmpFile(header, palette, std::string(stride * height, '\1'));
}

std::string Cursor32(COLORREF colour, int hotspotX, int hotspotY) {
  const int size = 32;
  // A cursor's info header counts the colour rows and mask rows together.
  BITMAPINFOHEADER header = BmpHeader(size, size * 2, 8);  // colour and mask rows
  std::string image;
  Append(image, header);
  for (int i = 0; i < 256; ++i) {
    RGBQUAD entry = {0, 0, 0, 0};
    if (i == 1) entry = {GetBValue(colour), GetGValue(colour), GetRValue(colour), 0};
    Append(image, entry);
  }
  // The cross is four pixels thick, rows and columns 14 to 17 of 32.
  auto onCross = [](int x, int y) { return (x >= 14 && x <= 17) || (y >= 14 && y <= 17); };
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) image.push_back(onCross(x, y) ? '\1' : '\0');
  }
  for (int y = 0; y < size; ++y) {  // AND mask: 1 = transparent
    for (int byte = 0; byte < 4; ++byte) {
      unsigned char bits = 0;
      for (int bit = 0; bit < 8; ++bit) {
        // Bits run most significant first: x = 14 is byte 1, bit 6, giving 0x02; cross pixels keep
        // 0 so they show.
        if (!onCross(byte * 8 + bit, y)) bits |= static_cast<unsigned char>(0x80 >> bit);
      }
      image.push_back(static_cast<char>(bits));
    }
  }
  std::string file;
  // Directory header: reserved 0, type 2 for a cursor, one entry.
  Append(file, WORD{0});
  Append(file, WORD{2});
  Append(file, WORD{1});
  file.push_back(static_cast<char>(size));
  file.push_back(static_cast<char>(size));
  file.push_back('\0');
  file.push_back('\0');
  // In a cursor entry, the hot spot takes the place of planes and bit count.
  Append(file, static_cast<WORD>(hotspotX));
  Append(file, static_cast<WORD>(hotspotY));
  Append(file, static_cast<DWORD>(image.size()));
  // The image begins after the 6-byte header and the 16-byte entry.
  Append(file, static_cast<DWORD>(6 + 16));
  return file + image;
}

}  // namespace picture_files
