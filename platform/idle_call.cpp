#include "platform/idle_call.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace ylcs {

namespace {

struct OnceCall {
  GSourceId* slot;
  std::function<void()> work;
};

gboolean RunOnce(gpointer data) {
  auto* call = static_cast<OnceCall*>(data);
  // Before the work: it may destroy the slot's owner, or leave another call in the slot.
  call->slot->forget();
  call->work();
  return G_SOURCE_REMOVE;
}

void DeleteOnce(gpointer data) { delete static_cast<OnceCall*>(data); }

struct RepeatedCall {
  GSourceId* slot;
  std::function<bool()> work;
};

gboolean RunRepeated(gpointer data) {
  auto* call = static_cast<RepeatedCall*>(data);
  GSource* timer = g_main_current_source();
  const bool again = call->work();
  // Reset from inside the work (stopped, set anew, or gone with its owner): the slot no longer
  // holds this timer and may be gone itself. The call stays alive until the dispatch ends.
  if (g_source_is_destroyed(timer)) return G_SOURCE_REMOVE;
  if (again) return G_SOURCE_CONTINUE;
  call->slot->forget();
  return G_SOURCE_REMOVE;
}

void DeleteRepeated(gpointer data) { delete static_cast<RepeatedCall*>(data); }

}  // namespace

void RunWhenIdle(GSourceId& slot, std::function<void()> work, int priority) {
  slot.reset(g_idle_add_full(priority, &RunOnce, new OnceCall{&slot, std::move(work)}, &DeleteOnce));
}

void RunLater(GSourceId& slot, std::chrono::milliseconds delay, std::function<void()> work) {
  slot.reset(g_timeout_add_full(G_PRIORITY_DEFAULT, static_cast<guint>(delay.count()), &RunOnce,
                                new OnceCall{&slot, std::move(work)}, &DeleteOnce));
}

void RunLater(GSourceId& slot, std::chrono::seconds delay, std::function<void()> work) {
  slot.reset(g_timeout_add_seconds_full(G_PRIORITY_DEFAULT, static_cast<guint>(delay.count()), &RunOnce,
                                        new OnceCall{&slot, std::move(work)}, &DeleteOnce));
}

void RunEvery(GSourceId& slot, std::chrono::milliseconds period, std::function<bool()> work) {
  slot.reset(g_timeout_add_full(G_PRIORITY_DEFAULT, static_cast<guint>(period.count()), &RunRepeated,
                                new RepeatedCall{&slot, std::move(work)}, &DeleteRepeated));
}

// --- MainLoopQueue ---------------------------------------------------------------------------

struct MainLoopQueue::Call {
  MainLoopQueue* queue;
  std::function<void()> work;
  guint source = 0;
};

bool MainLoopQueue::Post(std::function<void()> work, int priority) {
  auto call = std::make_unique<Call>(Call{this, std::move(work)});
  // Held while the source is added and listed: the call cannot run (on the main loop's thread)
  // before it is in the list, and the queue cannot be closed between the two.
  const std::lock_guard lock(mutex_);
  if (closed_) return false;
  Call* listed = call.release();
  listed->source = g_idle_add_full(
      priority, &MainLoopQueue::Dispatch, listed, +[](gpointer data) { delete static_cast<Call*>(data); });
  pending_.push_back(listed);
  return true;
}

gboolean MainLoopQueue::Dispatch(gpointer data) {
  auto* call = static_cast<Call*>(data);
  MainLoopQueue& queue = *call->queue;
  {
    const std::lock_guard lock(queue.mutex_);
    queue.pending_.erase(std::find(queue.pending_.begin(), queue.pending_.end(), call));
  }
  // Off the list before the work: it may close the queue, or destroy its owner.
  call->work();
  return G_SOURCE_REMOVE;
}

void MainLoopQueue::Close() {
  std::deque<Call*> withdrawn;
  {
    const std::lock_guard lock(mutex_);
    closed_ = true;
    withdrawn.swap(pending_);
  }
  for (const Call* call : withdrawn) g_source_remove(call->source);  // deletes the call
}

}  // namespace ylcs
