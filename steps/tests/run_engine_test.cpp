// The run's steps against a host that records what the run asks of it: the cases of the run's
// algorithm, the Log line byte for byte, the order of wait, move and click, and a step list that
// changes while the run goes through it.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "steps/run_engine.h"

namespace steps {
namespace {

using Row = std::array<std::string, 6>;  // number, name, type, action, delay, content
using Events = std::vector<std::string>;

// The number and name columns are fixed. Only type (column 2), action, delay and content (columns
// 3 to 5) vary between cases.
Row Step(const std::string& type, const std::string& action, const std::string& delay, const std::string& content) {
  return {"1", "执行1", type, action, delay, content};
}

// Records every operation that the run makes, in order. Waits of 0 or less are not recorded:
// they return at once. Find results come from per-method queues ("" once a queue is empty).
class RecordingHost : public RunHost {
 public:
  // Returned as it stands. The cases hand the run unparsed text such as "abc", "-3" or full-width
  // digits.
  std::string loopCount = "1";
  std::vector<Row> rows;
  std::string picture;
  // Each queue is consumed front first by Next.
  std::map<std::string, std::vector<std::string>> results;  // "FindStrE"/"FindPicE" -> results
  // Called after the read is recorded and before the cell's value is taken, so a change made here
  // is already seen by that same read.
  std::function<void(int row, int column)> onCellRead;      // edits the list during the run
  // Compared with the number of recorded events. With -1 the host never stops; with 0 the very
  // first recorded operation throws.
  int stopAfterOperations = -1;                             // throws RunStopped at that count

  Events events;     // plugin calls, waits, log lines, status texts
  Events reads;      // control reads
  Events afterStop;  // every operation asked for once the stop was reported (each throws again)

  // Enter comes first in every read, so once the stop has been reported a read throws instead of
  // returning a value.
  std::string ReadLoopCountText() override {
    Enter("loop");
    reads.push_back("loop");
    return loopCount;
  }
  int ReadRowCount() override {
    Enter("rows");
    reads.push_back("rows");
    return static_cast<int>(rows.size());
  }
  std::string ReadCell(int row, int column) override {
    Enter("cell");
    reads.push_back("cell " + std::to_string(row) + " " + std::to_string(column));
    if (onCellRead) onCellRead(row, column);
    // A row index past the end returns an empty cell instead of failing. The deleted-row test
    // relies on this.
    return row < static_cast<int>(rows.size()) ? rows[row][column] : std::string();
  }
  void AppendLogLine(const std::string& line) override { Record("Log " + line); }
  void ShowStatus(const std::string& text) override { Record("Status " + text); }
  std::string CurrentPicture() override {
    Enter("picture");
    return picture;
  }
  // Waits of 0 or less skip Record, so they neither appear in events nor count towards
  // stopAfterOperations. After the stop they still throw through Enter.
  void Wait(int milliseconds) override {
    Enter("wait");
    if (milliseconds > 0) Record("Wait " + std::to_string(milliseconds));
  }
  std::string FindStrE(int x1, int y1, int x2, int y2, const std::string& text, const std::string& colour,
                       double similarity) override {
    // The search area and similarity are recorded so that the cases can check the fixed values the
    // run passes: 0 0 2000 2000 and similarity 1 for text.
    Record("FindStrE " + Rect(x1, y1, x2, y2) + text + " " + colour + " " + Number(similarity));
    return Next("FindStrE");
  }
  std::string FindPicE(int x1, int y1, int x2, int y2, const std::string& pic, const std::string& delta,
                       double similarity, int direction) override {
    Record("FindPicE " + Rect(x1, y1, x2, y2) + pic + " " + delta + " " + Number(similarity) + " " +
           std::to_string(direction));
    return Next("FindPicE");
  }
  void MoveTo(int x, int y) override { Record("MoveTo " + std::to_string(x) + " " + std::to_string(y)); }
  void LeftClick() override { Record("LeftClick"); }
  void LeftDoubleClick() override { Record("LeftDoubleClick"); }

  // Each call gives the run fresh variables, with loop starting at -1. It returns only events;
  // reads stays on the host for the tests that check it.
  Events Run() {
    int loop = -1;
    std::vector<std::string> point, textContent, textResult;
    std::string textFind, bitmapFind;
    ExecuteSteps(*this, RunVariables{loop, point, textContent, textResult, textFind, bitmapFind});
    return events;
  }

 private:
  // Once the stop is reported, every further operation reports it again, as the program's host does.
  void Enter(const std::string& operation) {
    // Before the stop this returns at once. After it, the operation is listed in afterStop and the
    // stop is thrown again.
    if (!stopped_) return;
    afterStop.push_back(operation);
    throw RunStopped{};
  }
  void Record(const std::string& event) {
    Enter(event);
    // The limit is checked before the event is pushed. With a limit of 2, the first two events are
    // kept and the third throws without being recorded.
    if (stopAfterOperations >= 0 && static_cast<int>(events.size()) >= stopAfterOperations) {
      stopped_ = true;
      throw RunStopped{};
    }
    events.push_back(event);
  }
  static std::string Rect(int x1, int y1, int x2, int y2) {
    return std::to_string(x1) + " " + std::to_string(y1) + " " + std::to_string(x2) + " " + std::to_string(y2) + " ";
  }
  // "%g" prints 1.0 as 1 and 0.8 as 0.8, which matches the expected event texts.
  static std::string Number(double value) {
    char text[32];
    snprintf(text, sizeof text, "%g", value);
    return text;
  }
  std::string Next(const std::string& method) {
    auto& queue = results[method];
    // An empty queue gives an empty result, and the run counts that as not found.
    if (queue.empty()) return {};
    std::string result = queue.front();
    queue.erase(queue.begin());
    return result;
  }

  bool stopped_ = false;
};

const char kPoint[] = "找坐标|点";
const char kText[] = "找文字|线";
const char kBitmap[] = "找位图|面";

// Builds the expected Log event. The content, the x and y texts (kept as given, such as 050 or
// abc) and the pass number are set into the fixed text, which ends with \r\n.
std::string Log(const std::string& content, const std::string& x, const std::string& y, int pass) {
  return "Log 找坐标：" + content + " 找到坐标：" + x + "|" + y + " 第" + std::to_string(pass) + "次循环\r\n";
}

TEST(RunLogLine, IsTheFixedTextWithContentCoordinatesAndPass) {
  EXPECT_EQ(LogLine("320|240", "320", "240", 2), "找坐标：320|240 找到坐标：320|240 第2次循环\r\n");
  // The same line as GBK bytes: what the log box receives.
  EXPECT_EQ(LogLine("1|2", "1", "2", 11),
            "\xD5\xD2\xD7\xF8\xB1\xEA\xA3\xBA" "1|2 \xD5\xD2\xB5\xBD\xD7\xF8\xB1\xEA\xA3\xBA" "1|2 \xB5\xDA"
            "11\xB4\xCE\xD1\xAD\xBB\xB7\r\n");
}

// name becomes the test's name through the last argument of the instantiation.
struct RunCase {
  const char* name;
  std::string loopCount;
  std::vector<Row> rows;
  std::map<std::string, std::vector<std::string>> results;
  Events expected;
};

class RunStepsCases : public testing::TestWithParam<RunCase> {};

TEST_P(RunStepsCases, MakeTheseCallsInThisOrder) {
  RecordingHost host;
  host.loopCount = GetParam().loopCount;
  host.rows = GetParam().rows;
  host.results = GetParam().results;
  // Fixed so that the bitmap cases can show that FindPicE searches this picture, not the file
  // named in the step's content.
  host.picture = "C:\\pics\\当前.bmp";
  EXPECT_EQ(host.Run(), GetParam().expected);
}

// The suffixes added to the Status line when a text step or a bitmap step finds nothing.
const std::string kNoText = "，请核实字库创建是否正确！";
const std::string kNoBitmap = "，请核实位图是否为透明图！";

// Traced: point steps wait before they move, while found text and bitmap steps move, then wait,
// then click. In TextFoundClick the result 0|050|60 moves to 50 60, yet the log keeps 050. An x of
// 0 or below counts as not found (0|0|5, 0|-4|5, -1|-1|-1), as does a result without y. A loop
// count of 0, a negative count or non-digits give no events, while a full-width 2 gives two
// passes.
INSTANTIATE_TEST_SUITE_P(
    Run, RunStepsCases,
    testing::Values(
        RunCase{"EmptyList", "1", {}, {}, {}},
        RunCase{"LoopCountZero", "0", {Step(kPoint, "单击", "10", "1|2")}, {}, {}},
        RunCase{"LoopCountNegative", "-3", {Step(kPoint, "单击", "10", "1|2")}, {}, {}},
        RunCase{"LoopCountNotANumber", "abc", {Step(kPoint, "单击", "10", "1|2")}, {}, {}},
        RunCase{"FullWidthLoopCount", "２", {Step(kPoint, "单击", "0", "5|6")}, {},
                {"MoveTo 5 6", "LeftClick", Log("5|6", "5", "6", 1), "MoveTo 5 6", "LeftClick", Log("5|6", "5", "6", 2)}},
        RunCase{"ThreePointStepsTwoPasses", "2",
                {Step(kPoint, "单击", "10", "1|1"), Step(kPoint, "单击", "20", "2|2"), Step(kPoint, "单击", "30", "3|3")},
                {},
                {"Wait 10", "MoveTo 1 1", "LeftClick", Log("1|1", "1", "1", 1),
                 "Wait 20", "MoveTo 2 2", "LeftClick", Log("2|2", "2", "2", 1),
                 "Wait 30", "MoveTo 3 3", "LeftClick", Log("3|3", "3", "3", 1),
                 "Wait 10", "MoveTo 1 1", "LeftClick", Log("1|1", "1", "1", 2),
                 "Wait 20", "MoveTo 2 2", "LeftClick", Log("2|2", "2", "2", 2),
                 "Wait 30", "MoveTo 3 3", "LeftClick", Log("3|3", "3", "3", 2)}},
        RunCase{"PointDoubleClickWaitsThenMoves", "1", {Step(kPoint, "双击", "1500", "7|8")}, {},
                {"Wait 1500", "MoveTo 7 8", "LeftDoubleClick", Log("7|8", "7", "8", 1)}},
        RunCase{"PointUnknownActionOnlyLogs", "1", {Step(kPoint, "右击", "1000", "7|8")}, {},
                {Log("7|8", "7", "8", 1)}},
        RunCase{"PointEmptyActionOnlyLogs", "1", {Step(kPoint, "", "1000", "7|8")}, {}, {Log("7|8", "7", "8", 1)}},
        RunCase{"PointThirdFieldIgnored", "1", {Step(kPoint, "单击", "0", "100|200|300")}, {},
                {"MoveTo 100 200", "LeftClick", Log("100|200|300", "100", "200", 1)}},
        RunCase{"PointYNotANumber", "1", {Step(kPoint, "单击", "0", "12|abc")}, {},
                {"MoveTo 12 0", "LeftClick", Log("12|abc", "12", "abc", 1)}},
        RunCase{"PointFullWidthCoordinates", "1", {Step(kPoint, "单击", "０", "１２|３")}, {},
                {"MoveTo 12 3", "LeftClick", Log("１２|３", "１２", "３", 1)}},
        RunCase{"PointDelayNotANumberNoWait", "1", {Step(kPoint, "单击", "abc", "1|2")}, {},
                {"MoveTo 1 2", "LeftClick", Log("1|2", "1", "2", 1)}},
        // Contents without both coordinates name no place: the step is passed over.
        RunCase{"PointWithoutY", "1",
                {Step(kPoint, "单击", "100", "12"), Step(kPoint, "双击", "100", "12|"), Step(kPoint, "单击", "100", ""),
                 Step(kPoint, "右击", "100", "12")},
                {}, {}},
        RunCase{"UnknownTypesPassedOver", "1",
                {Step("找坐标|点 ", "单击", "10", "1|2"), Step("", "单击", "10", "1|2"), Step("找坐标", "单击", "10", "1|2"),
                 Step("找文字|线　", "单击", "10", "a|b")},
                {}, {}},
        RunCase{"TextFoundClick", "1", {Step(kText, "单击", "40", "确定|ff0000-000000")},
                {{"FindStrE", {"0|050|60"}}},
                {"FindStrE 0 0 2000 2000 确定 ff0000-000000 1", "MoveTo 50 60", "Wait 40", "LeftClick",
                 Log("确定|ff0000-000000", "050", "60", 1)}},
        RunCase{"TextFoundDoubleClickMovesThenWaits", "1", {Step(kText, "双击", "1500", "a|c")},
                {{"FindStrE", {"2|5|6"}}},
                {"FindStrE 0 0 2000 2000 a c 1", "MoveTo 5 6", "Wait 1500", "LeftDoubleClick", Log("a|c", "5", "6", 1)}},
        RunCase{"TextFoundUnknownActionMovesAndLogs", "1", {Step(kText, "点击", "1500", "a|c")},
                {{"FindStrE", {"2|5|6"}}},
                {"FindStrE 0 0 2000 2000 a c 1", "MoveTo 5 6", Log("a|c", "5", "6", 1)}},
        RunCase{"TextXZeroIsNotFound", "1", {Step(kText, "单击", "10", "abc|ff0000")},
                {{"FindStrE", {"0|0|5"}}},
                {"FindStrE 0 0 2000 2000 abc ff0000 1", "Status 找不到：abc|ff0000" + kNoText}},
        RunCase{"TextEmptyColourTakesDefault", "1",
                {Step(kText, "单击", "0", "a||"), Step(kText, "单击", "0", "b||rest"), Step(kText, "单击", "0", "c")},
                {{"FindStrE", {"", "", ""}}},
                {"FindStrE 0 0 2000 2000 a ffffff-000000 1", "Status 找不到：a||" + kNoText,
                 "FindStrE 0 0 2000 2000 b ffffff-000000 1", "Status 找不到：b||rest" + kNoText,
                 "FindStrE 0 0 2000 2000 c ffffff-000000 1", "Status 找不到：c" + kNoText}},
        // Results too short to name a place count as not found: no move, no click.
        RunCase{"TextShortResultsNotFound", "1",
                {Step(kText, "单击", "10", "a|c"), Step(kText, "单击", "10", "a|c"), Step(kText, "单击", "10", "a|c")},
                {{"FindStrE", {"", "0", "1|5"}}},
                {"FindStrE 0 0 2000 2000 a c 1", "Status 找不到：a|c" + kNoText,
                 "FindStrE 0 0 2000 2000 a c 1", "Status 找不到：a|c" + kNoText,
                 "FindStrE 0 0 2000 2000 a c 1", "Status 找不到：a|c" + kNoText}},
        RunCase{"TextNegativeXNotFound", "1", {Step(kText, "单击", "10", "a|c")}, {{"FindStrE", {"0|-4|5"}}},
                {"FindStrE 0 0 2000 2000 a c 1", "Status 找不到：a|c" + kNoText}},
        RunCase{"BitmapStepsSearchTheCurrentPicture", "1",
                {Step(kBitmap, "单击", "0", "one.bmp"), Step(kBitmap, "双击", "0", "two.bmp")},
                {{"FindPicE", {"0|10|20", "-1|-1|-1"}}},
                {"FindPicE 0 0 2000 2000 C:\\pics\\当前.bmp 050505 0.8 0", "MoveTo 10 20", "LeftClick",
                 Log("one.bmp", "10", "20", 1), "FindPicE 0 0 2000 2000 C:\\pics\\当前.bmp 050505 0.8 0",
                 "Status 找不到：two.bmp" + kNoBitmap}},
        RunCase{"BitmapDoubleClickMovesThenWaits", "1", {Step(kBitmap, "双击", "1500", "x.bmp")},
                {{"FindPicE", {"3|4|5"}}},
                {"FindPicE 0 0 2000 2000 C:\\pics\\当前.bmp 050505 0.8 0", "MoveTo 4 5", "Wait 1500",
                 "LeftDoubleClick", Log("x.bmp", "4", "5", 1)}},
        RunCase{"BitmapWithoutYNotFound", "1", {Step(kBitmap, "单击", "0", "x.bmp")}, {{"FindPicE", {"0|9"}}},
                {"FindPicE 0 0 2000 2000 C:\\pics\\当前.bmp 050505 0.8 0", "Status 找不到：x.bmp" + kNoBitmap}}),
    [](const testing::TestParamInfo<RunCase>& param) { return std::string(param.param.name); });

TEST(RunSteps, ReadsTheLoopCountOnceAndTheRowCountAtEachPass) {
  RecordingHost host;
  host.loopCount = "3";
  host.rows = {Step("其他", "单击", "1", "1|2")};
  // The loop count is read once before the first pass. Setting it to 1 during the run therefore
  // still leaves three passes, while the row count is read again at each pass.
  host.onCellRead = [&](int, int) { host.loopCount = "1"; };  // a change of 编辑框8 during the run
  host.Run();
  // A type that matches no kind still has all four of its cells read, columns 2 to 5 in order,
  // before the step is passed over.
  const Events expected = {"loop", "rows", "cell 0 2", "cell 0 3", "cell 0 4", "cell 0 5",
                           "rows", "cell 0 2", "cell 0 3", "cell 0 4", "cell 0 5",
                           "rows", "cell 0 2", "cell 0 3", "cell 0 4", "cell 0 5"};
  EXPECT_EQ(host.reads, expected);
}

TEST(RunSteps, SeesEachRowAsItIsWhenItReachesIt) {
  RecordingHost host;
  host.loopCount = "2";
  host.rows = {Step(kPoint, "", "0", "1|1"), Step(kPoint, "", "0", "2|2")};
  // Pass 1 read the row count as 2 before the append. So 9|9, written during row 0, is seen in
  // that pass, while row 2, appended during row 1, first runs in pass 2.
  host.onCellRead = [&](int row, int column) {
    if (row == 0 && column == 5) host.rows[1][5] = "9|9";  // row 1 changes while row 0 runs
    if (row == 1 && column == 5 && host.rows.size() == 2) host.rows.push_back(Step(kPoint, "", "0", "3|3"));
  };
  EXPECT_EQ(host.Run(), (Events{Log("1|1", "1", "1", 1), Log("9|9", "9", "9", 1), Log("1|1", "1", "1", 2),
                                Log("9|9", "9", "9", 2), Log("3|3", "3", "3", 2)}))
      << "a row appended during a pass runs from the next pass on";
}

TEST(RunSteps, ARowDeletedDuringAPassReadsEmptyAndIsPassedOver) {
  RecordingHost host;
  host.rows = {Step(kPoint, "", "0", "1|1"), Step(kPoint, "", "0", "2|2"), Step(kPoint, "", "0", "3|3")};
  host.onCellRead = [&](int row, int column) {
    // The row count was read as 3 at the start of the pass. Row 2 is read anyway, its cells come
    // back empty, and an empty type is passed over.
    if (row == 0 && column == 5 && host.rows.size() == 3) host.rows.pop_back();
  };
  EXPECT_EQ(host.Run(), (Events{Log("1|1", "1", "1", 1), Log("2|2", "2", "2", 1)}));
  EXPECT_EQ(host.reads.back(), "cell 2 5") << "the row past the end is still read, as empty cells";
}

// The run asks for nothing more once an operation has reported the stop: not the next step's
// cells, not the next pass.
TEST(RunSteps, AStopEndsTheRunWhereItStands) {
  // Each step records four events: Wait 10, MoveTo, LeftClick and Log. With a limit of 5, the
  // first step's four events and the second step's Wait are kept. The MoveTo that follows throws,
  // and afterStop stays empty because the run asks for nothing more.
  for (int limit : {0, 1, 2, 5}) {
    RecordingHost host;
    host.loopCount = "2";
    host.rows = {Step(kPoint, "单击", "10", "1|2"), Step(kPoint, "单击", "10", "3|4")};
    host.stopAfterOperations = limit;
    EXPECT_EQ(static_cast<int>(host.Run().size()), limit);
    EXPECT_EQ(host.afterStop, Events{}) << "stopped after " << limit << " operations";
  }
}

TEST(RunSteps, LeavesTheVariablesWithTheirLastValues) {
  RecordingHost host;
  host.loopCount = "2";
  host.rows = {Step(kText, "单击", "0", "a|b"), Step(kBitmap, "单击", "0", "p.bmp")};
  host.results = {{"FindStrE", {"0|1|2", "0|3|4"}}, {"FindPicE", {"0|5|6", ""}}};
  int loop = 0;
  std::vector<std::string> point, textContent, textResult;
  std::string textFind, bitmapFind;
  ExecuteSteps(host, RunVariables{loop, point, textContent, textResult, textFind, bitmapFind});
  // loop holds the number of the last pass, 2.
  EXPECT_EQ(loop, 2);
  // The second text result, not the first, is left in textFind, and textResult is that result
  // split at '|'.
  EXPECT_EQ(textFind, "0|3|4");
  EXPECT_EQ(textResult, (std::vector<std::string>{"0", "3", "4"}));
  EXPECT_EQ(textContent, (std::vector<std::string>{"a", "b"}));
  // The second pass's FindPicE gave an empty result, and that empty result is what bitmapFind
  // keeps. point stays empty because no point step ran.
  EXPECT_EQ(bitmapFind, "");
  EXPECT_TRUE(point.empty());
}

}  // namespace
}  // namespace steps
