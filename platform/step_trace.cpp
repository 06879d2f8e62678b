#include "platform/step_trace.h"

#include <glib.h>
#include <unistd.h>

namespace ylcs {

bool TraceEnabled() {
  // Read once: the environment does not change while the program runs.
  static const bool enabled = g_getenv("YLCS_TRACE") != nullptr;
  return enabled;
}

void TraceStep(std::string_view step) {
  if (!TraceEnabled()) return;
  g_printerr("ylcs-trace %d %.1f %.*s\n", static_cast<int>(getpid()),
             static_cast<double>(g_get_monotonic_time()) / 1000.0, static_cast<int>(step.size()),
             step.data());
}

}  // namespace ylcs
