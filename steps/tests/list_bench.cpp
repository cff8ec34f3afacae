// The step list's long paths on the real main window: 打开 of a scheme file (beyond its dialog),
// 添加 on a short and on a long list, and the rows that 保存 reads. Beside them, as the floor, a
// bare report list view of six columns in a window of its own, driven with the list's own messages:
// rows appended with drawing held, each made the selected and focused row; one row appended with
// drawing on, made current and scrolled into view; every cell read. Counters:
//   ratio       ours over the bare list's, for the same rows
//   last_first  (打开 of 250 rows onto 750) over (打开 of 250 rows onto none): the last rows of a
//               long list cost what the first ones did
//   long_short  添加 on the long list over 添加 on a list of 1 row (for the bare list: its own
//               row appended, made current and scrolled to, on the long list over on 1 row)
//   beyond_bare_ms  添加 less the bare list's row appended on as many rows: what 添加 costs
//               beyond the list view's own work
// The worst input: a 5.6 MB scheme of 113,746 lines, opened whole; then a click on a row of it, and
// 添加 onto it. Runs under Wine (scripts/bench); not a test.
#include <windows.h>
#include <commctrl.h>

#include <benchmark/benchmark.h>

#include <fstream>
#include <map>
#include <string>

#include "app/tests/main_window_fixture.h"
#include "runtime/forms.h"
#include "steps/tests/bench_clock.h"
#include "steps/scheme_file.h"

namespace {

using bench::NowMs;

const char kList[] = "超级列表框1";
constexpr int kHugeScheme = 113746;

// The real main window on its settings page, where the list is seen.
HWND Window() {
  static HWND window = [] {
    SetEnvironmentVariableA("TARVO_TIME_SERVER", "127.0.0.1:9");  // no network time to wait for
    HWND main = main_window::Start();
    if (main != nullptr) main_window::ShowPage(1);
    return main;
  }();
  return window;
}

std::string RowLine(int number) {
  const std::string n = std::to_string(number);
  return n + " 执行" + n + " 找坐标|点 单击 1000 " + n + "|" + n + "\r\n";
}

// A scheme file of `rows` lines in the program's folder; written once for each size.
const std::string& SchemeFile(int rows) {
  static std::map<int, std::string> files;
  auto found = files.find(rows);
  if (found != files.end()) return found->second;
  const std::string path = "list_bench_" + std::to_string(rows) + ".txt";
  std::ofstream out(path, std::ios::binary);
  std::string text;
  for (int i = 1; i <= rows; ++i) text += RowLine(i);
  out << text;
  return files[rows] = path;
}

void EmptyList() {
  HWND list = rt::GetWindowHandle(kList);
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  main_window::Pump();
}

// The step list holding just the `rows` rows of a scheme file opened into it.
void FillList(int rows) {
  EmptyList();
  if (rows > 0) steps::AppendSchemeFile(SchemeFile(rows));
}

// False, with the benchmark skipped, when the main window did not start.
bool WindowStarted(benchmark::State& state) {
  if (Window() != nullptr) return true;
  state.SkipWithError("the main window did not start");
  return false;
}

// Pumps until the window has drawn what the call left to draw, so that drawing counts.
void Settle() {
  UpdateWindow(rt::GetMainWindow());
  main_window::Pump();
}

// ---- The floor: a bare report list view

class BareList {
 public:
  BareList() {
    frame_ = CreateWindowExA(0, "STATIC", "bare", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 700, 400, nullptr,
                             nullptr, GetModuleHandleA(nullptr), nullptr);
    list_ = CreateWindowExA(WS_EX_CLIENTEDGE, WC_LISTVIEWA, "", WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL,
                            0, 0, 680, 360, frame_, nullptr, GetModuleHandleA(nullptr), nullptr);
    SendMessageA(list_, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES,
                 LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    for (int i = 0; i < 6; ++i) {
      LVCOLUMNA column = {};
      column.mask = LVCF_TEXT | LVCF_WIDTH;
      column.cx = 100;
      column.pszText = const_cast<char*>("列");
      SendMessageA(list_, LVM_INSERTCOLUMNA, i, reinterpret_cast<LPARAM>(&column));
    }
  }
  ~BareList() { DestroyWindow(frame_); }
  BareList(const BareList&) = delete;
  BareList& operator=(const BareList&) = delete;

  // Appends the rows with drawing held, each selected and focused as it comes, then draws.
  void Append(int rows) {
    SendMessageA(list_, WM_SETREDRAW, FALSE, 0);
    for (int i = 0; i < rows; ++i) {
      const std::string number = std::to_string(i + 1);
      const std::string cells[6] = {number, "执行" + number, "找坐标|点", "单击", "1000", number + "|" + number};
      LVITEMA item = {};
      item.mask = LVIF_TEXT;
      item.iItem = i;
      item.pszText = const_cast<char*>(cells[0].c_str());
      const int row = static_cast<int>(SendMessageA(list_, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
      LVITEMA state = {};
      state.state = state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
      SendMessageA(list_, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&state));
      for (int column = 1; column < 6; ++column) {
        LVITEMA cell = {};
        cell.iSubItem = column;
        cell.pszText = const_cast<char*>(cells[column].c_str());
        SendMessageA(list_, LVM_SETITEMTEXTA, row, reinterpret_cast<LPARAM>(&cell));
      }
    }
    SendMessageA(list_, WM_SETREDRAW, TRUE, 0);
    SendMessageA(list_, LVM_ENSUREVISIBLE, rows - 1, FALSE);
    UpdateWindow(frame_);
    main_window::Pump();
  }

  // One more row with drawing on, made the selected and focused row and scrolled into view, until
  // the list has drawn it; then the row goes again (not timed).
  double AddOne() {
    const int rows = static_cast<int>(SendMessageA(list_, LVM_GETITEMCOUNT, 0, 0));
    const double start = NowMs();
    LVITEMA item = {};
    item.mask = LVIF_TEXT;
    item.iItem = rows;
    item.pszText = const_cast<char*>("1");
    const int row = static_cast<int>(SendMessageA(list_, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
    LVITEMA state = {};
    state.state = state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageA(list_, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&state));
    SendMessageA(list_, LVM_ENSUREVISIBLE, row, FALSE);
    for (int column = 1; column < 6; ++column) {
      LVITEMA cell = {};
      cell.iSubItem = column;
      cell.pszText = const_cast<char*>("1|2");
      SendMessageA(list_, LVM_SETITEMTEXTA, row, reinterpret_cast<LPARAM>(&cell));
    }
    UpdateWindow(frame_);
    main_window::Pump();
    const double ms = NowMs() - start;
    SendMessageA(list_, LVM_DELETEITEM, row, 0);
    UpdateWindow(frame_);
    main_window::Pump();
    return ms;
  }

  // Every cell's text, as 保存 reads them.
  size_t ReadAll() {
    size_t bytes = 0;
    const int rows = static_cast<int>(SendMessageA(list_, LVM_GETITEMCOUNT, 0, 0));
    char text[256];
    for (int row = 0; row < rows; ++row) {
      for (int column = 0; column < 6; ++column) {
        LVITEMA cell = {};
        cell.iSubItem = column;
        cell.pszText = text;
        cell.cchTextMax = sizeof text;
        bytes += static_cast<size_t>(SendMessageA(list_, LVM_GETITEMTEXTA, row, reinterpret_cast<LPARAM>(&cell)));
      }
    }
    return bytes;
  }

 private:
  HWND frame_ = nullptr;
  HWND list_ = nullptr;
};

// Milliseconds per row of the bare list, by number of rows appended; and to read one row.
std::map<int, double> bareAppendMsPerRow;
double bareReadMsPerRow = 0;

void BM_BareListAppend(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  double total = 0;
  for (auto _ : state) {
    BareList bare;
    const double start = NowMs();
    bare.Append(rows);
    const double ms = NowMs() - start;
    state.SetIterationTime(ms / 1000);
    total += ms;
  }
  bareAppendMsPerRow[rows] = total / static_cast<double>(state.iterations()) / rows;
  state.counters["ms_per_row"] = bareAppendMsPerRow[rows];
}
BENCHMARK(BM_BareListAppend)->ArgName("rows")->Arg(250)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BareListAppend)->ArgName("rows")->Arg(kHugeScheme)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

std::map<int, double> bareAddMs;

void BM_BareListAddOne(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  BareList bare;
  bare.Append(rows);
  double total = 0;
  for (auto _ : state) {
    const double ms = bare.AddOne();
    state.SetIterationTime(ms / 1000);
    total += ms;
  }
  bareAddMs[rows] = total / static_cast<double>(state.iterations());
  if (rows > 1 && bareAddMs.count(1) != 0) state.counters["long_short"] = bareAddMs[rows] / bareAddMs[1];
}
BENCHMARK(BM_BareListAddOne)
    ->ArgName("rows")
    ->Arg(1)
    ->Arg(1000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(50);
BENCHMARK(BM_BareListAddOne)->ArgName("rows")->Arg(kHugeScheme)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_BareListRead(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  BareList bare;
  bare.Append(rows);
  const double start = NowMs();
  for (auto _ : state) benchmark::DoNotOptimize(bare.ReadAll());
  bareReadMsPerRow = (NowMs() - start) / static_cast<double>(state.iterations()) / rows;
}
BENCHMARK(BM_BareListRead)->ArgName("rows")->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(10);

// ---- The step list

// 打开 of a file of `range(1)` lines onto a list of `range(0)` rows (themselves opened from a
// file), beyond the file dialog: until the list has drawn.
std::map<std::pair<int, int>, double> openMs;

void BM_OpenScheme(benchmark::State& state) {
  if (!WindowStarted(state)) return;
  const int before = static_cast<int>(state.range(0));
  const int rows = static_cast<int>(state.range(1));
  const std::string& file = SchemeFile(rows);
  double total = 0;
  for (auto _ : state) {
    FillList(before);
    Settle();
    const double start = NowMs();
    steps::AppendSchemeFile(file);
    Settle();
    const double ms = NowMs() - start;
    state.SetIterationTime(ms / 1000);
    total += ms;
  }
  if (rt::GetListItemCount(kList) != before + rows) state.SkipWithError("the list lacks rows");
  const double ms = total / static_cast<double>(state.iterations());
  openMs[{before, rows}] = ms;
  state.counters["ms_per_row"] = ms / rows;
  if (auto bare = bareAppendMsPerRow.find(rows); bare != bareAppendMsPerRow.end() && bare->second > 0) {
    state.counters["ratio"] = ms / rows / bare->second;
  }
  if (before > 0) {
    if (auto first = openMs.find({0, rows}); first != openMs.end()) state.counters["last_first"] = ms / first->second;
  }
}
BENCHMARK(BM_OpenScheme)
    ->ArgNames({"rows_before", "rows"})
    ->Args({0, 1000})
    ->Args({0, 250})
    ->Args({750, 250})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_OpenScheme)
    ->ArgNames({"rows_before", "rows"})
    ->Args({0, kHugeScheme})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// A click on a row in view of the list just opened (the 113,746-row scheme when it ran last): the
// window answers, and the click loads that row into the editor.
void BM_ClickRowAfterOpen(benchmark::State& state) {
  HWND list = rt::GetWindowHandle(kList);
  const int rows = rt::GetListItemCount(kList);
  if (Window() == nullptr || rows == 0) {
    state.SkipWithError("no rows to click");
    return;
  }
  state.counters["rows"] = rows;
  for (auto _ : state) {
    const int target = static_cast<int>(SendMessageA(list, LVM_GETTOPINDEX, 0, 0)) + 2;
    RECT cell = {LVIR_LABEL, 0, 0, 0};
    SendMessageA(list, LVM_GETITEMRECT, target, reinterpret_cast<LPARAM>(&cell));
    const LPARAM place = MAKELPARAM(cell.left + 5, (cell.top + cell.bottom) / 2);
    PostMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, place);
    PostMessageA(list, WM_LBUTTONUP, 0, place);
    main_window::PumpUntil([&] { return main_window::Text("编辑框4") == std::to_string(target + 1); }, 30000);
    Settle();
  }
}
BENCHMARK(BM_ClickRowAfterOpen)->Unit(benchmark::kMillisecond)->Iterations(5);

// 添加 of one step onto a list of `range(0)` rows: the click until the list has drawn.
std::map<int, double> addMs;

void BM_AddStep(benchmark::State& state) {
  if (!WindowStarted(state)) return;
  const int before = static_cast<int>(state.range(0));
  FillList(before);
  main_window::SetText("编辑框4", "");
  main_window::SetText("编辑框1", "执行");
  Settle();
  double total = 0;
  for (auto _ : state) {
    main_window::SetText("编辑框2", "1|2");
    Settle();
    const double start = NowMs();
    main_window::Click("添加");
    Settle();
    const double ms = NowMs() - start;
    state.SetIterationTime(ms / 1000);
    total += ms;
    rt::DeleteListItem(kList, before);
    Settle();
  }
  if (rt::GetListItemCount(kList) != before) state.SkipWithError("添加 left a row too many or too few");
  addMs[before] = total / static_cast<double>(state.iterations());
  if (before > 1 && addMs.count(1) != 0) state.counters["long_short"] = addMs[before] / addMs[1];
  if (auto bare = bareAddMs.find(before); bare != bareAddMs.end()) {
    state.counters["ratio"] = addMs[before] / bare->second;
    state.counters["beyond_bare_ms"] = addMs[before] - bare->second;
  }
}
BENCHMARK(BM_AddStep)->ArgName("rows")->Arg(1)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_AddStep)->ArgName("rows")->Arg(kHugeScheme)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// The rows that 保存 reads from a list of `range(0)` rows, before its dialog opens.
void BM_ReadRowsForSave(benchmark::State& state) {
  if (!WindowStarted(state)) return;
  const int rows = static_cast<int>(state.range(0));
  FillList(rows);
  const double start = NowMs();
  for (auto _ : state) benchmark::DoNotOptimize(steps::ReadStepRows());
  const double perRow = (NowMs() - start) / static_cast<double>(state.iterations()) / rows;
  if (bareReadMsPerRow > 0) state.counters["ratio"] = perRow / bareReadMsPerRow;
}
BENCHMARK(BM_ReadRowsForSave)->ArgName("rows")->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
