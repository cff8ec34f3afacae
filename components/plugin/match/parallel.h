// Shares a screen-sized job among a few threads. Portable (std::thread).
#pragma once

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace match {

// A few threads kept for the searches of one owner: started when first needed, ended with the
// object. Starting threads for every search costs more than a small search's work on some systems
// (some milliseconds under Wine), so the plugin keeps one of these; a search handed none makes its
// own for the call. Run is called by one thread at a time.
class Workers {
 public:
  Workers() = default;
  ~Workers() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& thread : threads_) thread.join();
  }
  Workers(const Workers&) = delete;
  Workers& operator=(const Workers&) = delete;

  // At most one per processor and no more than eight.
  static unsigned Capacity() { return std::max(1u, std::min(std::thread::hardware_concurrency(), 8u)); }

  // Calls task(0) .. task(count - 1) and returns when all have returned: task(0) on the calling
  // thread, the others on kept threads (at most Capacity() - 1 of them; what they cannot take, the
  // calling thread does too). An exception that a task throws comes out of Run once all have
  // returned (the first, when several throw).
  void Run(unsigned count, const std::function<void(unsigned)>& task) {
    while (threads_.size() + 1 < std::min(count, Capacity()) && !startFailed_) {
      try {
        const unsigned index = static_cast<unsigned>(threads_.size()) + 1;
        threads_.emplace_back([this, index] { Serve(index); });
      } catch (...) {
        startFailed_ = true;
      }
    }
    const unsigned helpers = std::min(count > 0 ? count - 1 : 0, static_cast<unsigned>(threads_.size()));
    if (helpers == 0) {
      for (unsigned k = count; k-- > 0;) task(k);
      return;
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      task_ = &task;
      helpers_ = helpers;
      pending_ = helpers;
      failure_ = nullptr;
      ++generation_;
    }
    wake_.notify_all();
    std::exception_ptr failure;
    try {
      for (unsigned k = helpers + 1; k < count; ++k) task(k);  // what no kept thread takes
      task(0);
    } catch (...) {
      failure = std::current_exception();
    }
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [this] { return pending_ == 0; });
    task_ = nullptr;
    if (failure == nullptr) failure = failure_;
    if (failure != nullptr) std::rethrow_exception(failure);
  }

 private:
  // Kept thread `index` (1, 2, ...): task(index) of every run that needs it.
  void Serve(unsigned index) {
    unsigned long long seen = 0;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      wake_.wait(lock, [&] { return stopping_ || generation_ != seen; });
      if (stopping_) return;
      seen = generation_;
      if (index > helpers_) continue;
      const std::function<void(unsigned)>* task = task_;
      lock.unlock();
      std::exception_ptr failure;
      try {
        (*task)(index);
      } catch (...) {
        failure = std::current_exception();
      }
      lock.lock();
      if (failure != nullptr && failure_ == nullptr) failure_ = failure;
      if (--pending_ == 0) done_.notify_one();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  std::vector<std::thread> threads_;
  bool startFailed_ = false;
  const std::function<void(unsigned)>* task_ = nullptr;
  unsigned helpers_ = 0;  // kept threads that the current run needs
  unsigned pending_ = 0;  // of them, still working
  std::exception_ptr failure_;  // the first that one of them threw
  unsigned long long generation_ = 0;
  bool stopping_ = false;
};

// Calls work(firstRow, endRow) for consecutive ranges that together cover [0, rows): one range
// for each 256K pixels of work, at most Workers::Capacity() of them.
template <typename Work>
void ForRowRanges(Workers& workers, int rows, long long pixels, Work work) {
  constexpr long long kPixelsPerThread = 256 * 1024;
  const unsigned wanted = static_cast<unsigned>(std::min<long long>(pixels / kPixelsPerThread + 1, std::max(rows, 1)));
  const unsigned ranges = std::max(1u, std::min(wanted, Workers::Capacity()));
  workers.Run(ranges, [&](unsigned k) {
    work(static_cast<int>(static_cast<long long>(rows) * k / ranges),
         static_cast<int>(static_cast<long long>(rows) * (k + 1) / ranges));
  });
}

// Calls work(i) for i = 0, 1, 2, ... below `count`, each index taken in turn by the next free one
// of the workers (Workers::Capacity() of them, the calling thread among them), until work returns
// true for some index. Indices above the smallest such index are not started; every index below it
// is finished. Returns that smallest index, or -1. `work` must not throw.
template <typename Work>
int FirstInOrder(Workers& workers, int count, Work work) {
  std::atomic<int> next{0};
  std::atomic<int> first{count};
  workers.Run(Workers::Capacity(), [&](unsigned) {
    for (;;) {
      const int i = next.fetch_add(1);
      if (i >= count || i > first.load()) return;
      if (!work(i)) continue;
      int seen = first.load();
      while (i < seen && !first.compare_exchange_weak(seen, i)) {
      }
    }
  });
  return first.load() < count ? first.load() : -1;
}

}  // namespace match
