// Shares a screen-sized job among a few threads. Portable (std::thread).
#pragma once

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace match {

// Calls work(firstRow, endRow) for consecutive ranges that together cover [0, rows): one range
// for each 256K pixels of work, at most one per processor and no more than eight, the last on
// the calling thread. When no thread can be started, the calling thread does the rest itself.
template <typename Work>
void ForRowRanges(int rows, long long pixels, Work work) {
  constexpr long long kPixelsPerThread = 256 * 1024;
  constexpr unsigned kMaxThreads = 8;
  const unsigned wanted = static_cast<unsigned>(std::min<long long>(pixels / kPixelsPerThread + 1, std::max(rows, 1)));
  const unsigned threads = std::max(1u, std::min({wanted, std::thread::hardware_concurrency(), kMaxThreads}));
  std::vector<std::thread> helpers;
  int done = 0;  // rows handed out so far
  for (unsigned t = 1; t < threads; ++t) {
    const int end = static_cast<int>(static_cast<long long>(rows) * t / threads);
    try {
      helpers.emplace_back(work, done, end);
      done = end;
    } catch (...) {
      break;
    }
  }
  work(done, rows);
  for (std::thread& helper : helpers) helper.join();
}

// Calls work(i) for i = 0, 1, 2, ... below `count`, each index taken in turn by the next free one
// of a few threads (at most one per processor and no more than eight, one of them the calling
// thread), until work returns true for some index. Indices above the smallest such index are not
// started; every index below it is finished. Returns that smallest index, or -1. `work` must not
// throw.
template <typename Work>
int FirstInOrder(int count, Work work) {
  constexpr unsigned kMaxThreads = 8;
  const unsigned threads = std::max(1u, std::min(std::thread::hardware_concurrency(), kMaxThreads));
  std::atomic<int> next{0};
  std::atomic<int> first{count};
  auto run = [&] {
    for (;;) {
      const int i = next.fetch_add(1);
      if (i >= count || i > first.load()) return;
      if (!work(i)) continue;
      int seen = first.load();
      while (i < seen && !first.compare_exchange_weak(seen, i)) {
      }
    }
  };
  std::vector<std::thread> helpers;
  for (unsigned t = 1; t < threads; ++t) {
    try {
      helpers.emplace_back(run);
    } catch (...) {
      break;
    }
  }
  run();
  for (std::thread& helper : helpers) helper.join();
  return first.load() < count ? first.load() : -1;
}

}  // namespace match
