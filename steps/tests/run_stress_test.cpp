// Thousands of random starts, pauses, resumes, stops and ends-for-exit against short runs on the
// real main window: no hang, no plugin call while a run is held or after it was stopped, every
// call on the UI thread and none overlapping, and a window that still runs a scheme afterwards.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>

#include "app/globals.h"
#include "app/handlers.h"
#include "app/tests/main_window_fixture.h"
#include "runtime/forms.h"
#include "steps/tests/run_window.h"

namespace {

using run_test::RunCallCount;

const char kPoint[] = "找坐标|点";
const char kText[] = "找文字|线";

// Runs that end by themselves now and then, and runs that go on until they are stopped.
const char* const kLoopCounts[] = {"1", "3", "30", "300"};

enum Operation { kStart, kPause, kResume, kStop, kEndForExit, kPump };

void ScriptPlugin(test_plugin::Control& plugin) { plugin.SetAnswer("FindStrE", "0|5|6"); }

// Every call so far on the UI thread and none overlapping another; then forgets them.
void CheckAndForgetCalls(test_plugin::Control& plugin) {
  for (const auto& call : plugin.Calls()) {
    ASSERT_EQ(call.thread_id, GetCurrentThreadId()) << call.method;
    ASSERT_FALSE(call.overlapped) << call.method;
  }
  plugin.Reset();
  ScriptPlugin(plugin);
}

TEST(RunStress, RandomControlOfShortRunsNeverHangsOrCallsWhenHeldOrStopped) {
  auto& plugin = run_test::FreshWindow();
  ScriptPlugin(plugin);
  run_test::SetSteps({{kPoint, "单击", "1", "1|1"},
                      {kText, "双击", "2", "a|b"},
                      {kPoint, "", "0", "3|3"},
                      {"其他", "单击", "5", "4|4"}});

  const char* seedText = std::getenv("TARVO_STRESS_SEED");
  const unsigned seed = seedText != nullptr ? static_cast<unsigned>(std::atoi(seedText)) : 20240501u;
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  // Mostly pumps, so that runs go on between the other operations; stops and exits now and then.
  std::discrete_distribution<int> pickOperation({15, 15, 20, 7, 3, 40});
  std::uniform_int_distribution<int> pickSmall(0, 3);

  // What the test knows of the current run.
  bool stopped = true;  // no run yet counts as stopped
  int pauses = 0;
  int frozenCalls = 0;     // call count and log size when the run was last held or stopped
  size_t frozenLog = 0;
  int starts = 0, operations = 0;
  DWORD slowest = 0;
  const DWORD begin = GetTickCount();

  for (; operations < 5000 && GetTickCount() - begin < 12000; ++operations) {
    const bool frozen = stopped || pauses > 0;
    if (frozen) {
      ASSERT_EQ(RunCallCount(plugin), frozenCalls) << "a call while held or after a stop, operation " << operations;
      ASSERT_EQ(rt::ReadText("编辑框5").size(), frozenLog) << "a log line while held or after a stop";
    }
    const Operation operation = static_cast<Operation>(pickOperation(random));
    const DWORD before = GetTickCount();
    switch (operation) {
      case kStart: {
        const bool going = !stopped && !run_test::RunFinished();
        if (!going) {
          CheckAndForgetCalls(plugin);
          main_window::SetText("编辑框5", "");
          main_window::SetText("编辑框8", kLoopCounts[pickSmall(random)]);
        }
        const run_test::WorkerWitness previous;
        StartRun();
        const bool startedNew = !previous.IsCurrentWorker();
        // A run that ends by itself may do so between the look above and the start.
        const bool endedMeanwhile = going && startedNew && previous.Finished();
        if (going && !endedMeanwhile) {
          ASSERT_FALSE(startedNew) << "a start while a run is going or held is ignored";
        } else {
          ASSERT_TRUE(startedNew);
          ASSERT_NE(workerThreadHandle, nullptr);
          if (endedMeanwhile) CheckAndForgetCalls(plugin);
          stopped = false;
          pauses = 0;
          ++starts;
        }
        break;
      }
      case kPause:
        PauseRun();
        if (!stopped) ++pauses;
        break;
      case kResume:
        ResumeRun();
        if (pauses > 0) --pauses;
        break;
      case kStop:
        StopRun();
        stopped = true;
        break;
      case kEndForExit:
        EndRunForExit();
        ASSERT_TRUE(run_test::RunFinished()) << "EndRunForExit returned with the worker still running";
        stopped = true;
        break;
      case kPump:
        main_window::Pump(pickSmall(random));
        break;
    }
    slowest = std::max(slowest, GetTickCount() - before);
    if ((stopped || pauses > 0) && !frozen) {
      frozenCalls = RunCallCount(plugin);
      frozenLog = rt::ReadText("编辑框5").size();
    }
  }
  EXPECT_GT(operations, 1000);
  EXPECT_GT(starts, 50);
  EXPECT_LT(slowest, 1000u) << "an operation kept the UI thread busy that long";

  EndRunForExit();
  ASSERT_TRUE(run_test::RunFinished());
  CheckAndForgetCalls(plugin);

  // The window still runs a scheme from its first pass and row.
  main_window::SetText("编辑框5", "");
  main_window::SetText("编辑框8", "2");
  main_window::Click("按钮1");
  ASSERT_TRUE(run_test::WaitForRunEnd(10000));
  EXPECT_EQ(run_test::LogLines(),
            (std::vector<std::string>{run_test::LogLine("1|1", "1", "1", 1), run_test::LogLine("a|b", "5", "6", 1),
                                      run_test::LogLine("3|3", "3", "3", 1), run_test::LogLine("1|1", "1", "1", 2),
                                      run_test::LogLine("a|b", "5", "6", 2), run_test::LogLine("3|3", "3", "3", 2)}));
}

}  // namespace
