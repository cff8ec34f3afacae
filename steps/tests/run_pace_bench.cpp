// The pace of a long run on the real main window with the real carried plugin (dm.dll, written
// beside this program and registered by the program's own start-up): point steps with the delay 0
// at a blank spot of the screen, one after another, with the run log empty and with 10,000 Log
// lines already in it (set whole, as the run would have written them); beside them, the plugin's
// own MoveTo and LeftClick, called late-bound on the UI thread, as the baseline. A step should
// cost at most about twice the baseline, and the same with a long log: counter "ratio".
// The worst input: a content long enough that every Log line wraps in the box. Runs under Wine
// (scripts/bench); not a test.
#include <windows.h>

#include <benchmark/benchmark.h>

#include <string>

#include "app/globals.h"
#include "app/handlers.h"
#include "app/tests/main_window_fixture.h"
#include "plugin/automation_plugin.h"
#include "runtime/forms.h"
#include "steps/tests/bench_clock.h"

namespace {

using bench::NowMs;

const char kLogBox[] = "编辑框5";
const char kList[] = "超级列表框1";

// Milliseconds of the baseline's move and click, measured first.
double pluginMoveAndClickMs = 0;

// The real main window on its settings page (the log box shown), moved to the top left and made
// smaller than the screen, so that the point below and right of it is a blank spot.
HWND Window() {
  static HWND window = [] {
    SetEnvironmentVariableA("TARVO_TIME_SERVER", "127.0.0.1:9");  // no network time to wait for
    HWND main = main_window::Start();
    if (main == nullptr) return main;
    const int width = GetSystemMetrics(SM_CXSCREEN) * 3 / 4;
    const int height = GetSystemMetrics(SM_CYSCREEN) * 3 / 4;
    SetWindowPos(main, nullptr, 0, 0, width, height, SWP_NOZORDER);
    main_window::ShowPage(1);
    return main;
  }();
  return window;
}

POINT BlankSpot() { return {GetSystemMetrics(SM_CXSCREEN) * 7 / 8, GetSystemMetrics(SM_CYSCREEN) * 7 / 8}; }

HWND LogBox() { return rt::GetWindowHandle(kLogBox); }
int LogLineCount() { return static_cast<int>(SendMessageA(LogBox(), EM_GETLINECOUNT, 0, 0)); }

// Carries out window messages as the program's message loop does until the log has more lines
// than `lines`; false after 30 s without one.
bool PumpUntilLogPasses(int lines) {
  const DWORD start = GetTickCount();
  HWND main = rt::GetMainWindow();
  while (LogLineCount() <= lines) {
    if (GetTickCount() - start > 30000) return false;
    MSG message;
    if (!PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      MsgWaitForMultipleObjectsEx(0, nullptr, 50, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
      continue;
    }
    if (IsDialogMessageA(main, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  return true;
}

// The text of `count` Log lines of a point step with `content` at `x|y`.
std::string LogText(int count, const std::string& content, const std::string& xy) {
  std::string text;
  for (int pass = 1; pass <= count; ++pass) {
    text += "找坐标：" + content + " 找到坐标：" + xy + " 第" + std::to_string(pass) + "次循环\r\n";
  }
  return text;
}

// The baseline: what the plugin itself takes for the step's move and click.
void BM_PluginMoveAndClick(benchmark::State& state) {
  if (Window() == nullptr || pluginInstance->Ver() != "3.1233") {
    state.SkipWithError("the main window or the carried plugin did not start");
    return;
  }
  const POINT spot = BlankSpot();
  const double start = NowMs();
  for (auto _ : state) {
    pluginInstance->MoveTo(spot.x, spot.y);
    pluginInstance->LeftClick();
  }
  pluginMoveAndClickMs = (NowMs() - start) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PluginMoveAndClick)->Unit(benchmark::kMillisecond)->Iterations(100);

// One point step of a long run (delay 0, click at the blank spot), with `state.range(0)` Log lines
// in the log box when the measured steps begin; with `state.range(1)`, a content whose third field
// (which the run does not read) makes every Log line wider than the box.
void BM_PointStepOfALongRun(benchmark::State& state) {
  if (Window() == nullptr) {
    state.SkipWithError("the main window did not start");
    return;
  }
  const POINT spot = BlankSpot();
  const std::string xy = std::to_string(spot.x) + "|" + std::to_string(spot.y);
  const std::string content = state.range(1) ? xy + "|" + std::string(120, 'w') : xy;
  while (rt::GetListItemCount(kList) > 0) rt::DeleteListItem(kList, 0);
  const int row = rt::InsertListItem(kList, -1, "1");
  rt::SetListCellText(kList, row, 1, "执行1");
  rt::SetListCellText(kList, row, 2, "找坐标|点");
  rt::SetListCellText(kList, row, 3, "单击");
  rt::SetListCellText(kList, row, 4, "0");
  rt::SetListCellText(kList, row, 5, content);
  main_window::SetText(kLogBox, LogText(static_cast<int>(state.range(0)), content, xy));
  main_window::SetText("编辑框8", "100000000");
  main_window::Click("按钮1");
  // The first step is not measured: the run's start is not a step.
  if (!PumpUntilLogPasses(LogLineCount())) {
    state.SkipWithError("the run wrote no Log line");
    EndRunForExit();
    return;
  }
  const double start = NowMs();
  for (auto _ : state) {
    if (!PumpUntilLogPasses(LogLineCount())) {
      state.SkipWithError("the run stopped writing Log lines");
      break;
    }
  }
  const double perStep = (NowMs() - start) / static_cast<double>(state.iterations());
  EndRunForExit();  // stops the run and waits for its worker
  if (pluginMoveAndClickMs > 0) state.counters["ratio"] = perStep / pluginMoveAndClickMs;
}
BENCHMARK(BM_PointStepOfALongRun)
    ->ArgNames({"log_lines", "wide_lines"})
    ->Args({0, 0})
    ->Args({10000, 0})
    ->Args({0, 1})
    ->Args({10000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(200);

}  // namespace

BENCHMARK_MAIN();
