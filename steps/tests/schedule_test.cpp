// The scheduled start on the real main window: the test plugin server gives the network time that
// each test programs, the run's point step shows each start as a MoveTo call.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "app/globals.h"
#include "app/handlers.h"
#include "app/tests/main_window_fixture.h"
#include "runtime/forms.h"
#include "steps/tests/run_window.h"

namespace {

// Tests the scheduled start, which the checkbox below turns on and off, with the network time
// taken from the test plugin's GetNetTime answer and the target from the text in 编辑框6. While the
// box is checked, timer 时钟3 ticks every 500 ms. Each check writes 编辑框9 and the countdown in 标签7,
// and the run starts on the second where the seconds left reach 0. The fixture loads a single
// point step, so every start shows up as exactly one MoveTo call. SetUp and TearDown keep the box
// unchecked between tests, because the window lives on for the whole process.
const char kSwitch[] = "选择框_定时运行";
const char kNowBox[] = "编辑框9";
const char kTargetBox[] = "编辑框6";
const char kCountdown[] = "标签7";

class ScheduledStart : public ::testing::Test {
 protected:
  // The window outlives each test, so the box may still be checked from an earlier one; unchecking
  // it first means the test begins with no ticks. Unchecking also makes one last check, which
  // calls GetNetTime, so Reset comes last to drop that call and keep the journal counting only
  // this test's calls.
  void SetUp() override {
    control_ = &run_test::FreshWindow();
    if (rt::ReadChecked(kSwitch)) main_window::Click(kSwitch);
    ASSERT_FALSE(rt::ReadChecked(kSwitch));
    run_test::SetSteps({{"找坐标|点", "单击", "0", "100|200"}});
    control_->Reset();
  }
  // Unchecking here stops the ticks so that they cannot start runs during the next test. The wait
  // for a run started here has its result ignored, since a test that failed mid-way may have
  // started none.
  void TearDown() override {
    if (rt::ReadChecked(kSwitch)) main_window::Click(kSwitch);
    run_test::WaitForRunEnd(5000);
  }

  void NetworkTime(const std::string& text) { control_->SetAnswer("GetNetTime", text); }
  // With the single point step, each run makes exactly one MoveTo per pass, and the loop count is
  // 1, so this counts the starts.
  int Starts() const { return static_cast<int>(control_->CallsOf("MoveTo").size()); }
  int NetworkTimeCalls() const { return static_cast<int>(control_->CallsOf("GetNetTime").size()); }
  static std::string Countdown() { return main_window::Text(kCountdown); }

  test_plugin::Control* control_ = nullptr;
};

// A worked case: the target is 09:30:00 and the network time is 09:29:58, which leaves 2 seconds.
// Checking the box checks at once, so the labels are already filled before any pump.
TEST_F(ScheduledStart, CountsDownEveryHalfSecondAndStartsOnceOnTheTargetSecond) {
  main_window::SetText(kTargetBox, "预设时间2024-05-01 09:30:00");
  NetworkTime("2024-05-01 09:29:58");
  main_window::Click(kSwitch);
  EXPECT_EQ(main_window::Text(kNowBox), "现在时间2024-05-01 09:29:58");
  EXPECT_EQ(Countdown(), "剩余时间：2 秒");
  EXPECT_EQ(rt::ReadTimerInterval("时钟3"), 500);

  NetworkTime("2024-05-01 09:29:59");
  ASSERT_TRUE(main_window::PumpUntil([] { return Countdown() == "剩余时间：1 秒"; }, 2000)) << Countdown();
  EXPECT_EQ(main_window::Text(kNowBox), "现在时间2024-05-01 09:29:59");
  EXPECT_EQ(Starts(), 0);

  // When 0 seconds are left the run starts, but the label is not rewritten, so it keeps the last
  // count it showed.
  NetworkTime("2024-05-01 09:30:00");
  ASSERT_TRUE(main_window::PumpUntil([&] { return Starts() == 1; }, 3000));
  EXPECT_EQ(Countdown(), "剩余时间：1 秒") << "a start leaves the countdown as it was";

  // The following ticks of the same second start nothing more; the ticks go on.
  const int callsAtStart = NetworkTimeCalls();
  // 1300 ms covers at least two 500 ms ticks. These ticks prove that checking goes on after the
  // start while no second start comes.
  main_window::Pump(1300);
  EXPECT_GE(NetworkTimeCalls(), callsAtStart + 2);
  EXPECT_EQ(Starts(), 1);
  EXPECT_EQ(run_test::LogLines().size(), 1u);
  EXPECT_TRUE(rt::ReadChecked(kSwitch));

  // One second past the target gives -1 seconds left, which shows as the "cannot travel" text
  // instead of a count.
  NetworkTime("2024-05-01 09:30:01");
  EXPECT_TRUE(main_window::PumpUntil([] { return Countdown() == "剩余时间：无法穿越！"; }, 2000)) << Countdown();
  EXPECT_EQ(Starts(), 1);
}

// Calls CheckScheduledStart directly with the box unchecked, so no timer runs. Only the last eight
// bytes of each box are read, after any trailing spaces are dropped. For example, "预设时间 9:30:00"
// ends in " 9:30:00", which reads as 9 hours and leaves 60 seconds from 09:29:00. "…019:30:00"
// reads as 19 hours, which is 36000 seconds after 09:30:00.
TEST_F(ScheduledStart, ReadsTheTimesOfDayAtTheEndOfBothBoxes) {
  struct Case {
    const char* target;
    const char* networkTime;
    const char* countdown;
  };
  const Case cases[] = {
      {"预设时间2024-05-01 09:30:00", "2024-05-01 10:00:00", "剩余时间：无法穿越！"},
      {"预设时间2024-05-01 09:30:00 　 ", "2024-05-03 09:29:50", "剩余时间：10 秒"},  // spaces, other date
      {"预设时间 9:30:00", "2024-05-01 09:29:00", "剩余时间：60 秒"},                 // the hours read as 9
      {"预设时间2024-05-019:30:00", "2024-05-01 09:30:00", "剩余时间：36000 秒"},      // the hours read as 19
      {"09:30:00", "09:00:00", "剩余时间：1800 秒"},
      // No time of day on one side: no countdown and no start.
      {"预设时间2024-05-01 09:30:00", "", "剩余时间：无法获取网络时间！"},
      {"预设时间", "2024-05-01 09:30:00", "剩余时间：预设时间无效！"},
      {"预设时间09:30", "2024-05-01 09:30:00", "剩余时间：预设时间无效！"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.target) + " / " + c.networkTime);
    main_window::SetText(kTargetBox, c.target);
    NetworkTime(c.networkTime);
    CheckScheduledStart();
    // The now box gets its prefix plus the network text even when that text is empty.
    EXPECT_EQ(main_window::Text(kNowBox), std::string("现在时间") + c.networkTime);
    EXPECT_EQ(Countdown(), c.countdown);
    EXPECT_EQ(rt::ReadTimerInterval("时钟3"), 0) << "the box is not set: no ticks";
  }
  // The pump gives any stray timer or start a chance to show itself, and none may appear.
  main_window::Pump(300);
  EXPECT_EQ(Starts(), 0);
}

// Unchecking the box makes one last check, which updates the now box and the countdown, and then
// sets the timer to 0. After that, no further GetNetTime call happens even across two tick
// periods.
TEST_F(ScheduledStart, ClearingTheBoxMakesOneLastCheckAndStopsTheTicks) {
  main_window::SetText(kTargetBox, "预设时间2024-05-02 09:30:00");
  NetworkTime("2024-05-02 09:29:50");
  main_window::Click(kSwitch);
  ASSERT_EQ(Countdown(), "剩余时间：10 秒");

  NetworkTime("2024-05-02 09:29:55");
  main_window::Click(kSwitch);
  EXPECT_FALSE(rt::ReadChecked(kSwitch));
  EXPECT_EQ(main_window::Text(kNowBox), "现在时间2024-05-02 09:29:55");
  EXPECT_EQ(Countdown(), "剩余时间：5 秒");
  EXPECT_EQ(rt::ReadTimerInterval("时钟3"), 0);

  const int calls = NetworkTimeCalls();
  NetworkTime("2024-05-02 09:30:00");
  main_window::Pump(1300);
  EXPECT_EQ(NetworkTimeCalls(), calls);
  EXPECT_EQ(Countdown(), "剩余时间：5 秒");
  EXPECT_EQ(Starts(), 0);
}

// When the target second is already reached at the moment the box is checked, the click itself
// starts the run. That is why the worker handle differs right after the click, before any pump.
TEST_F(ScheduledStart, SettingTheBoxAtTheTargetSecondStartsTheRunAtOnce) {
  main_window::SetText(kTargetBox, "预设时间2024-05-04 09:30:00");
  NetworkTime("2024-05-04 09:30:00");
  const HANDLE workerBefore = workerThreadHandle;
  main_window::Click(kSwitch);
  EXPECT_NE(workerThreadHandle, workerBefore) << "the click itself started the run";
  EXPECT_TRUE(main_window::PumpUntil([&] { return Starts() == 1; }, 3000));

  // Clearing the box in the same second makes its last check, but no second start.
  main_window::Click(kSwitch);
  main_window::Pump(600);
  EXPECT_EQ(Starts(), 1);
}

// A button-started run with a 1500 ms delay is still going when the target second arrives. The
// scheduled start is then ignored, like a start click during a run, so the worker handle stays
// that of the button's run.
TEST_F(ScheduledStart, TheTargetSecondDuringARunStartsNoSecondRun) {
  run_test::SetSteps({{"找坐标|点", "单击", "1500", "100|200"}});
  main_window::Click("按钮1");
  ASSERT_FALSE(run_test::RunFinished());
  const HANDLE buttonsRun = workerThreadHandle;

  main_window::SetText(kTargetBox, "预设时间2024-05-05 09:30:00");
  NetworkTime("2024-05-05 09:30:00");
  main_window::Click(kSwitch);
  ASSERT_TRUE(run_test::WaitForRunEnd(5000));
  main_window::Pump(600);  // a tick of the same second
  EXPECT_EQ(workerThreadHandle, buttonsRun) << "no run started after the button's";
  EXPECT_EQ(Starts(), 1);
  EXPECT_EQ(run_test::LogLines().size(), 1u);
}

}  // namespace
