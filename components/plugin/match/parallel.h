// Splits the rows of a screen-sized job among a few threads. Portable (std::thread).
#pragma once

#include <algorithm>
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

}  // namespace match
