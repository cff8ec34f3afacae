#include <cmath>

#include "image.h"

namespace match {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Six hex digits as three bytes; false for any other text.
bool ParseSixHex(std::string_view text, int (&bytes)[3]) {
  if (text.size() != 6) {
    return false;
  }
  for (int i = 0; i < 3; ++i) {
    const int high = HexDigit(text[2 * i]);
    const int low = HexDigit(text[2 * i + 1]);
    if (high < 0 || low < 0) {
      return false;
    }
    bytes[i] = high * 16 + low;
  }
  return true;
}

}  // namespace

bool ParseDelta(std::string_view text, Delta& out) {
  int bytes[3];
  if (!ParseSixHex(text, bytes)) {
    return false;
  }
  out = {bytes[0], bytes[1], bytes[2]};
  return true;
}

bool ParseColour(std::string_view text, ColourRange& out) {
  const std::string_view colourText = text.substr(0, 6);
  int bytes[3];
  if (!ParseSixHex(colourText, bytes)) {
    return false;
  }
  Delta delta;
  if (text.size() > 6 && (text[6] != '-' || !ParseDelta(text.substr(7), delta))) {
    return false;
  }
  out.colour = static_cast<std::uint32_t>(bytes[0] << 16 | bytes[1] << 8 | bytes[2]);
  out.delta = delta;
  return true;
}

int RequiredMatches(double similarity, int count) {
  if (!(similarity > 0)) {  // also NaN
    return 0;
  }
  if (similarity > 1) {
    similarity = 1;
  }
  const int required = static_cast<int>(std::ceil(similarity * count - 1e-9));
  return required > count ? count : required;
}

}  // namespace match
