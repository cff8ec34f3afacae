#include "components/skin/skin_format.h"

#include <cstring>

namespace skin {
namespace {

constexpr char kMagic[] = ".SHE";
constexpr size_t kMagicLength = sizeof kMagic - 1;

// A colour value "#RRGGBB" in [begin, end).
bool ParseColor(const char* begin, const char* end, uint32_t& color) {
  if (end - begin != 7 || *begin != '#') return false;
  uint32_t rgb = 0;
  for (const char* c = begin + 1; c != end; ++c) {
    uint32_t digit;
    if (*c >= '0' && *c <= '9') {
      digit = *c - '0';
    } else if (*c >= 'a' && *c <= 'f') {
      digit = *c - 'a' + 10;
    } else if (*c >= 'A' && *c <= 'F') {
      digit = *c - 'A' + 10;
    } else {
      return false;
    }
    rgb = rgb * 16 + digit;
  }
  color = rgb;
  return true;
}

bool KeyIs(const char* begin, const char* end, const char* key) {
  const size_t length = std::strlen(key);
  return static_cast<size_t>(end - begin) == length && std::memcmp(begin, key, length) == 0;
}

}  // namespace

// Works on raw bytes so that the library carries no string machinery.
bool ParseSkin(const void* bytes, size_t length, SkinColors& colors) {
  if (!bytes || length < kMagicLength || std::memcmp(bytes, kMagic, kMagicLength) != 0) return false;
  const char* const end = static_cast<const char*>(bytes) + length;
  bool haveFace = false;
  bool haveText = false;
  SkinColors parsed;
  for (const char* line = static_cast<const char*>(bytes) + kMagicLength; line < end;) {
    const char* lineEnd = static_cast<const char*>(std::memchr(line, '\n', end - line));
    if (!lineEnd) lineEnd = end;
    const char* valueEnd = lineEnd > line && lineEnd[-1] == '\r' ? lineEnd - 1 : lineEnd;
    const char* equals = static_cast<const char*>(std::memchr(line, '=', valueEnd - line));
    if (equals) {
      if (KeyIs(line, equals, "face")) haveFace = ParseColor(equals + 1, valueEnd, parsed.face);
      if (KeyIs(line, equals, "text")) haveText = ParseColor(equals + 1, valueEnd, parsed.text);
    }
    line = lineEnd + 1;
  }
  if (!haveFace || !haveText) return false;
  colors = parsed;
  return true;
}

}  // namespace skin
