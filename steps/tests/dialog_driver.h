// Drives the modal windows that the code under test opens on the test's own thread: a helper
// thread waits for the next visible dialog window (class "#32770") of that thread and acts on it,
// while the test thread sits in the dialog's modal loop.
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace steps::testkit {

class DialogDriver {
 public:
  using Action = std::function<void(HWND dialog)>;
  // Starts waiting for a dialog of the calling thread; `action` runs on the helper thread.
  explicit DialogDriver(Action action, DWORD timeoutMs = 15000);
  // Acts on the dialogs that the calling thread opens one after another (a file dialog, then a
  // message box): the i-th action on the i-th dialog. Each dialog is looked for until the time-out or
  // the destructor, so a dialog that never comes costs no time once the modal code has returned.
  explicit DialogDriver(std::vector<Action> actions, DWORD timeoutMs = 15000);
  ~DialogDriver();  // waits for the helper thread
  DialogDriver(const DialogDriver&) = delete;
  DialogDriver& operator=(const DialogDriver&) = delete;

  // True once a dialog was found and acted on. Call after the modal call has returned.
  bool Acted() const { return acted_ > 0; }

 private:
  std::atomic<int> acted_{0};
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// File dialog actions: type `path` into the name box and press the OK button; or cancel.
void ChooseFile(HWND dialog, const std::string& path);
void CancelDialog(HWND dialog);

// What a file dialog shows: its caption and its filter box's current entry.
struct DialogSeen {
  std::string caption;
  std::string filter;
};
void ReadDialog(HWND dialog, DialogSeen& seen);

std::string WindowText(HWND window);

}  // namespace steps::testkit
