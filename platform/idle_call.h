#pragma once
// Work left for the main loop: an engine or toolkit callback returns at once, and the lasting
// work (a dialog with its own loop, a load, a resize) runs afterwards from an idle callback.

#include <glib.h>

#include <functional>

#include "platform/handles.h"

namespace ylcs {

// Runs `work` once from the main loop at `priority`, unless `slot` is reset first (its owner went
// away, or the call was withdrawn); a call already pending in `slot` is withdrawn. `slot` stays
// where it is (a member of its owner) and is empty again when `work` runs: an owner may test it
// for "a call is pending", and `work` may leave another.
void RunWhenIdle(GSourceId& slot, std::function<void()> work, int priority = G_PRIORITY_DEFAULT_IDLE);

}  // namespace ylcs
