// The run's control with real threads: the test thread plays the UI thread and carries out the
// worker's requests when it chooses, so pauses and stops can land before, during and after them.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <thread>

#include "steps/run_control.h"
#include "steps/run_engine.h"

namespace steps {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A stand-in for the UI thread's request queue: the worker posts and waits; RunPending (on the
// test thread) carries the requests out; Abort withdraws the ones not yet taken, as the stop
// event does in the program.
class UiQueue {
 public:
  // Runs on the worker thread. The request is queued under the lock and the test thread is woken,
  // then the caller blocks until RunPending marks this entry done or Abort sets aborted_. The
  // entry is held by shared_ptr so that it stays alive for both threads after RunPending has
  // popped it. Returns true only when the entry was carried out.
  bool Post(const std::function<void()>& request) {
    std::unique_lock<std::mutex> lock(mutex_);
    // Once aborted, nothing more is queued and the caller learns at once that its request was
    // withdrawn.
    if (aborted_) return false;
    auto entry = std::make_shared<Entry>(Entry{request, false});
    queue_.push_back(entry);
    changed_.notify_all();
    changed_.wait(lock, [&] { return entry->done || aborted_; });
    if (entry->done) return true;
    // Clearing the queue withdraws every request not yet taken, so a later RunPending finds
    // nothing and returns 0.
    queue_.clear();
    return false;
  }
  // Carries out what is pending; waits up to `timeout` for at least one request.
  int RunPending(std::chrono::milliseconds timeout = 2000ms) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait_for(lock, timeout, [&] { return !queue_.empty(); });
    int count = 0;
    while (!queue_.empty()) {
      auto entry = queue_.front();
      queue_.pop_front();
      // The request runs without the queue's lock held, so it may use the run's control or the
      // queue without blocking on this mutex.
      lock.unlock();
      entry->request();
      lock.lock();
      // done is set under the lock and every waiter is woken, which releases the Post that queued
      // this entry.
      entry->done = true;
      ++count;
      changed_.notify_all();
    }
    return count;
  }
  bool HasPending() {
    std::lock_guard<std::mutex> lock(mutex_);
    return !queue_.empty();
  }
  // Every Post blocked on an unfinished entry wakes, clears the queue and returns false.
  void Abort() {
    std::lock_guard<std::mutex> lock(mutex_);
    aborted_ = true;
    changed_.notify_all();
  }
  // The lambda captures this, so the queue must outlive every Perform call that uses the poster.
  RunControl::Post Poster() {
    return [this](const std::function<void()>& request) { return Post(request); };
  }

 private:
  struct Entry {
    std::function<void()> request;
    bool done;
  };
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::shared_ptr<Entry>> queue_;
  bool aborted_ = false;
};

// A worker that performs `count` operations through the control, then ends.
struct Worker {
  RunControl control;
  UiQueue ui;
  std::atomic<int> performed{0};
  std::atomic<bool> stoppedOut{false};
  // Declared last so that it is destroyed first. The future from std::async waits in its
  // destructor for the worker lambda, which uses control, ui and the counters above.
  std::future<void> done;

  void Start(int count) {
    done = std::async(std::launch::async, [this, count] {
      try {
        // performed counts only the operations that the control let run. In the pause test,
        // RunPending runs a request while performed stays 0. A RunStopped from Perform leaves the
        // loop before MarkEnded.
        for (int i = 0; i < count; ++i) control.Perform(ui.Poster(), [this] { ++performed; });
        control.MarkEnded();
      } catch (const RunStopped&) {
        stoppedOut = true;
      }
    });
  }
  // Stop is applied to the control first, then Abort releases a worker blocked in Post. The stop
  // tests expect the worker to leave through RunStopped.
  void StopRun() {
    control.Stop();
    ui.Abort();
  }
  bool Finished(std::chrono::milliseconds within = 2000ms) {
    return done.wait_for(within) == std::future_status::ready;
  }
};

TEST(RunControl, TwoPausesNeedTwoResumes) {
  Worker worker;
  worker.control.Pause();
  worker.control.Pause();
  worker.Start(1);
  EXPECT_EQ(worker.ui.RunPending(200ms), 0) << "a held run posts nothing";
  worker.control.Resume();
  // One resume takes the count from 2 to 1, so the run stays held.
  EXPECT_EQ(worker.control.PauseCount(), 1);
  EXPECT_EQ(worker.ui.RunPending(200ms), 0) << "still held after one resume";
  worker.control.Resume();
  EXPECT_EQ(worker.ui.RunPending(), 1);
  EXPECT_TRUE(worker.Finished());
  EXPECT_EQ(worker.performed, 1);
}

TEST(RunControl, APauseBeforeThePendingRequestRunsKeepsItFromRunningUntilTheResume) {
  Worker worker;
  worker.Start(1);
  while (!worker.ui.HasPending()) std::this_thread::sleep_for(1ms);
  worker.control.Pause();  // the UI thread pauses before it takes the request
  EXPECT_EQ(worker.ui.RunPending(), 1);
  // The request was taken and run, yet the held control did not perform the operation. After the
  // resume, the control posts again.
  EXPECT_EQ(worker.performed, 0);
  EXPECT_EQ(worker.ui.RunPending(200ms), 0);
  worker.control.Resume();
  EXPECT_EQ(worker.ui.RunPending(), 1);
  EXPECT_TRUE(worker.Finished());
  EXPECT_EQ(worker.performed, 1);
}

TEST(RunControl, AStopWithdrawsThePendingRequest) {
  Worker worker;
  worker.Start(5);
  EXPECT_EQ(worker.ui.RunPending(), 1);
  while (!worker.ui.HasPending()) std::this_thread::sleep_for(1ms);
  worker.StopRun();
  EXPECT_TRUE(worker.Finished());
  EXPECT_TRUE(worker.stoppedOut);
  // Abort cleared the queue, so nothing is left to run, and only the first operation was
  // performed.
  EXPECT_EQ(worker.ui.RunPending(50ms), 0);
  EXPECT_EQ(worker.performed, 1);
}

TEST(RunControl, AStopEndsAHeldRunAndALaterResumeDoesNothing) {
  Worker worker;
  worker.Start(3);
  EXPECT_EQ(worker.ui.RunPending(), 1);
  worker.control.Pause();
  worker.StopRun();
  EXPECT_TRUE(worker.Finished());
  EXPECT_TRUE(worker.stoppedOut);
  worker.control.Resume();
  worker.control.Pause();
  // After the stop, neither Resume nor Pause changes the count.
  EXPECT_EQ(worker.control.PauseCount(), 0) << "a stopped run takes no more pauses";
  EXPECT_FALSE(worker.control.IsGoingOrHeld());
  EXPECT_EQ(worker.performed, 1);
}

TEST(RunControl, AnEndedRunTakesNoPauseAndNoStop) {
  RunControl control;
  control.MarkEnded();
  control.Pause();
  control.Stop();
  EXPECT_EQ(control.PauseCount(), 0);
  // After MarkEnded, Stop is ignored as well, so IsStopped stays false.
  EXPECT_FALSE(control.IsStopped());
  EXPECT_FALSE(control.IsGoingOrHeld());
}

TEST(RunControl, ResumeWithoutPauseDoesNothing) {
  RunControl control;
  control.Resume();
  EXPECT_EQ(control.PauseCount(), 0);
  control.Pause();
  control.Resume();
  control.Resume();
  // The extra resume does not take the count below zero.
  EXPECT_EQ(control.PauseCount(), 0);
  EXPECT_TRUE(control.IsGoingOrHeld());
}

TEST(RunControlWait, LastsAtLeastTheDelayAndZeroReturnsAtOnce) {
  RunControl control;
  auto start = Clock::now();
  control.Wait(0);
  control.Wait(-5);
  // Zero and negative delays both return at once; the 50 ms bound is slack for scheduling.
  EXPECT_LT(Clock::now() - start, 50ms);
  start = Clock::now();
  control.Wait(120);
  EXPECT_GE(Clock::now() - start, 120ms);
}

TEST(RunControlWait, APauseFreezesWhatIsLeftOfTheDelay) {
  RunControl control;
  auto waited = std::async(std::launch::async, [&] {
    const auto start = Clock::now();
    control.Wait(300);
    return Clock::now() - start;
  });
  std::this_thread::sleep_for(100ms);
  control.Pause();
  const auto heldFrom = Clock::now();
  std::this_thread::sleep_for(400ms);
  const auto held = Clock::now() - heldFrom;
  control.Resume();
  const auto total = waited.get();
  // The 300 ms wait is paused after about 100 ms and held for about 400 ms. The remaining 200 ms
  // or so run only after the resume, so the total is at least held plus 190 ms (10 ms of slack).
  // The upper bound catches a wait that never ends.
  EXPECT_GE(total, held + 190ms) << "the held time does not count towards the delay";
  EXPECT_LT(total, held + 2000ms);
}

TEST(RunControlWait, AStopEndsTheWaitAtOnceHeldOrNot) {
  // Whether the run is held or not, a stop during a 20 s wait must throw RunStopped within 2 s.
  for (bool held : {false, true}) {
    RunControl control;
    auto waited = std::async(std::launch::async, [&] {
      try {
        control.Wait(20000);
      } catch (const RunStopped&) {
        return true;
      }
      return false;
    });
    std::this_thread::sleep_for(50ms);
    if (held) control.Pause();
    control.Stop();
    ASSERT_EQ(waited.wait_for(2s), std::future_status::ready);
    EXPECT_TRUE(waited.get());
  }
}

}  // namespace
}  // namespace steps
