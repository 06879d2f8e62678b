#include "rules/browser/login_retry.h"

#include <algorithm>

namespace ylcs {

std::chrono::milliseconds LoginRetryDelay(int failures) {
  constexpr std::chrono::milliseconds kFirst{2000};
  constexpr std::chrono::milliseconds kLongest{60000};
  // Past five doublings the cap holds; stopping there also keeps the shift small.
  const int doublings = std::clamp(failures - 1, 0, 5);
  return std::min(kFirst * (1 << doublings), kLongest);
}

}  // namespace ylcs
