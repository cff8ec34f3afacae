// The real program ended while a run is held, both ways: the run is ended first, and the program
// then unbinds, releases and cleans up as usual, with exit code 0 and no hang. The traced build
// marks every exit step at which the run's worker still goes on (the end of the process would
// stop it anyway), so an unmarked unbind and release show that the run had ended before them.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "app/tests/main_window_fixture.h"

namespace {

constexpr int kStartTime = 30000;

struct EditSearch {
  std::string text;
  HWND found;
};

BOOL CALLBACK MatchEdit(HWND child, LPARAM parameter) {
  auto* search = reinterpret_cast<EditSearch*>(parameter);
  char className[32] = {}, held[64] = {};
  GetClassNameA(child, className, sizeof className);
  if (lstrcmpiA(className, "Edit") != 0) return TRUE;
  SendMessageA(child, WM_GETTEXT, sizeof held, reinterpret_cast<LPARAM>(held));
  if (search->text != held) return TRUE;
  search->found = child;
  return FALSE;
}

// The child's edit box that holds this text, asked through WM_GETTEXT (an edit box keeps its text
// to itself, so GetWindowText from another process does not see it).
HWND FindEditHolding(HWND window, const std::string& text) {
  EditSearch search{text, nullptr};
  EnumChildWindows(window, MatchEdit, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

TEST(EndingTheProgram, WhileARunIsHeldEndsTheRunThenExitsCleanly) {
  struct Way {
    const char* how;
    void (*end)(main_window::ProgramRun& run, HWND window);
    const char* exitSteps;
  };
  const Way ways[] = {
      {"exit button",
       [](main_window::ProgramRun& run, HWND) { PostMessageA(run.FindControl("Button", "退出"), BM_CLICK, 0, 0); },
       "UnBindWindow\nReleasePluginObject\nCleanUpGlobals\n"},
      {"close box", [](main_window::ProgramRun&, HWND window) { PostMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0); },
       "ReleasePluginOnClose while the run goes on\nUnBindWindow\nReleasePluginObject\nCleanUpGlobals\n"},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.how);
    main_window::ProgramRun run("tarvo_exit_trace");
    ASSERT_TRUE(run.Start());
    HWND window = run.WaitForMainWindow(kStartTime);
    ASSERT_NE(window, nullptr);
    // A run of very many passes over the empty list: it goes on until it is ended.
    HWND loopCount = FindEditHolding(window, "1");
    ASSERT_NE(loopCount, nullptr);
    SendMessageA(loopCount, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("1000000000"));
    SendMessageA(run.FindControl("Button", "开始"), BM_CLICK, 0, 0);
    Sleep(200);
    SendMessageA(run.FindControl("Button", "暂停"), BM_CLICK, 0, 0);
    way.end(run, window);
    DWORD exitCode = 1;
    ASSERT_TRUE(run.WaitForExit(kStartTime, &exitCode)) << "the program hung on its way out";
    EXPECT_EQ(exitCode, 0u);
    EXPECT_EQ(run.FileText("exit-steps.txt"), way.exitSteps);
  }
}

}  // namespace
