#pragma once
// Work left for the main loop: an engine or toolkit callback returns at once, and the lasting
// work (a dialog with its own loop, a load, a resize) runs afterwards from an idle callback; work
// that waits for a moment, or comes back at a period, runs from a timer. Every source these leave
// is held by an owner that removes it when it goes, so no callback reaches a destroyed object.

#include <glib.h>

#include <chrono>
#include <deque>
#include <functional>
#include <mutex>

#include "platform/handles.h"

namespace ylcs {

// Runs `work` once from the main loop at `priority`, unless `slot` is reset first (its owner went
// away, or the call was withdrawn); a call already pending in `slot` is withdrawn. `slot` stays
// where it is (a member of its owner) and is empty again when `work` runs: an owner may test it
// for "a call is pending", and `work` may leave another.
void RunWhenIdle(GSourceId& slot, std::function<void()> work, int priority = G_PRIORITY_DEFAULT_IDLE);

// The same once `delay` has passed (a hover that lasts, a retry, a shape after pictures came).
void RunLater(GSourceId& slot, std::chrono::milliseconds delay, std::function<void()> work);
// A delay in whole seconds is kept to the second's grain: the system wakes for it together with
// its other such timers, which suits housekeeping nobody waits for.
void RunLater(GSourceId& slot, std::chrono::seconds delay, std::function<void()> work);

// Runs `work` every `period` until it returns false or `slot` is reset (also from inside `work`,
// which may set another timer in the same slot); `slot` holds the timer meanwhile and is empty
// once it has stopped. A call already pending in `slot` is withdrawn.
void RunEvery(GSourceId& slot, std::chrono::milliseconds period, std::function<bool()> work);

// Calls handed to the main loop, by its own thread or another (a worker with its result), each
// run once from its own idle callback in the order they came, as separate idle calls would. The
// queue holds their sources: when its owner closes it (or it goes) on the main loop's thread,
// whatever has not run yet is withdrawn and later calls are refused. A worker that may outlive
// the owner reaches the queue through something the owner keeps alive for it (a shared_ptr).
class MainLoopQueue {
 public:
  MainLoopQueue() = default;
  MainLoopQueue(const MainLoopQueue&) = delete;
  MainLoopQueue& operator=(const MainLoopQueue&) = delete;
  ~MainLoopQueue() { Close(); }

  // Any thread. False (and `work` dropped) once the queue is closed.
  bool Post(std::function<void()> work, int priority = G_PRIORITY_DEFAULT_IDLE);
  // The main loop's thread, also from inside a call of the queue.
  void Close();

 private:
  struct Call;
  static gboolean Dispatch(gpointer call);

  std::mutex mutex_;
  bool closed_ = false;
  std::deque<Call*> pending_;  // in the order they came; each removed when it runs
};

}  // namespace ylcs
