// Picture and cursor files made in memory for tests, filled with one colour.
#pragma once

#include <windows.h>

#include <string>

namespace picture_files {

std::string Jpeg(int width, int height, COLORREF colour);
std::string Png(int width, int height, COLORREF colour);
std::string Bmp24(int width, int height, COLORREF colour);
std::string Bmp8(int width, int height, COLORREF colour);  // 8 bits per pixel with a palette
// A 32 × 32 cursor file at 8 bits per pixel: a cross of the colour through its middle on a
// transparent ground, with the hot spot given.
std::string Cursor32(COLORREF colour, int hotspotX, int hotspotY);

}  // namespace picture_files
