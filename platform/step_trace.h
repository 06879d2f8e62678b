#pragma once
// Timestamps of the steps a start and a login go through, to find where the time goes. With the
// environment variable YLCS_TRACE set, each step prints one line on stderr:
//   ylcs-trace <pid> <milliseconds on the monotonic clock> <step>
// The clock is the system's monotonic one, so the lines of all the program's processes (and of a
// benchmark that started them) can be put side by side. Without the variable nothing is printed.

#include <string_view>

namespace ylcs {

// Whether steps are printed (for a caller whose step text costs something to build).
bool TraceEnabled();
void TraceStep(std::string_view step);

}  // namespace ylcs
