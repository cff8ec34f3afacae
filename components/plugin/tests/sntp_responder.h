// Test support: a small SNTP server on 127.0.0.1 that answers with a clock the test sets, so that
// tests can control the plugin's network time. Point the plugin at it with
//   SetEnvironmentVariableA("TARVO_TIME_SERVER", responder.Address().c_str());
// before the plugin object's first GetNetTime (each plugin object reads the setting once, on its
// first GetNetTime, and asks again only minutes later: create a new object after changing it).
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

namespace plugin_test {

class SntpResponder {
 public:
  SntpResponder();   // binds a free UDP port on 127.0.0.1 and starts answering
  ~SntpResponder();  // stops answering and closes the port
  SntpResponder(const SntpResponder&) = delete;
  SntpResponder& operator=(const SntpResponder&) = delete;

  bool Running() const { return thread_.joinable(); }
  int Port() const { return port_; }
  std::string Address() const;  // "127.0.0.1:port"

  // From now on the clock reads `unixSeconds` (UTC) and runs on from there. Until the first call
  // it reads the machine's own time.
  void SetTime(double unixSeconds);
  // The same, with the time given as the machine's local time.
  void SetLocalTime(const SYSTEMTIME& local);
  // While silent, requests are counted but not answered.
  void SetSilent(bool silent) { silent_ = silent; }
  // Requests received so far.
  int Requests() const { return requests_; }

 private:
  double Now() const;
  void Serve();

  std::uintptr_t socket_;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<bool> silent_{false};
  std::atomic<int> requests_{0};
  mutable std::mutex mutex_;
  bool set_ = false;                // guarded by mutex_
  double setTime_ = 0;              // guarded by mutex_
  ULONGLONG setTick_ = 0;           // guarded by mutex_
  std::thread thread_;
};

}  // namespace plugin_test
