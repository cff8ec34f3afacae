#include "steps/run_control.h"

#include <chrono>

#include "steps/run_engine.h"

namespace steps {

void RunControl::Pause() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stopped_ || ended_) return;
    ++pauses_;
  }
  changed_.notify_all();
}

void RunControl::Resume() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (pauses_ == 0) return;
    --pauses_;
  }
  changed_.notify_all();
}

void RunControl::Stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (ended_) return;
    stopped_ = true;
  }
  changed_.notify_all();
}

bool RunControl::IsGoingOrHeld() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return !stopped_ && !ended_;
}

bool RunControl::IsStopped() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return stopped_;
}

int RunControl::PauseCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return pauses_;
}

void RunControl::MarkEnded() {
  std::lock_guard<std::mutex> lock(mutex_);
  ended_ = true;
}

bool RunControl::MayGoOn() const { return !stopped_ && pauses_ == 0; }

void RunControl::WaitWhileHeld() {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return stopped_ || pauses_ == 0; });
  if (stopped_) throw RunStopped{};
}

void RunControl::Wait(int milliseconds) {
  if (milliseconds <= 0) return;
  using Clock = std::chrono::steady_clock;
  Clock::duration left = std::chrono::milliseconds(milliseconds);
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return stopped_ || pauses_ == 0; });
    if (stopped_) throw RunStopped{};
    if (left <= Clock::duration::zero()) return;
    const auto start = Clock::now();
    changed_.wait_for(lock, left, [this] { return stopped_ || pauses_ > 0; });
    left -= Clock::now() - start;
  }
}

void RunControl::Perform(const Post& post, const std::function<void()>& operation) {
  for (;;) {
    WaitWhileHeld();
    bool done = false;
    post([&] {
      {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!MayGoOn()) return;
      }
      operation();
      done = true;
    });
    if (done) return;
  }
}

}  // namespace steps
