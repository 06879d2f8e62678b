#include "platform/step_trace.h"

#include <glib.h>
#include <unistd.h>

namespace ylcs {

void TraceStep(std::string_view step) {
  // Read once: the environment does not change while the program runs.
  static const bool enabled = g_getenv("YLCS_TRACE") != nullptr;
  if (!enabled) return;
  g_printerr("ylcs-trace %d %.1f %.*s\n", static_cast<int>(getpid()),
             static_cast<double>(g_get_monotonic_time()) / 1000.0, static_cast<int>(step.size()),
             step.data());
}

}  // namespace ylcs
