// The scheme file's bytes: what the writer produces and which rows the reader gives back.
#include "steps/scheme_format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace steps {
namespace {

// Checks the scheme file's text format. BuildSchemeText writes each row as its six cells joined by
// single spaces, with CR LF after every line and no header. ParseSchemeText splits the text into
// lines at CR LF and each line into fields at spaces. It keeps six fields, fills missing ones with
// empty cells, skips empty lines and stops at a zero byte. A lone CR or LF stays inside a cell.
const StepCells kPointRow = {"1", "执行1", "找坐标|点", "单击", "1000", "100|200"};
const StepCells kBitmapRow = {"2", "执行2", "找位图|面", "双击", "500", "ok.bmp"};
const std::string kExampleFile =
    "1 执行1 找坐标|点 单击 1000 100|200\r\n"
    "2 执行2 找位图|面 双击 500 ok.bmp\r\n";

// No rows give no bytes at all, not even a line end.
TEST(SchemeFormat, TheExampleRowsGiveExactlyTheExampleBytes) {
  EXPECT_EQ(BuildSchemeText({kPointRow, kBitmapRow}), kExampleFile);
  // The GBK bytes themselves: no header, single spaces, CR LF after the last line too.
  EXPECT_EQ(BuildSchemeText({{"1", "执行1", "找坐标|点", "单击", "1000", "1|2"}}),
            "1 \xD6\xB4\xD0\xD0" "1 \xD5\xD2\xD7\xF8\xB1\xEA|\xB5\xE3 \xB5\xA5\xBB\xF7 1000 1|2\r\n");
  EXPECT_EQ(BuildSchemeText({}), "");
}

TEST(SchemeFormat, TheExampleFileReadsBackAsItsRows) {
  EXPECT_EQ(ParseSchemeText(kExampleFile), (std::vector<StepCells>{kPointRow, kBitmapRow}));
}

// The what field only documents the case; it is not used as the test name.
struct ReadCase {
  const char* what;
  std::string bytes;
  std::vector<StepCells> rows;
};

class SchemeReader : public testing::TestWithParam<ReadCase> {};

TEST_P(SchemeReader, GivesTheRowsOfTheFile) { EXPECT_EQ(ParseSchemeText(GetParam().bytes), GetParam().rows); }

// The test names use the index, because the what texts contain spaces that gtest does not accept
// in names.
INSTANTIATE_TEST_SUITE_P(
    Cases, SchemeReader,
    testing::Values(
        ReadCase{"empty file", "", {}},
        ReadCase{"no final CR LF", "1 执行1 找坐标|点 单击 1000 100|200\r\n2 执行2 找位图|面 双击 500 ok.bmp",
                 {kPointRow, kBitmapRow}},
        ReadCase{"name with a space: fields shift, the seventh is dropped",
                 "1 执行 1 找坐标|点 单击 1000 100|200\r\n",
                 {{"1", "执行", "1", "找坐标|点", "单击", "1000"}}},
        ReadCase{"empty name: two spaces in a row", "4  找坐标|点 单击 1000 1|2\r\n",
                 {{"4", "", "找坐标|点", "单击", "1000", "1|2"}}},
        ReadCase{"zero byte ends the text", std::string("1 a b c 5 x\r\n2 d e f 6 y") + '\0' + "\r\n3 g h i 7 z\r\n",
                 {{"1", "a", "b", "c", "5", "x"}, {"2", "d", "e", "f", "6", "y"}}},
        ReadCase{"LF-only lines read as one line", "1 a b c 5 x\n2 d e f 6 y\n",
                 {{"1", "a", "b", "c", "5", "x\n2"}}},
        ReadCase{"empty content saved as a trailing space comes back empty", "7 n 找文字|线 单击 20 \r\n",
                 {{"7", "n", "找文字|线", "单击", "20", ""}}},
        ReadCase{"short line: missing cells are empty", "9 only\r\n", {{"9", "only", "", "", "", ""}}},
        ReadCase{"empty lines give no row", "\r\n1 a b c 5 x\r\n\r\n\r\n2 d e f 6 y\r\n",
                 {{"1", "a", "b", "c", "5", "x"}, {"2", "d", "e", "f", "6", "y"}}},
        ReadCase{"a lone CR or LF inside a line is part of a cell", "1 a\rb c d 5 x\ny\r\n",
                 {{"1", "a\rb", "c", "d", "5", "x\ny"}}}),
    [](const testing::TestParamInfo<ReadCase>& param) { return "Case" + std::to_string(param.index); });

// Only rows with no space or line break in any cell survive the round trip. A space shifts the
// fields and drops the seventh, and a CR LF splits the row. Empty cells survive, however, as runs
// of spaces between the fields.
TEST(SchemeFormat, EveryRowWithoutSpacesOrLineBreaksSurvivesTheRoundTrip) {
  const std::vector<StepCells> rows = {kPointRow, {"3", "", "", "", "", ""}, {"3", "x", "", "y", "", ""},
                                       {"", "", "", "", "", "z"}, kBitmapRow};
  EXPECT_EQ(ParseSchemeText(BuildSchemeText(rows)), rows);
}

}  // namespace
}  // namespace steps
