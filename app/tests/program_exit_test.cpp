// The real program's two ways of ending, and a fatal error, in child processes: the exit code and
// the exit steps that the traced build writes beside itself.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "app/tests/main_window_fixture.h"

namespace {

using main_window::ProgramRun;

constexpr int kStartTime = 30000;

struct EndingCase {
  const char* how;
  void (*end)(ProgramRun& run, HWND window);
  const char* exitSteps;
};

// With nothing bound and no run going: exit code 0 either way. The window's about-to-be-destroyed
// event runs on the close box only; the exit routine runs once on both.
TEST(ProgramExit, BothWaysOfEndingGiveZeroAndCleanUpOnce) {
  const EndingCase cases[] = {
      {"exit button",
       [](ProgramRun& run, HWND) { PostMessageA(run.FindControl("Button", "退出"), BM_CLICK, 0, 0); },
       "UnBindWindow\nReleasePluginObject\nCleanUpGlobals\n"},
      {"close box", [](ProgramRun&, HWND window) { PostMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0); },
       "ReleasePluginOnClose\nUnBindWindow\nReleasePluginObject\nCleanUpGlobals\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    ProgramRun run("tarvo_exit_trace");
    ASSERT_TRUE(run.Start());
    HWND window = run.WaitForMainWindow(kStartTime);
    ASSERT_NE(window, nullptr);
    ASSERT_NE(run.FindControl("Button", "退出"), nullptr);
    c.end(run, window);
    DWORD exitCode = 1;
    ASSERT_TRUE(run.WaitForExit(kStartTime, &exitCode));
    EXPECT_EQ(exitCode, 0u);
    EXPECT_EQ(run.FileText("exit-steps.txt"), c.exitSteps);
  }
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
