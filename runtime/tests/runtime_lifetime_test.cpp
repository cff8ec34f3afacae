// The runtime's services around the window: UI-thread requests and the waits that run them,
// declared DLL commands, and the program's end (the exit routine, fatal errors), the latter in
// child processes of this test program.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>

#include "runtime/form.h"
#include "runtime/forms.h"
#include "runtime/tests/test_support.h"

namespace {

using test_support::PumpMessages;

// ---- Child modes: this program started again with TARVO_RT_CHILD set runs one of these.

int buttonClicks = 0;
void OnButton() { ++buttonClicks; }

const rt::ControlRow kRows[] = {
    rt::Row(rt::ControlKind::Button, "按钮", rt::OnWindow(), 10, 10, 80, 24).Text("按我").OnClick(OnButton),
};
const rt::Form kForm = {"子进程", 300, 200, nullptr, nullptr, nullptr, kRows, 1};

// Writes one line to the report file given by the parent.
void Report(const std::string& line) {
  if (FILE* file = std::fopen(std::getenv("TARVO_RT_REPORT"), "ab")) {
    std::fprintf(file, "%s\n", line.c_str());
    std::fclose(file);
  }
}

// The full path of the library that holds the entry.
std::string LibraryOf(const void* entry) {
  HMODULE module = nullptr;
  GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     static_cast<LPCSTR>(entry), &module);
  char path[MAX_PATH] = {};
  GetModuleFileNameA(module, path, MAX_PATH);
  return path;
}

std::string SystemDirectory() {
  char system[MAX_PATH] = {};
  GetSystemDirectoryA(system, MAX_PATH);
  return system;
}

// The exit routine: reports, and tries to run an event handler, which must not run any more.
void ExitRoutine() {
  SendMessageA(rt::GetWindowHandle("按钮"), BM_CLICK, 0, 0);
  Report("exit routine; clicks " + std::to_string(buttonClicks));
}

// Child mode "own-procedure": the button gets a recording procedure in front of its class's as it is
// created, before the runtime puts its own in front of that; to the runtime, the recorder is the
// control's own procedure. It reports the control's last message, WM_NCDESTROY, and a message
// that the control sends itself meanwhile.
constexpr UINT kSentAtTheEnd = WM_APP + 7;
WNDPROC buttonClassProc = nullptr;

LRESULT CALLBACK RecordingButtonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kSentAtTheEnd) Report("own procedure: sent during WM_NCDESTROY");
  if (message == WM_NCDESTROY) {
    Report("own procedure: WM_NCDESTROY");
    SendMessageW(window, kSentAtTheEnd, 0, 0);
  }
  return CallWindowProcW(buttonClassProc, window, message, wParam, lParam);
}

LRESULT CALLBACK RecordButtonsAsCreated(int code, WPARAM wParam, LPARAM lParam) {
  char className[16] = {};
  if (code == HCBT_CREATEWND && GetClassNameA(reinterpret_cast<HWND>(wParam), className, sizeof className) &&
      lstrcmpiA(className, "Button") == 0) {
    buttonClassProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
        reinterpret_cast<HWND>(wParam), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(RecordingButtonProc)));
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

int RunChild(const std::string& mode) {
  rt::StartRuntime();
  rt::RegisterExitRoutine(ExitRoutine);
  if (mode == "own-procedure") SetWindowsHookExW(WH_CBT, RecordButtonsAsCreated, nullptr, GetCurrentThreadId());
  if (mode == "load-without-runtime-classes") {
    // Its window class does not exist: the start window cannot be created.
    rt::Form broken = kForm;
    UnregisterClassA("TarvoMainWindow", GetModuleHandleA(nullptr));
    rt::LoadStartWindow(broken);
  }
  rt::LoadStartWindow(kForm);
  if (mode == "missing-command") {
    rt::ResolveDllCommand("no_such_library.dll", "NoSuchEntry");
  } else if (mode == "missing-entry") {
    rt::ResolveDllCommand("user32.dll", "NoSuchEntry");
  } else if (mode == "current-directory-only") {
    SetCurrentDirectoryA(std::getenv("TARVO_RT_FOLDER"));
    rt::ResolveDllCommand("tarvo_cwd_probe.dll", "ProbeValue");
  } else if (mode == "system-library") {
    Report(LibraryOf(reinterpret_cast<const void*>(rt::ResolveDllCommand("comdlg32", "GetFileTitleA"))));
    return 0;
  } else if (mode == "worker-exception") {
    // An exception that a thread of the program lets escape.
    std::thread worker([] {
      try {
        throw std::runtime_error("工作线程出错");
      } catch (...) {
        rt::FailOnEscapedException();
      }
    });
    worker.join();
  } else if (mode.rfind("heap ", 0) == 0) {  // "heap <bytes>": a request that the heap cannot meet
    volatile char* block = static_cast<char*>(::operator new(std::strtoull(mode.c_str() + 5, nullptr, 10)));
    block[0] = 1;
  } else if (mode == "end-program") {
    SendMessageA(rt::GetWindowHandle("按钮"), BM_CLICK, 0, 0);
    rt::EndProgram(7);
  } else if (mode == "close-window" || mode == "own-procedure") {
    PostMessageA(rt::GetMainWindow(), WM_CLOSE, 0, 0);
    rt::RunMessageLoop();
    return rt::FinishProgram();
  }
  Report("fell through");
  return 3;
}

TEST(ChildProcess, DISABLED_Run) {
  const char* mode = std::getenv("TARVO_RT_CHILD");
  if (mode != nullptr) std::exit(RunChild(mode));
}

// ---- The parent's side.

struct ChildRun {
  std::string output;
  std::string messageBox;  // the text of the message box the child showed, if any
  DWORD exitCode = 0;
  bool ended = false;
};

// Runs this test program, or the copy of it at `program`, in the child mode.
ChildRun RunChildMode(const std::string& mode, const std::string& folder = "", std::string program = "") {
  if (program.empty()) {
    char self[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    program = self;
  }
  std::string report = test_support::NewTempFolder("report") + "\\report.txt";
  test_support::ChildProcess child;
  ChildRun run;
  bool started = child.Start(program, "--gtest_filter=ChildProcess.DISABLED_Run --gtest_also_run_disabled_tests", "",
                             {{"TARVO_RT_CHILD", mode}, {"TARVO_RT_REPORT", report}, {"TARVO_RT_FOLDER", folder}});
  EXPECT_TRUE(started);
  if (!started) return run;
  // Either the child ends by itself or it shows a message box, which is read and closed.
  for (int waited = 0; waited < 20000 && !child.WaitForExit(0, &run.exitCode); waited += 20) {
    if (HWND box = test_support::FindProcessWindow(child.Id(), "#32770", 0)) {
      run.messageBox = test_support::MessageBoxText(box);
      test_support::CloseMessageBox(box);
      break;
    }
    Sleep(20);
  }
  run.ended = child.WaitForExit(20000, &run.exitCode);
  run.output = test_support::ReadWholeFile(report);
  return run;
}

const std::string kFatalPrefix = "运行时出错!\r\n\r\n错误信息：";

struct FatalCase {
  const char* mode;
  std::string message;
};

TEST(RuntimeEnd, FatalErrorsShowTheirMessageAndEndWithMinusOneWithoutTheExitRoutine) {
  const FatalCase cases[] = {
      {"missing-command", "无法找到指定DLL库文件“no_such_library.dll”中的输出命令“NoSuchEntry”"},
      {"missing-entry", "无法找到指定DLL库文件“user32.dll”中的输出命令“NoSuchEntry”"},
      {"load-without-runtime-classes", "载入启动窗口失败"},
      {"worker-exception", "工作线程出错"},
      // Requests that no process of this build gets; the count is shown whole, also from 2 GiB on.
#ifdef _WIN64
      {"heap 9223372036854775808", "分配 9223372036854775808 字节内存失败!"},
      {"heap 18446744073709551615", "分配 18446744073709551615 字节内存失败!"},
#else
      {"heap 2147483632", "分配 2147483632 字节内存失败!"},
      {"heap 2147483648", "分配 2147483648 字节内存失败!"},
      {"heap 4294967295", "分配 4294967295 字节内存失败!"},
#endif
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    ChildRun run = RunChildMode(c.mode);
    EXPECT_EQ(run.messageBox, kFatalPrefix + c.message);
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.exitCode, static_cast<DWORD>(-1));
    EXPECT_EQ(run.output, "");  // neither the exit routine nor anything after the error ran
  }
}

TEST(RuntimeEnd, ALibraryOnlyInTheCurrentDirectoryIsNotLoaded) {
  std::string folder = test_support::NewTempFolder("cwd");
  ASSERT_TRUE(test_support::CopyFileTo(TARVO_PROBE_DLL, folder + "\\tarvo_cwd_probe.dll"));
  ChildRun run = RunChildMode("current-directory-only", folder);
  EXPECT_EQ(run.messageBox, kFatalPrefix + "无法找到指定DLL库文件“tarvo_cwd_probe.dll”中的输出命令“ProbeValue”");
  EXPECT_EQ(run.exitCode, static_cast<DWORD>(-1));
}

TEST(RuntimeEnd, EndProgramRunsTheExitRoutineOnceWithNoMoreEventsAndExitsWithItsCode) {
  ChildRun run = RunChildMode("end-program");
  EXPECT_EQ(run.messageBox, "");
  ASSERT_TRUE(run.ended);
  EXPECT_EQ(run.exitCode, 7u);
  EXPECT_EQ(run.output, "exit routine; clicks 1\n");  // the click inside the exit routine did not run
}

TEST(RuntimeEnd, ClosingTheLastWindowEndsTheLoopAndFinishRunsTheExitRoutineOnce) {
  ChildRun run = RunChildMode("close-window");
  ASSERT_TRUE(run.ended);
  EXPECT_EQ(run.exitCode, 0u);
  EXPECT_EQ(run.output, "exit routine; clicks 0\n");
}

// A control's own procedure gets the control's last message, and what it sends the control
// meanwhile, as the window closes.
TEST(RuntimeEnd, AControlsOwnProcedureHasItsLastMessagesToTheEnd) {
  ChildRun run = RunChildMode("own-procedure");
  ASSERT_TRUE(run.ended);
  EXPECT_EQ(run.exitCode, 0u);
  EXPECT_EQ(run.output,
            "own procedure: WM_NCDESTROY\n"
            "own procedure: sent during WM_NCDESTROY\n"
            "exit routine; clicks 0\n");
}

// ---- In this process: requests and waits (the window is not needed for these).

class UiThread : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (rt::GetProgramDirectory().empty()) rt::StartRuntime();
  }
};

TEST_F(UiThread, OnTheUiThreadARequestRunsAtOnce) {
  bool ran = false;
  EXPECT_TRUE(rt::IsUiThread());
  EXPECT_TRUE(rt::RunOnUiThread([&] { ran = true; }));
  EXPECT_TRUE(ran);
}

TEST_F(UiThread, AWorkersRequestRunsOnTheUiThreadInsideDelayPumpingMessages) {
  std::atomic<DWORD> ranOn{0};
  std::atomic<bool> returned{false};
  std::thread worker([&] {
    returned = rt::RunOnUiThread([&] { ranOn = GetCurrentThreadId(); });
  });
  rt::DelayPumpingMessages(300);
  worker.join();
  EXPECT_TRUE(returned);
  EXPECT_EQ(ranOn, GetCurrentThreadId());
}

TEST_F(UiThread, RequestsRunWhileTheUiThreadShowsAMessageBox) {
  std::atomic<bool> ran{false};
  std::thread worker([&] {
    rt::RunOnUiThread([&] { ran = true; });
    // Only then close the box: the request ran while the box was up.
    HWND box = test_support::FindProcessWindow(GetCurrentProcessId(), "#32770", 5000);
    if (box != nullptr) test_support::CloseMessageBox(box);
  });
  rt::ShowMessageBox("请稍候", 0, "测试");
  worker.join();
  EXPECT_TRUE(ran);
}

TEST_F(UiThread, AnAbortedRequestIsWithdrawnAndNeverRuns) {
  HANDLE abort = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  std::atomic<bool> ran{false};
  std::atomic<int> result{-1};
  std::thread worker([&] { result = rt::RunOnUiThread([&] { ran = true; }, abort) ? 1 : 0; });
  Sleep(100);  // the UI thread does not process messages meanwhile
  SetEvent(abort);
  worker.join();
  PumpMessages(50);
  EXPECT_EQ(result, 0);
  EXPECT_FALSE(ran);
  CloseHandle(abort);
}

TEST_F(UiThread, WaitRunningRequestsRunsRequestsUntilTheWorkerEnds) {
  int requests = 0;
  HANDLE finished = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  std::thread worker([&] {
    for (int i = 0; i < 5; ++i) rt::RunOnUiThread([&] { ++requests; });
    SetEvent(finished);
  });
  EXPECT_EQ(rt::WaitRunningRequests(finished, 5000), static_cast<DWORD>(WAIT_OBJECT_0));
  worker.join();
  CloseHandle(finished);
  EXPECT_EQ(requests, 5);
}

TEST_F(UiThread, WaitRunningRequestsTimesOut) {
  HANDLE never = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  DWORD start = GetTickCount();
  EXPECT_EQ(rt::WaitRunningRequests(never, 100), static_cast<DWORD>(WAIT_TIMEOUT));
  EXPECT_GE(GetTickCount() - start, 90u);
  CloseHandle(never);
}

int timerCalls = 0;
void CALLBACK CountTimerCall(HWND, UINT, UINT_PTR, DWORD) { ++timerCalls; }

TEST_F(UiThread, DelayPumpingMessagesWaitsAtLeastItsTimeAndProcessesMessages) {
  timerCalls = 0;
  UINT_PTR timer = SetTimer(nullptr, 0, 10, CountTimerCall);
  DWORD start = GetTickCount();
  rt::DelayPumpingMessages(200);
  DWORD elapsed = GetTickCount() - start;
  KillTimer(nullptr, timer);
  EXPECT_GE(elapsed, 200u);
  EXPECT_LT(elapsed, 1000u);
  EXPECT_GE(timerCalls, 3);
  start = GetTickCount();
  rt::DelayPumpingMessages(0);
  rt::DelayPumpingMessages(-5);
  EXPECT_LT(GetTickCount() - start, 20u);
}

// ---- Declared DLL commands.

TEST_F(UiThread, TheProgramsOwnLibraryComesFromBesideTheProgramFirstAndIsResolvedOnce) {
  // tarvo_probe.dll lies beside this program and, as another copy, in the system directory.
  const std::string system = SystemDirectory();
  ASSERT_TRUE(test_support::CopyFileTo(TARVO_PROBE_DLL, system + "\\tarvo_probe.dll"));
  auto probe = rt::DllCommand<int()>("tarvo_probe.dll", "ProbeValue");
  EXPECT_EQ(LibraryOf(reinterpret_cast<const void*>(probe)), rt::GetProgramDirectory() + "\\tarvo_probe.dll");
  EXPECT_EQ(probe(), 4711);
  EXPECT_EQ(rt::DllCommand<int()>("tarvo_probe.dll", "ProbeValue"), probe);

  // A bare name that is not beside the program comes from the system directory.
  const std::string inSystem = system + "\\tarvo_system_probe.dll";
  DeleteFileA((rt::GetProgramDirectory() + "\\tarvo_system_probe.dll").c_str());
  ASSERT_TRUE(test_support::CopyFileTo(TARVO_PROBE_DLL, inSystem));
  const std::string systemProbe =
      LibraryOf(reinterpret_cast<const void*>(rt::ResolveDllCommand("tarvo_system_probe.dll", "ProbeValue")));
  EXPECT_EQ(lstrcmpiA(systemProbe.c_str(), inSystem.c_str()), 0) << systemProbe;

  auto cursorPosition = rt::DllCommand<BOOL WINAPI(POINT*)>("user32.dll", "GetCursorPos");
  POINT point;
  EXPECT_TRUE(cursorPosition(&point));
}

// A library of Windows comes from the system directory alone, even when a file of its name lies
// beside the program: this test program, copied into a folder of its own with the probe library
// put there as comdlg32.dll, resolves a command of "comdlg32".
TEST(DllCommands, AWindowsLibraryNeverComesFromBesideTheProgram) {
  const std::string folder = test_support::NewTempFolder("planted");
  char self[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, self, MAX_PATH);
  ASSERT_TRUE(test_support::CopyFileTo(self, folder + "\\runtime_lifetime_test.exe"));
  ASSERT_TRUE(test_support::CopyFileTo(TARVO_PROBE_DLL, folder + "\\comdlg32.dll"));
  ChildRun run = RunChildMode("system-library", "", folder + "\\runtime_lifetime_test.exe");
  EXPECT_EQ(run.messageBox, "");
  ASSERT_TRUE(run.ended);
  const std::string expected = SystemDirectory() + "\\comdlg32.dll\n";
  EXPECT_EQ(lstrcmpiA(run.output.c_str(), expected.c_str()), 0) << run.output;
}

}  // namespace
