#include "runtime/text.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

using Pieces = std::vector<std::string>;

struct IntegerCase {
  const char* text;
  int expected;
};

TEST(ToInteger, ReadsTheLeadingIntegerInHalfAndFullWidthForms) {
  const IntegerCase cases[] = {
      {"", 0},
      {"abc", 0},
      {"1000", 1000},
      {"  42xyz", 42},
      {"\t\r\n7", 7},
      {"-12", -12},
      {"+5", 5},
      {"- 5", 0},
      {"12|abc", 12},
      {"abc12", 0},
      {"２", 2},                // full-width digit
      {"１２３", 123},
      {"－４５", -45},          // full-width minus
      {"＋８", 8},
      {"　　３", 3},            // full-width spaces before it
      {"1２3", 123},            // mixed widths
      {"执行1", 0},
      {"2147483647", INT_MAX},
      {"2147483648", INT_MAX},  // clamped, not wrapped
      {"-2147483648", INT_MIN},
      {"-99999999999999999999", INT_MIN},
  };
  for (const auto& c : cases) EXPECT_EQ(rt::ToInteger(c.text), c.expected) << c.text;
}

TEST(ToInteger, ReturnsAnIntUnchanged) { EXPECT_EQ(rt::ToInteger(-7), -7); }

TEST(ToText, WritesDecimalDigitsWithMinusSign) {
  EXPECT_EQ(rt::ToText(0), "0");
  EXPECT_EQ(rt::ToText(33001), "33001");
  EXPECT_EQ(rt::ToText(-15), "-15");
  EXPECT_EQ(rt::ToText(INT_MIN), "-2147483648");
}

struct SplitCase {
  const char* text;
  const char* delimiter;
  Pieces expected;
};

TEST(SplitText, KeepsInnerEmptyPiecesAndDropsATrailingOne) {
  const SplitCase cases[] = {
      {"", "|", {}},
      {"|", "|", {""}},
      {"a", "|", {"a"}},
      {"100|200", "|", {"100", "200"}},
      {"100|200|300", "|", {"100", "200", "300"}},
      {"a|", "|", {"a"}},
      {"|a", "|", {"", "a"}},
      {"a||b", "|", {"a", "", "b"}},
      {"a||", "|", {"a", ""}},
      {"0|-1|-1", "|", {"0", "-1", "-1"}},
      {"l1\r\nl2\r\n", "\r\n", {"l1", "l2"}},
      {"l1\r\nl2", "\r\n", {"l1", "l2"}},
      {"l1\nl2\n", "\r\n", {"l1\nl2\n"}},
      {"\r\n\r\nx", "\r\n", {"", "", "x"}},
      {"1 执行1 找坐标|点 单击 1000 100|200", " ", {"1", "执行1", "找坐标|点", "单击", "1000", "100|200"}},
      {"abc", "", {"abc"}},
  };
  for (const auto& c : cases) EXPECT_EQ(rt::SplitText(c.text, c.delimiter), c.expected) << c.text;
}

TEST(SplitText, DoesNotSplitInsideADoubleByteCharacter) {
  // 0x7C ('|') as the second byte of a GBK character (lead 0x81..0xFE, trail 0x40..0xFE).
  const std::string text = "a\x81\x7C" "b|c";
  EXPECT_EQ(rt::SplitText(text, "|"), (Pieces{"a\x81\x7C" "b", "c"}));
  // A lead byte at the very end has no second byte: the byte after it is not hidden.
  EXPECT_EQ(rt::SplitText("x\x81", "|"), (Pieces{"x\x81"}));
  EXPECT_EQ(rt::SplitText("\x81\x20\x20\x20", " "), (Pieces{"\x81\x20", ""}));
}

TEST(GetTextRight, GivesTheLastBytesOrTheWholeText) {
  EXPECT_EQ(rt::GetTextRight("现在时间2026-12-16 09:30:00", 8), "09:30:00");
  EXPECT_EQ(rt::GetTextRight("9:30", 8), "9:30");
  EXPECT_EQ(rt::GetTextRight("abc", 0), "");
  EXPECT_EQ(rt::GetTextRight("abc", -1), "");
}

TEST(TrimTrailingSpaces, RemovesHalfAndFullWidthSpacesAtTheEndOnly) {
  EXPECT_EQ(rt::TrimTrailingSpaces("09:30:00   "), "09:30:00");
  EXPECT_EQ(rt::TrimTrailingSpaces("09:30:00　 　"), "09:30:00");
  EXPECT_EQ(rt::TrimTrailingSpaces("  a b  "), "  a b");
  EXPECT_EQ(rt::TrimTrailingSpaces("   "), "");
  EXPECT_EQ(rt::TrimTrailingSpaces("\t"), "\t");
  // A1 A1 only counts as a space where a character begins: here A1 is the trail of "\xB0\xA1".
  EXPECT_EQ(rt::TrimTrailingSpaces("\xB0\xA1\xA1"), "\xB0\xA1\xA1");
}

}  // namespace
