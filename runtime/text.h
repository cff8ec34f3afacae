// Text helpers of the runtime layer. Texts are byte strings in the system's ANSI code page (GBK):
// every operation here is byte-exact and aware of GBK's double-byte characters, and none of them
// needs Windows, so they build and are tested natively too.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace rt {

// True when the byte can begin a GBK double-byte character.
constexpr bool IsGbkLeadByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

// Number from text: the leading integer after leading white space, with an optional sign.
// Full-width digits, signs and spaces count as their half-width forms. A text without a leading
// integer gives 0; a value beyond the int range is clamped to it.
int ToInteger(std::string_view text);
inline int ToInteger(int value) { return value; }

// Decimal digits, with "-" before a negative number.
std::string ToText(long long value);

// The pieces between the delimiters, in order. An empty piece before the first delimiter or
// between two adjacent ones counts; a delimiter at the very end adds no empty piece; an empty text
// gives no piece. A delimiter only matches where a character begins, so a delimiter byte that is
// the second byte of a double-byte character does not split. An empty delimiter gives the whole
// text as its one piece.
std::vector<std::string> SplitText(std::string_view text, std::string_view delimiter);

// The last n bytes of the text, or the whole text when it is shorter; "" for n <= 0.
std::string GetTextRight(std::string_view text, int n);

// The text without its trailing half-width (0x20) and full-width (GBK A1 A1) spaces.
std::string TrimTrailingSpaces(std::string_view text);

}  // namespace rt
