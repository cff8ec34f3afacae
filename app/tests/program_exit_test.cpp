// The real program's two ways of ending, and a fatal error, in child processes: the exit code and
// the exit steps that the traced build writes beside itself.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "app/tests/main_window_fixture.h"

namespace {

using main_window::ProgramRun;

constexpr int kStartTime = 30000;

TEST(ProgramExit, ExitButtonWithNothingBoundEndsWithZeroAndCleansUpOnce) {
  ProgramRun run("tarvo_exit_trace");
  ASSERT_TRUE(run.Start());
  ASSERT_NE(run.WaitForMainWindow(kStartTime), nullptr);
  HWND exitButton = run.FindControl("Button", "退出");
  ASSERT_NE(exitButton, nullptr);
  PostMessageA(exitButton, BM_CLICK, 0, 0);
  DWORD exitCode = 1;
  ASSERT_TRUE(run.WaitForExit(kStartTime, &exitCode));
  EXPECT_EQ(exitCode, 0u);
  // The window's about-to-be-destroyed event does not run on this way.
  EXPECT_EQ(run.FileText("exit-steps.txt"), "CleanUpGlobals\n");
}

TEST(ProgramExit, CloseBoxReleasesThePluginOnceThenCleansUpOnce) {
  ProgramRun run("tarvo_exit_trace");
  ASSERT_TRUE(run.Start());
  HWND window = run.WaitForMainWindow(kStartTime);
  ASSERT_NE(window, nullptr);
  PostMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
  DWORD exitCode = 1;
  ASSERT_TRUE(run.WaitForExit(kStartTime, &exitCode));
  EXPECT_EQ(exitCode, 0u);
  EXPECT_EQ(run.FileText("exit-steps.txt"), "ReleasePluginOnClose\nCleanUpGlobals\n");
}

// A skin library beside the program that lacks the entry: the declared command cannot be
// resolved, which is fatal.
TEST(ProgramExit, AnUnresolvableCommandIsFatalWithExitCodeMinusOne) {
  ProgramRun run("tarvo_exit_trace");
  ASSERT_TRUE(run.PutFile(TARVO_PROBE_DLL, "SkinH_EL.dll"));
  ASSERT_TRUE(run.Start());
  HWND box = test_support::FindProcessWindow(run.Id(), "#32770", kStartTime);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(test_support::MessageBoxText(box),
            "运行时出错!\r\n\r\n错误信息：无法找到指定DLL库文件“SkinH_EL.dll”中的输出命令“SkinH_AttachRes”");
  test_support::CloseMessageBox(box);
  DWORD exitCode = 0;
  ASSERT_TRUE(run.WaitForExit(kStartTime, &exitCode));
  EXPECT_EQ(exitCode, static_cast<DWORD>(-1));
  EXPECT_EQ(run.FileText("exit-steps.txt"), "");  // no exit routine
}

}  // namespace
