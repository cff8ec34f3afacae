// The stop hot key as a real key press: Ctrl+Y typed with xdotool on the X display that Wine's
// virtual desktop fills reaches the hot key that the program's start-up registered.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "app/globals.h"
#include "app/tests/main_window_fixture.h"
#include "steps/tests/run_window.h"

namespace {

TEST(StopHotkey, CtrlYEndsAHeldRunThenShowsTheMessage) {
  auto& plugin = run_test::StartLongRun();
  ASSERT_NE(hotkeyId, 0) << "the start-up registers the stop hot key";
  main_window::Click("按钮4");
  const int calls = run_test::RunCallCount(plugin);

  run_test::MessageBoxCloser closer;
  ASSERT_TRUE(test_support::Xdotool("key ctrl+y"));
  ASSERT_TRUE(closer.WaitClosed(15000)) << "no message box after Ctrl+Y";
  EXPECT_EQ(closer.text, "欢迎使用Tarvo辅助工具！");
  EXPECT_EQ(closer.caption, "Tarvo辅助工具 By Vandry");
  EXPECT_TRUE(run_test::WaitForRunEnd(3000)) << "the run ended";
  main_window::Click("按钮5");
  EXPECT_TRUE(run_test::StaysStill(plugin, 300));
  EXPECT_EQ(run_test::RunCallCount(plugin), calls) << "the held run never went on";
}

}  // namespace
