// The control of one run, free of Windows: a counted pause, a stop, and the worker's side of
// both. The UI thread pauses, resumes and stops; the worker asks before every operation and waits
// inside every delay, so a pause holds it and a stop ends it without killing its thread.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>

namespace steps {

class RunControl {
 public:
  // Carries a request out on the UI thread and returns once it has run; returns false when the
  // request was withdrawn (a stop came before the UI thread took it).
  using Post = std::function<bool(const std::function<void()>&)>;

  // ---- UI thread ----
  // One more pause; nothing once the run has stopped or ended.
  void Pause();
  // One pause less while there are any; the run goes on when none is left.
  void Resume();
  // Ends the run, held or not; nothing once it has ended.
  void Stop();

  bool IsGoingOrHeld() const;  // neither stopped nor ended
  bool IsStopped() const;
  int PauseCount() const;

  // ---- Worker ----
  // The run has finished its last pass.
  void MarkEnded();
  // Returns at once while the run goes on; blocks while it is held; throws RunStopped once it
  // has been stopped.
  void WaitWhileHeld();
  // Returns once `milliseconds` of time not held have passed: a pause freezes what is left of the
  // wait. 0 or less returns at once. Throws RunStopped as soon as the run is stopped.
  void Wait(int milliseconds);
  // Runs `operation` on the UI thread through `post` once the run may go on. The request checks
  // again where it runs, so a pause or a stop made before the UI thread takes it keeps it from
  // running: the run then holds and tries again, or ends (RunStopped).
  void Perform(const Post& post, const std::function<void()>& operation);

 private:
  bool MayGoOn() const;  // caller holds mutex_

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  int pauses_ = 0;
  bool stopped_ = false;
  bool ended_ = false;
};

}  // namespace steps
