#include "platform/idle_call.h"

#include <utility>

namespace ylcs {

namespace {

struct IdleCall {
  GSourceId* slot;
  std::function<void()> work;
};

}  // namespace

void RunWhenIdle(GSourceId& slot, std::function<void()> work, int priority) {
  slot.reset(g_idle_add_full(
      priority,
      +[](gpointer data) -> gboolean {
        auto* call = static_cast<IdleCall*>(data);
        // Before the work: it may destroy the slot's owner, or leave another call in the slot.
        call->slot->forget();
        call->work();
        return G_SOURCE_REMOVE;
      },
      new IdleCall{&slot, std::move(work)}, +[](gpointer data) { delete static_cast<IdleCall*>(data); }));
}

}  // namespace ylcs
