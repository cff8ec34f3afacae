/*
 * Text helpers that read GBK-encoded byte strings one character at a time. HalfWidthAt steps over
 * one- or two-byte characters and maps full-width spaces, signs and digits to their ASCII forms.
 * ToInteger and TrimTrailingSpaces rely on it, and SplitText steps the same way, so a delimiter
 * byte inside a double-byte character is never matched.
 */
#include "runtime/text.h"

#include <climits>

namespace rt {
namespace {

// GBK full-width forms: U+3000 (space) is A1 A1; U+FF0B..U+FF19 ('＋' to '９') are A3 AB..A3 B9.
constexpr unsigned char kFullWidthSpace = 0xA1;
constexpr unsigned char kFullWidthAsciiLead = 0xA3;

// Reads one character at text[i] and gives its half-width ASCII form, or 0 for any other
// character; `width` receives the character's length in bytes.
char HalfWidthAt(std::string_view text, size_t i, size_t& width) {
  const auto c = static_cast<unsigned char>(text[i]);
  // A lead byte in the last position has no second byte, so it counts as one byte and maps to 0.
  if (!IsGbkLeadByte(c) || i + 1 >= text.size()) {
    width = 1;
    return c < 0x80 ? static_cast<char>(c) : 0;
  }
  width = 2;
  const auto second = static_cast<unsigned char>(text[i + 1]);
  if (c == kFullWidthSpace && second == 0xA1) return ' ';
  // For example A3 B2 gives 0xB2 - 0x80 = 0x32, the digit '2'.
  if (c == kFullWidthAsciiLead && second >= 0xA1 && second <= 0xFE) return static_cast<char>(second - 0x80);
  return 0;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

}  // namespace

int ToInteger(std::string_view text) {
  size_t i = 0, width = 0;
  char c = 0;
  while (i < text.size() && IsSpace(c = HalfWidthAt(text, i, width))) i += width;
  // Only blanks, or empty text, give 0.
  if (i >= text.size()) return 0;
  bool negative = false;
  if (c == '+' || c == '-') {
    negative = c == '-';
    i += width;
  }
  long long value = 0;
  while (i < text.size()) {
    c = HalfWidthAt(text, i, width);
    if (c < '0' || c > '9') break;
    // Accumulation stops once value passes INT_MAX + 1, so long digit runs cannot overflow;
    // "2147483648" clamps to INT_MAX, and the negated value -2147483648 fits INT_MIN exactly.
    if (value <= static_cast<long long>(INT_MAX) + 1) value = value * 10 + (c - '0');
    i += width;
  }
  if (negative) value = -value;
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

std::string ToText(long long value) { return std::to_string(value); }

std::vector<std::string> SplitText(std::string_view text, std::string_view delimiter) {
  std::vector<std::string> pieces;
  if (text.empty()) return pieces;
  if (delimiter.empty()) {
    pieces.emplace_back(text);
    return pieces;
  }
  size_t start = 0, i = 0;
  // A delimiter is only tried where a character begins; a lead byte skips its second byte too.
  while (i < text.size()) {
    if (text.compare(i, delimiter.size(), delimiter) == 0) {
      pieces.emplace_back(text.substr(start, i - start));
      i += delimiter.size();
      start = i;
      continue;
    }
    i += IsGbkLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
  }
  // A trailing empty piece is dropped: "a|" gives {"a"}, while "|" gives {""}.
  if (start < text.size()) pieces.emplace_back(text.substr(start));
  return pieces;
}

std::string GetTextRight(std::string_view text, int n) {
  if (n <= 0) return {};
  // n counts bytes, not characters.
  if (static_cast<size_t>(n) >= text.size()) return std::string(text);
  return std::string(text.substr(text.size() - n));
}

std::string TrimTrailingSpaces(std::string_view text) {
  size_t keep = 0, i = 0, width = 0;
  while (i < text.size()) {
    const unsigned char first = static_cast<unsigned char>(text[i]);
    const char c = HalfWidthAt(text, i, width);
    // Only ' ' and the full-width space count; tabs and other whitespace are kept.
    const bool space = c == ' ' && (width == 1 || first == kFullWidthSpace);
    i += width;
    // keep marks the end of the last character that is not a space.
    if (!space) keep = i;
  }
  return std::string(text.substr(0, keep));
}

}  // namespace rt
