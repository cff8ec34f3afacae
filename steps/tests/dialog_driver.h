// Drives the modal windows that the code under test opens on the test's own thread: a helper
// thread waits for the next visible dialog window (class "#32770") of that thread and acts on it,
// while the test thread sits in the dialog's modal loop.
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

namespace steps::testkit {

class DialogDriver {
 public:
  // Starts waiting for a dialog of the calling thread; `action` runs on the helper thread.
  explicit DialogDriver(std::function<void(HWND dialog)> action, DWORD timeoutMs = 15000);
  ~DialogDriver();  // waits for the helper thread
  DialogDriver(const DialogDriver&) = delete;
  DialogDriver& operator=(const DialogDriver&) = delete;

  // True once a dialog was found and acted on. Call after the modal call has returned.
  bool Acted() const { return acted_; }

 private:
  std::atomic<bool> acted_{false};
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
