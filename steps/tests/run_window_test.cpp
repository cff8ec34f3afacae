// The run on the real main window, with the test plugin server as the Plugin object: the list's
// real cells, the real log box and status bar, real COM calls carried out on the UI thread, and
// the start, pause, resume and stop buttons.
#include <windows.h>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/globals.h"
#include "app/handlers.h"
#include "app/tests/main_window_fixture.h"
#include "runtime/forms.h"
#include "steps/tests/run_window.h"

namespace {

using main_window::Click;
using main_window::Pump;
using main_window::PumpUntil;
using run_test::Describe;
using run_test::GoesOn;
using run_test::StartLongRun;
using run_test::StaysStill;
using run_test::LogLine;
using run_test::StepRow;
using Texts = std::vector<std::string>;

const char kPoint[] = "找坐标|点";
const char kText[] = "找文字|线";
const char kBitmap[] = "找位图|面";

// First in this file: the control buttons before any run has started, and the end of the run at
// exit (EndRunForExit), which finds no run and returns at once.
TEST(RunControlButtons, DoNothingBeforeAnyRun) {
  auto& plugin = run_test::FreshWindow();
  ASSERT_EQ(workerThreadHandle, nullptr);
  Click("按钮4");
  Click("按钮5");
  Click("按钮6");
  Pump(100);
  const DWORD start = GetTickCount();
  EndRunForExit();
  EXPECT_LT(GetTickCount() - start, 1000u);
  EXPECT_EQ(workerThreadHandle, nullptr);
  EXPECT_TRUE(plugin.Calls().empty());
  EXPECT_EQ(test_support::FindProcessWindow(GetCurrentProcessId(), "#32770", 0), nullptr);
}

struct WiringCase {
  const char* name;
  std::string loopCount;
  std::vector<StepRow> rows;
  std::map<std::string, std::string> answers;
  Texts calls;  // the plugin calls in order
  Texts log;
  std::string status;
};

class RunOnTheMainWindow : public testing::TestWithParam<WiringCase> {};

TEST_P(RunOnTheMainWindow, CallsThePluginOnTheUiThreadAndWritesTheLogAndStatusBar) {
  const WiringCase& c = GetParam();
  auto& plugin = run_test::FreshWindow();
  for (const auto& [method, answer] : c.answers) plugin.SetAnswer(method, answer);
  SetCurrentPicturePath("C:\\图片\\当前.bmp");
  main_window::SetText("编辑框8", c.loopCount);
  run_test::SetSteps(c.rows);
  Click("按钮1");
  ASSERT_TRUE(run_test::WaitForRunEnd(10000));
  const auto calls = plugin.Calls();
  EXPECT_EQ(Describe(calls), c.calls);
  for (const auto& call : calls) {
    EXPECT_EQ(call.thread_id, GetCurrentThreadId()) << call.method << " was not called on the UI thread";
    EXPECT_FALSE(call.overlapped) << call.method;
  }
  EXPECT_EQ(run_test::LogLines(), c.log);
  EXPECT_EQ(run_test::StatusText(), c.status);
}

const std::string kTextHint = "，请核实字库创建是否正确！";
const std::string kBitmapHint = "，请核实位图是否为透明图！";

INSTANTIATE_TEST_SUITE_P(
    Cases, RunOnTheMainWindow,
    testing::Values(
        WiringCase{"EmptyList", "1", {}, {}, {}, {}, ""},
        WiringCase{"FullWidthLoopCount", "２", {{kPoint, "单击", "0", "5|6"}}, {},
                   {"MoveTo(5,6)", "LeftClick()", "MoveTo(5,6)", "LeftClick()"},
                   {LogLine("5|6", "5", "6", 1), LogLine("5|6", "5", "6", 2)}, ""},
        WiringCase{"ThreePointStepsTwoPasses", "2",
                   {{kPoint, "单击", "0", "1|1"}, {kPoint, "双击", "0", "2|2"}, {kPoint, "单击", "0", "3|3"}}, {},
                   {"MoveTo(1,1)", "LeftClick()", "MoveTo(2,2)", "LeftDoubleClick()", "MoveTo(3,3)", "LeftClick()",
                    "MoveTo(1,1)", "LeftClick()", "MoveTo(2,2)", "LeftDoubleClick()", "MoveTo(3,3)", "LeftClick()"},
                   {LogLine("1|1", "1", "1", 1), LogLine("2|2", "2", "2", 1), LogLine("3|3", "3", "3", 1),
                    LogLine("1|1", "1", "1", 2), LogLine("2|2", "2", "2", 2), LogLine("3|3", "3", "3", 2)},
                   ""},
        WiringCase{"UnknownActionOnlyLogs", "1", {{kPoint, "右击", "5000", "7|8"}}, {}, {},
                   {LogLine("7|8", "7", "8", 1)}, ""},
        WiringCase{"PointContentFields", "1", {{kPoint, "单击", "0", "100|200|300"}, {kPoint, "单击", "0", "12|abc"}},
                   {}, {"MoveTo(100,200)", "LeftClick()", "MoveTo(12,0)", "LeftClick()"},
                   {LogLine("100|200|300", "100", "200", 1), LogLine("12|abc", "12", "abc", 1)}, ""},
        WiringCase{"TypeWithTrailingSpacePassedOver", "1", {{"找坐标|点 ", "单击", "0", "1|2"}}, {}, {}, {}, ""},
        WiringCase{"TextXZeroIsNotFound", "1", {{kText, "单击", "0", "abc|ff0000"}}, {{"FindStrE", "0|0|5"}},
                   {"FindStrE(0,0,2000,2000,abc,ff0000,1)"}, {}, "找不到：abc|ff0000" + kTextHint},
        WiringCase{"TextEmptyColour", "1", {{kText, "单击", "0", "确定||"}}, {{"FindStrE", "0|30|40"}},
                   {"FindStrE(0,0,2000,2000,确定,ffffff-000000,1)", "MoveTo(30,40)", "LeftClick()"},
                   {LogLine("确定||", "30", "40", 1)}, ""},
        WiringCase{"BitmapsSearchTheCurrentPicture", "1",
                   {{kBitmap, "单击", "0", "one.bmp"}, {kBitmap, "双击", "0", "two.bmp"}}, {{"FindPicE", "0|10|20"}},
                   {"FindPicE(0,0,2000,2000,C:\\图片\\当前.bmp,050505,0.8,0)", "MoveTo(10,20)", "LeftClick()",
                    "FindPicE(0,0,2000,2000,C:\\图片\\当前.bmp,050505,0.8,0)", "MoveTo(10,20)", "LeftDoubleClick()"},
                   {LogLine("one.bmp", "10", "20", 1), LogLine("two.bmp", "10", "20", 1)}, ""},
        WiringCase{"BitmapNotFoundNamesItsStep", "1",
                   {{kBitmap, "单击", "0", "one.bmp"}, {kBitmap, "单击", "0", "two.bmp"}}, {{"FindPicE", "-1|-1|-1"}},
                   {"FindPicE(0,0,2000,2000,C:\\图片\\当前.bmp,050505,0.8,0)",
                    "FindPicE(0,0,2000,2000,C:\\图片\\当前.bmp,050505,0.8,0)"},
                   {}, "找不到：two.bmp" + kBitmapHint}),
    [](const testing::TestParamInfo<WiringCase>& param) { return std::string(param.param.name); });

TEST(RunOnTheMainWindow, AFoundStepMovesThenWaitsThenDoubleClicks) {
  auto& plugin = run_test::FreshWindow();
  plugin.SetAnswer("FindStrE", "0|30|40");
  run_test::SetSteps({{kText, "双击", "1500", "确定|ff0000"}});
  Click("按钮1");
  ASSERT_TRUE(run_test::WaitForRunEnd(10000));
  const auto moves = plugin.CallsOf("MoveTo");
  const auto clicks = plugin.CallsOf("LeftDoubleClick");
  ASSERT_EQ(moves.size(), 1u);
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_LT(moves[0].time_ms - plugin.CallsOf("FindStrE")[0].time_ms, 500) << "the move comes at once";
  EXPECT_GE(clicks[0].time_ms - moves[0].time_ms, 1500 - 1) << "the delay lies between move and click";
  EXPECT_LT(clicks[0].time_ms - moves[0].time_ms, 3000);
}

TEST(RunOnTheMainWindow, LogLinesAreAppendedToWhatTheBoxHolds) {
  run_test::FreshWindow();
  main_window::SetText("编辑框5", "earlier\r\n");
  run_test::SetSteps({{kPoint, "", "0", "1|2"}});
  Click("按钮1");
  ASSERT_TRUE(run_test::WaitForRunEnd(10000));
  Click("按钮1");
  ASSERT_TRUE(run_test::WaitForRunEnd(10000));
  EXPECT_EQ(run_test::LogLines(), (Texts{"earlier", LogLine("1|2", "1", "2", 1), LogLine("1|2", "1", "2", 1)}));
}

// ---- The log box after a run, byte for byte -----------------------------------------------------

HWND LogBox() { return main_window::Handle("编辑框5"); }

// A long run over all three step types: the box holds exactly what it held, each Log line added
// behind it in the order of the steps, GBK bytes and CR LF included.
TEST(TheRunLog, IsTheOldTextWithEveryLogLineAddedByteForByte) {
  auto& plugin = run_test::FreshWindow();
  plugin.SetAnswer("FindStrE", "0|30|40");
  plugin.SetAnswer("FindPicE", "0|10|20");
  const std::string before = "用户写的\r\n没有行尾的旧行";
  main_window::SetText("编辑框5", before);
  main_window::SetText("编辑框8", "3");
  run_test::SetSteps({{kPoint, "单击", "0", "１２|３"},
                      {kText, "双击", "0", "确定|ff0000"},
                      {kBitmap, "单击", "0", "图.bmp"},
                      {kPoint, "右击", "0", "7|8|9"}});
  Click("按钮1");
  ASSERT_TRUE(run_test::WaitForRunEnd(20000));
  std::string expected = before;
  for (const char* pass : {"1", "2", "3"}) {
    expected += std::string("找坐标：１２|３ 找到坐标：１２|３ 第") + pass + "次循环\r\n";
    expected += std::string("找坐标：确定|ff0000 找到坐标：30|40 第") + pass + "次循环\r\n";
    expected += std::string("找坐标：图.bmp 找到坐标：10|20 第") + pass + "次循环\r\n";
    expected += std::string("找坐标：7|8|9 找到坐标：7|8 第") + pass + "次循环\r\n";
  }
  EXPECT_EQ(rt::ReadText("编辑框5"), expected);
}

// The box's length limit leaves no room for the lines (below the text the box holds, or a few
// characters above it): the limit gives way and every line is added whole.
TEST(TheRunLog, DropsNothingWhenTheBoxsLengthLimitIsReached) {
  run_test::FreshWindow();  // the window, and so the box whose limit is read, exists from here on
  // The box gets its own limit back however the test ends, so that a fault here fails no other test.
  struct LimitKept {
    const LRESULT limit = SendMessageA(LogBox(), EM_GETLIMITTEXT, 0, 0);
    ~LimitKept() { SendMessageA(LogBox(), EM_SETLIMITTEXT, static_cast<WPARAM>(limit), 0); }
  } kept;
  const std::string before(40, 'a');
  for (const size_t limit : {size_t{1}, before.size() + 5}) {
    run_test::FreshWindow();
    main_window::SetText("编辑框5", before);  // a text set whole may pass the limit
    SendMessageA(LogBox(), EM_SETLIMITTEXT, limit, 0);
    main_window::SetText("编辑框8", "3");
    run_test::SetSteps({{kPoint, "", "0", "5|6"}});
    Click("按钮1");
    ASSERT_TRUE(run_test::WaitForRunEnd(10000));
    EXPECT_EQ(rt::ReadText("编辑框5"), before + "找坐标：5|6 找到坐标：5|6 第1次循环\r\n" +
                                           "找坐标：5|6 找到坐标：5|6 第2次循环\r\n" +
                                           "找坐标：5|6 找到坐标：5|6 第3次循环\r\n")
        << "limit " << limit;
  }
}

// More lines than the box shows: it shows the newest, and the user's selection has become the
// caret behind it.
TEST(TheRunLog, ShowsTheNewestLineWithTheCaretBehindIt) {
  run_test::FreshWindow();
  main_window::ShowPage(1);
  main_window::SetText("编辑框5", "earlier\r\n");
  SendMessageA(LogBox(), EM_SETSEL, 2, 5);
  main_window::SetText("编辑框8", "40");
  run_test::SetSteps({{kPoint, "", "0", "5|6"}});
  Click("按钮1");
  ASSERT_TRUE(run_test::WaitForRunEnd(10000));
  Pump(50);
  const int lines = static_cast<int>(SendMessageA(LogBox(), EM_GETLINECOUNT, 0, 0));
  EXPECT_EQ(lines, 42);  // "earlier", 40 Log lines and the empty line behind the last CR LF
  EXPECT_GT(SendMessageA(LogBox(), EM_GETFIRSTVISIBLELINE, 0, 0), 0) << "the box still shows its first line";
  RECT client;
  GetClientRect(LogBox(), &client);
  const LRESULT newest = SendMessageA(LogBox(), EM_POSFROMCHAR, SendMessageA(LogBox(), EM_LINEINDEX, lines - 2, 0), 0);
  EXPECT_GE(static_cast<short>(HIWORD(newest)), 0);
  EXPECT_LT(static_cast<short>(HIWORD(newest)), client.bottom) << "the newest Log line is out of view";
  DWORD start = 0, end = 0;
  SendMessageA(LogBox(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, end);
  EXPECT_EQ(SendMessageA(LogBox(), EM_LINEFROMCHAR, end, 0), lines - 1) << "the caret is not at the end";
  main_window::ShowPage(0);
}

// ---- Editing the list during a run ------------------------------------------------------------

TEST(EditingDuringARun, RowsAppendedDuringAPassRunFromTheNextPass) {
  auto& plugin = run_test::FreshWindow();
  plugin.SetAnswer("FindStrE", "0|5|6");
  main_window::SetText("编辑框8", "2");
  run_test::SetSteps({{kText, "单击", "300", "a|b"}});
  Click("按钮1");
  // The move comes before the delay: the pass's row count has been read.
  ASSERT_TRUE(PumpUntil([&] { return !plugin.CallsOf("MoveTo").empty(); }, 5000));
  run_test::AppendStep({kPoint, "", "0", "2|2"});
  ASSERT_TRUE(run_test::WaitForRunEnd(10000));
  EXPECT_EQ(run_test::LogLines(),
            (Texts{LogLine("a|b", "5", "6", 1), LogLine("a|b", "5", "6", 2), LogLine("2|2", "2", "2", 2)}));
}

TEST(EditingDuringARun, ARowPastTheEndReadsEmptyAndIsPassedOver) {
  auto& plugin = run_test::FreshWindow();
  plugin.SetAnswer("FindStrE", "0|5|6");
  run_test::SetSteps({{kPoint, "", "0", "1|1"}, {kText, "单击", "300", "a|b"}, {kPoint, "", "0", "3|3"}});
  Click("按钮1");
  ASSERT_TRUE(PumpUntil([&] { return !plugin.CallsOf("MoveTo").empty(); }, 5000));
  rt::DeleteListItem("超级列表框1", 0);  // the run is at row 1 of 3; row 2 is now past the end
  ASSERT_TRUE(run_test::WaitForRunEnd(10000));
  EXPECT_EQ(run_test::LogLines(), (Texts{LogLine("1|1", "1", "1", 1), LogLine("a|b", "5", "6", 1)}));
}

// ---- Pause, resume, stop ---------------------------------------------------------------------

TEST(RunControlButtons, TwoPausesNeedTwoResumes) {
  auto& plugin = StartLongRun();
  Click("按钮4");
  Click("按钮4");
  EXPECT_TRUE(StaysStill(plugin, 300));
  Click("按钮5");
  EXPECT_TRUE(StaysStill(plugin, 300)) << "one resume after two pauses still holds";
  Click("按钮5");
  EXPECT_TRUE(GoesOn(plugin));
  Click("按钮5");  // a resume with no pause left changes nothing
  Click("按钮4");
  EXPECT_TRUE(StaysStill(plugin, 300)) << "one pause holds again";
  run_test::StopAndWait();
}

TEST(RunControlButtons, PauseThenStopEndsTheRunAndALaterResumeDoesNothing) {
  auto& plugin = StartLongRun();
  Click("按钮4");
  Click("按钮6");
  ASSERT_TRUE(run_test::WaitForRunEnd(3000));
  Click("按钮5");
  EXPECT_TRUE(StaysStill(plugin, 300));
  EXPECT_EQ(plugin.Calls().back().method, "LeftClick") << "held between steps, not inside one";
}

TEST(RunControlButtons, AStopEndsARunInsideItsDelayAtOnce) {
  auto& plugin = run_test::FreshWindow();
  run_test::SetSteps({{kPoint, "单击", "20000", "1|1"}});
  Click("按钮1");
  Pump(200);
  const DWORD start = GetTickCount();
  Click("按钮6");
  ASSERT_TRUE(run_test::WaitForRunEnd(3000));
  EXPECT_LT(GetTickCount() - start, 1000u);
  EXPECT_TRUE(plugin.Calls().empty());
  EXPECT_TRUE(run_test::LogLines().empty());
}

TEST(RunControlButtons, TimeHeldDoesNotCountTowardsTheDelay) {
  auto& plugin = run_test::FreshWindow();
  run_test::SetSteps({{kPoint, "单击", "0", "1|1"}, {kPoint, "单击", "600", "2|2"}});
  Click("按钮1");
  ASSERT_TRUE(PumpUntil([&] { return !plugin.CallsOf("LeftClick").empty(); }, 5000));
  Pump(200);
  Click("按钮4");
  const double heldFrom = test_plugin::NowMs();
  Pump(800);
  const double held = test_plugin::NowMs() - heldFrom;
  Click("按钮5");
  ASSERT_TRUE(run_test::WaitForRunEnd(5000));
  const auto moves = plugin.CallsOf("MoveTo");
  ASSERT_EQ(moves.size(), 2u);
  const double waited = moves[1].time_ms - plugin.CallsOf("LeftClick")[0].time_ms;
  EXPECT_GE(waited, 600 + held - 5);
}

TEST(RunControlButtons, StopThenStartBeginsAtTheFirstPassAndRow) {
  StartLongRun(5);
  ASSERT_TRUE(PumpUntil([] { return run_test::LogLines().size() >= 5; }, 5000));
  Click("按钮6");
  main_window::SetText("编辑框5", "");
  Click("按钮1");  // at once: the stopped run's worker is waited for first
  ASSERT_TRUE(PumpUntil([] { return !run_test::LogLines().empty(); }, 5000));
  EXPECT_EQ(run_test::LogLines()[0], LogLine("1|1", "1", "1", 1));
  run_test::StopAndWait();
}

TEST(RunControlButtons, AStartWhileARunIsGoingOrHeldIsIgnored) {
  auto& plugin = StartLongRun();
  const run_test::WorkerWitness first;
  Click("按钮1");
  EXPECT_TRUE(first.IsCurrentWorker());
  Click("按钮4");
  Click("按钮1");
  EXPECT_TRUE(first.IsCurrentWorker());
  EXPECT_TRUE(StaysStill(plugin, 200)) << "still held: the start did not resume it";
  Click("按钮5");
  EXPECT_TRUE(GoesOn(plugin));
  run_test::StopAndWait();
  Click("按钮1");
  EXPECT_FALSE(first.IsCurrentWorker());
  EXPECT_TRUE(GoesOn(plugin));
  run_test::StopAndWait();
}

TEST(StopHotkey, AnotherIdentifierDoesNothing) {
  auto& plugin = StartLongRun();
  StopRunByHotkey(hotkeyId + 1, 0);
  EXPECT_TRUE(GoesOn(plugin));
  EXPECT_EQ(test_support::FindProcessWindow(GetCurrentProcessId(), "#32770", 0), nullptr);
  run_test::StopAndWait();
}

TEST(StopHotkey, WithNoRunGoingShowsTheMessageAllTheSame) {
  run_test::FreshWindow();
  run_test::MessageBoxCloser closer;
  StopRunByHotkey(hotkeyId, 0);
  ASSERT_TRUE(closer.WaitClosed(10000));
  EXPECT_EQ(closer.text, "欢迎使用Tarvo辅助工具！");
  EXPECT_EQ(closer.caption, "Tarvo辅助工具 By Vandry");
}

// ---- Ending the program while a run is going or held -------------------------------------------

TEST(EndRunForExit, EndsAHeldRunWithoutLettingItGoOn) {
  auto& plugin = StartLongRun();
  Click("按钮4");
  const int calls = run_test::RunCallCount(plugin);
  EndRunForExit();
  EXPECT_TRUE(run_test::RunFinished()) << "returns only once the worker has finished";
  EXPECT_EQ(run_test::RunCallCount(plugin), calls);
}

TEST(EndRunForExit, EndsAGoingRunWhoseRequestIsWaiting) {
  auto& plugin = run_test::FreshWindow();
  plugin.SetAnswer("FindStrE", "0|5|6");
  main_window::SetText("编辑框8", "100000");
  run_test::SetSteps({{kText, "单击", "0", "a|b"}});
  Click("按钮1");
  ASSERT_TRUE(PumpUntil([&] { return plugin.CallsOf("FindStrE").size() >= 3; }, 5000));
  // The worker has a request waiting now and then: ending must not need the message loop.
  EndRunForExit();
  EXPECT_TRUE(run_test::RunFinished());
  const int calls = run_test::RunCallCount(plugin);
  Pump(200);
  EXPECT_EQ(run_test::RunCallCount(plugin), calls);
}

}  // namespace
