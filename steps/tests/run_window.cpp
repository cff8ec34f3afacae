/*
 * Helpers for run tests that drive the real main window, with a recording test plugin put into the
 * plugin object. OpenControl starts the window and opens the control once per process. FreshWindow
 * stops any run that is still going, then clears the recorded calls, the steps, the log, the loop
 * count, the status text and the picture path. Runs are started by clicking buttons and watched
 * through the shared workerThreadHandle, the log box text and the count of recorded plugin calls.
 * MessageBoxCloser looks for a dialog of this process on its own thread, records its caption and
 * text, and closes it.
 */
#include "steps/tests/run_window.h"

#include <gtest/gtest.h>

#include "app/globals.h"
#include "app/handlers.h"
#include "app/tests/main_window_fixture.h"
#include "plugin/automation_plugin.h"
#include "runtime/forms.h"

namespace run_test {
namespace {

const char kList[] = "超级列表框1";

test_plugin::Control* OpenControl() {
  static test_plugin::Control control;
  static bool opened = false;
  // opened is set only after both steps succeed, so a failed open is tried again on the next call.
  if (!opened) {
    main_window::Start();
    if (!test_plugin::CreateIntoPluginObject() || !control.Open()) return nullptr;
    opened = true;
  }
  return &control;
}

}  // namespace

test_plugin::Control& FreshWindow() {
  test_plugin::Control* control = OpenControl();
  if (control == nullptr) {
    // Records the failure and returns an unopened static control, so callers still get a
    // reference.
    ADD_FAILURE_AT(__FILE__, __LINE__);
    static test_plugin::Control none;
    return none;
  }
  // The run is stopped and waited for before Reset, so that calls from the old worker are not
  // recorded after the reset.
  if (!RunFinished()) StopAndWait();
  control->Reset();
  SetSteps({});
  main_window::SetText("编辑框5", "");
  main_window::SetText("编辑框8", "1");
  rt::SetStatusPartText("状态条1", 1, "");
  SetCurrentPicturePath("");
  return *control;
}

void SetSteps(const std::vector<StepRow>& rows) {
  while (rt::GetListItemCount(kList) > 0) rt::DeleteListItem(kList, 0);
  for (const StepRow& row : rows) AppendStep(row);
}

void AppendStep(const StepRow& row) {
  // The first column numbers the row as the count before the insert plus one: with two rows
  // already in the list, it gets "3".
  const int index = rt::InsertListItem(kList, -1, std::to_string(rt::GetListItemCount(kList) + 1));
  rt::SetListCellText(kList, index, 1, "执行1");
  rt::SetListCellText(kList, index, 2, row.type);
  rt::SetListCellText(kList, index, 3, row.action);
  rt::SetListCellText(kList, index, 4, row.delay);
  rt::SetListCellText(kList, index, 5, row.content);
}

bool RunFinished() {
  // A null handle counts as finished, and the zero timeout makes the wait a poll.
  return workerThreadHandle == nullptr || WaitForSingleObject(workerThreadHandle, 0) == WAIT_OBJECT_0;
}

bool WaitForRunEnd(int timeoutMilliseconds) { return main_window::PumpUntil(RunFinished, timeoutMilliseconds); }

WorkerWitness::WorkerWitness() {
  if (workerThreadHandle == nullptr) return;
  // A handle of its own can still be waited on after the program replaces workerThreadHandle with
  // a new worker's.
  DuplicateHandle(GetCurrentProcess(), workerThreadHandle, GetCurrentProcess(), &thread_, 0, FALSE,
                  DUPLICATE_SAME_ACCESS);
}

WorkerWitness::~WorkerWitness() {
  if (thread_ != nullptr) CloseHandle(thread_);
}

bool WorkerWitness::IsCurrentWorker() const {
  // Thread ids are compared rather than handle values, because the duplicate is a different handle
  // to the same thread.
  return thread_ != nullptr && workerThreadHandle != nullptr &&
         GetThreadId(workerThreadHandle) == GetThreadId(thread_);
}

bool WorkerWitness::Finished() const { return thread_ == nullptr || WaitForSingleObject(thread_, 0) == WAIT_OBJECT_0; }

void StopAndWait() {
  main_window::Click("按钮6");
  EXPECT_TRUE(WaitForRunEnd(5000)) << "the stopped run's thread did not end";
}

test_plugin::Control& StartLongRun(int delayMilliseconds) {
  auto& plugin = FreshWindow();
  const std::string delay = std::to_string(delayMilliseconds);
  main_window::SetText("编辑框8", "100000");
  SetSteps({{"找坐标|点", "单击", delay, "1|1"}, {"找坐标|点", "单击", delay, "2|2"}});
  main_window::Click("按钮1");
  // 100000 passes over two zero-position steps: four counted calls show the run is underway before
  // the caller acts on it.
  EXPECT_TRUE(main_window::PumpUntil([&] { return RunCallCount(plugin) >= 4; }, 5000));
  return plugin;
}

bool StaysStill(const test_plugin::Control& plugin, int milliseconds) {
  const int calls = RunCallCount(plugin);
  const size_t lines = LogLines().size();
  main_window::Pump(milliseconds);
  return RunCallCount(plugin) == calls && LogLines().size() == lines;
}

bool GoesOn(const test_plugin::Control& plugin) {
  const int calls = RunCallCount(plugin);
  // More than two calls beyond the starting count are needed within 5 s: from 10 calls, 13 are
  // needed.
  return main_window::PumpUntil([&] { return RunCallCount(plugin) > calls + 2; }, 5000);
}

std::vector<std::string> LogLines() {
  std::vector<std::string> lines;
  const std::string text = rt::ReadText("编辑框5");
  size_t start = 0;
  for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(text.substr(start, end - start));
  }
  // Text after the last CRLF gets a marker, so a missing line end shows in comparisons: "a\r\nb"
  // gives {"a", "b<no line end>"}.
  if (start < text.size()) lines.push_back(text.substr(start) + "<no line end>");
  return lines;
}

std::string StatusText() { return rt::GetStatusPartText("状态条1", 1); }

std::string LogLine(const std::string& content, const std::string& x, const std::string& y, int pass) {
  return "找坐标：" + content + " 找到坐标：" + x + "|" + y + " 第" + std::to_string(pass) + "次循环";
}

std::string Describe(const test_plugin::RecordedCall& call) {
  std::string text = call.method + "(";
  for (size_t i = 0; i < call.arguments.size(); ++i) {
    if (i > 0) text += ",";
    text += call.arguments[i].value.ToText();
  }
  return text + ")";
}

std::vector<std::string> Describe(const std::vector<test_plugin::RecordedCall>& calls) {
  std::vector<std::string> texts;
  for (const auto& call : calls) texts.push_back(Describe(call));
  return texts;
}

int RunCallCount(const test_plugin::Control& control) {
  int count = 0;
  for (const auto& call : control.Calls()) {
    // Only these five methods count as run calls; any other recorded method is ignored.
    for (const char* method : {"FindStrE", "FindPicE", "MoveTo", "LeftClick", "LeftDoubleClick"}) {
      if (call.method == method) ++count;
    }
  }
  return count;
}

// The watcher starts on construction, so the closer must exist before the action that shows the
// box.
MessageBoxCloser::MessageBoxCloser() { thread_ = CreateThread(nullptr, 0, Watch, this, 0, nullptr); }

MessageBoxCloser::~MessageBoxCloser() {
  WaitForSingleObject(thread_, INFINITE);
  CloseHandle(thread_);
}

bool MessageBoxCloser::WaitClosed(int timeoutMilliseconds) {
  // The UI thread keeps pumping while it waits, so the box can appear. The result is the closed_
  // flag, not whether the thread ended.
  main_window::PumpUntil([this] { return WaitForSingleObject(thread_, 0) == WAIT_OBJECT_0; }, timeoutMilliseconds);
  return closed_ != 0;
}

DWORD WINAPI MessageBoxCloser::Watch(void* self) {
  auto* closer = static_cast<MessageBoxCloser*>(self);
  HWND box = test_support::FindProcessWindow(GetCurrentProcessId(), "#32770", 10000);
  if (box == nullptr) return 0;
  char caption[256] = {};
  GetWindowTextA(box, caption, sizeof caption);
  closer->caption = caption;
  closer->text = test_support::MessageBoxText(box);
  test_support::CloseMessageBox(box);
  // Set last, with a full barrier, so a reader that sees closed_ also sees caption and text.
  InterlockedExchange(&closer->closed_, 1);
  return 0;
}

}  // namespace run_test
