#pragma once
// When to try the login page again after it could not be loaded: soon at first (a portal that is
// starting answers within seconds), then less often, so a portal that stays away costs a request
// about once a minute.

#include <chrono>

namespace ylcs {

// The wait before the next try, after `failures` loads in a row have failed (1 after the first):
// 2 s, doubling with each further failure, never more than 60 s.
std::chrono::milliseconds LoginRetryDelay(int failures);

}  // namespace ylcs
