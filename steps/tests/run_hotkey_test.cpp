// The stop hot key as a real key press: Ctrl+Y typed with xdotool on the X display that Wine's
// virtual desktop fills reaches the hot key that the program's start-up registered.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "app/globals.h"
#include "app/tests/main_window_fixture.h"
#include "runtime/forms.h"
#include "steps/tests/run_window.h"

namespace {

// Global hot keys are one per desktop, and every test process that runs the real window asks for
// Ctrl+Y at its start-up: another one running beside this test may hold it. Then wait until it
// is free and register it for 标签2, as the start-up does.
bool EnsureStopHotkey() {
  if (hotkeyId != 0) return true;
  return main_window::PumpUntil(
      [] {
        hotkeyId = rt::RegisterGlobalHotkey(rt::GetMainWindow(), rt::GetWindowHandle("标签2"), 1, 'Y');
        return hotkeyId != 0;
      },
      100000);
}

TEST(StopHotkey, CtrlYEndsAHeldRunThenShowsTheMessage) {
  run_test::FreshWindow();
  ASSERT_TRUE(EnsureStopHotkey()) << "Ctrl+Y stayed taken";
  auto& plugin = run_test::StartLongRun();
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
