// Test support for the run's Wine tests: the real main window of the program's own start-up, with
// the test plugin server as the Plugin object, a step list filled through the list itself, and
// waits for the run's worker that keep carrying out its requests.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "plugin/tests/test_server_client.h"

namespace run_test {

struct StepRow {
  std::string type, action, delay, content;
};

// Starts the real main window once per process and puts a test plugin object into the Plugin
// object; then, for every call: a run of the last test ended, the server's journal and scripts
// reset, the step list, the log box and the status bar's part 1 emptied, the loop count "1".
test_plugin::Control& FreshWindow();

void SetSteps(const std::vector<StepRow>& rows);
void AppendStep(const StepRow& row);

bool RunFinished();         // no run started, or its thread has ended
bool WaitForRunEnd(int timeoutMilliseconds);  // pumps meanwhile
// Keeps the thread object of the current run's worker alive, so that its thread id stays its own:
// a later run has another worker exactly when the ids differ. (Handle values are reused.)
class WorkerWitness {
 public:
  WorkerWitness();  // holds nothing before the first run
  ~WorkerWitness();
  WorkerWitness(const WorkerWitness&) = delete;
  WorkerWitness& operator=(const WorkerWitness&) = delete;
  bool IsCurrentWorker() const;  // workerThreadHandle still names this thread
  bool Finished() const;         // the thread has ended (or there was none)

 private:
  HANDLE thread_ = nullptr;
};

// Stops the run through 按钮6 and waits for its thread.
void StopAndWait();

// A fresh window, and a run through 按钮1 long enough to act on: two point steps with the delay,
// many passes; returns once it has made a few calls.
test_plugin::Control& StartLongRun(int delayMilliseconds = 20);
// True when the run makes no plugin call and writes no log line for that long (pumping).
bool StaysStill(const test_plugin::Control& plugin, int milliseconds);
// True when the run makes further calls within a few seconds (pumping).
bool GoesOn(const test_plugin::Control& plugin);

std::vector<std::string> LogLines();  // 编辑框5, one entry per line, without CR LF
std::string StatusText();             // part 1 of 状态条1
std::string LogLine(const std::string& content, const std::string& x, const std::string& y, int pass);

// "MoveTo(12,0)": a recorded call with its arguments as texts.
std::string Describe(const test_plugin::RecordedCall& call);
std::vector<std::string> Describe(const std::vector<test_plugin::RecordedCall>& calls);
// Number of plugin calls the run made: the five methods of the run only.
int RunCallCount(const test_plugin::Control& control);

// Waits on another thread for this process's next message box, reads it and presses OK.
class MessageBoxCloser {
 public:
  MessageBoxCloser();
  ~MessageBoxCloser();
  MessageBoxCloser(const MessageBoxCloser&) = delete;
  MessageBoxCloser& operator=(const MessageBoxCloser&) = delete;
  // Waits (pumping) until a box was closed or the time ran out; true when one was closed.
  bool WaitClosed(int timeoutMilliseconds);
  std::string text, caption;

 private:
  HANDLE thread_ = nullptr;
  volatile LONG closed_ = 0;
  static DWORD WINAPI Watch(void* self);
};

}  // namespace run_test
