// The balloon tip's HTML text reduced to coloured runs.
#include "runtime/balloon_markup.h"

#include <gtest/gtest.h>

namespace {

using rt::MarkupRun;
using rt::ParseBalloonMarkup;

// The default colour passed to every parse, so text outside any font tag comes back with it.
constexpr uint32_t kBlack = 0x000000;

// The leading space before the first tag makes no run of its own, and each colour name becomes its
// 24-bit value: red 0xFF0000, blue 0x0000FF.
TEST(BalloonMarkup, TheStartHintShowsItsTwoPartsInRedAndBlue) {
  const auto runs = ParseBalloonMarkup(
      " <font color=red>提示：</font><font color=blue>注意状态栏提示内容！</font>", kBlack);
  const std::vector<MarkupRun> expected{{"提示：", 0xFF0000}, {"注意状态栏提示内容！", 0x0000FF}};
  EXPECT_EQ(runs, expected);
}

// In the unknown-colour case "x" and "y" end up in one run "xy", because both keep black and
// neighbouring runs of one colour merge. The three-digit "#0F0" widens to 0x00FF00. "&copy;" stays
// literal while "&nbsp;" becomes a space.
TEST(BalloonMarkup, ColoursNestAndFallBackToTheEnclosingColour) {
  struct Case {
    const char* html;
    std::vector<MarkupRun> runs;
  } cases[] = {
      {"a<font color=red>b<font color='#00ff00'>c</font>d</font>e",
       {{"a", kBlack}, {"b", 0xFF0000}, {"c", 0x00FF00}, {"d", 0xFF0000}, {"e", kBlack}}},
      {"<FONT COLOR=\"#0F0\">x</FONT>", {{"x", 0x00FF00}}},
      {"<font color=nosuch>x</font>y", {{"xy", kBlack}}},            // unknown colour: unchanged
      {"<font size=2 color=navy face=Arial>x</font>", {{"x", 0x000080}}},
      {"</font></font>x", {{"x", kBlack}}},                           // stray closing tags
      {"<font color=red>x", {{"x", 0xFF0000}}},                       // unclosed font tag
      {"<b>bold</b> <br>next", {{"bold next", kBlack}}},              // other tags dropped
      {"a < b", {{"a < b", kBlack}}},                                  // an unclosed '<' is text
      {"&lt;&amp;&gt;&quot;&nbsp;&copy;", {{"<&>\" &copy;", kBlack}}},
      {"  a \r\n\t b  ", {{"a b", kBlack}}},                           // white space collapses
      {"", {}},
      {"<font color=red></font>", {}},
  };
  // The html text is streamed into the failure message, so a failing case names its own input.
  for (const auto& c : cases) EXPECT_EQ(ParseBalloonMarkup(c.html, kBlack), c.runs) << c.html;
}

}  // namespace
