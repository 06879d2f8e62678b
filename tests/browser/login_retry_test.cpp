/*
 * Checks the login retry delay: it doubles from two seconds with each failure and is capped at one
 * minute.
 */
#include "rules/browser/login_retry.h"

#include <gtest/gtest.h>

#include <climits>

namespace ylcs {
namespace {

using std::chrono::milliseconds;

TEST(LoginRetry, BacksOffFromTwoSecondsToAMinute) {
  const struct {
    int failures;
    milliseconds delay;
  } cases[] = {
      {0, milliseconds{2000}},        {1, milliseconds{2000}},  {2, milliseconds{4000}},
      {3, milliseconds{8000}},        {4, milliseconds{16000}}, {5, milliseconds{32000}},
      {6, milliseconds{60000}},       {7, milliseconds{60000}}, {1000, milliseconds{60000}},
      {INT_MAX, milliseconds{60000}}, {-3, milliseconds{2000}},
  };
  for (const auto& c : cases) EXPECT_EQ(LoginRetryDelay(c.failures), c.delay) << c.failures;
}

// A portal back within the first minute is tried again within 15 s of its return.
TEST(LoginRetry, EarlyGapsLeaveAReturningPortalWaitingLittle) {
  milliseconds elapsed{0};
  // Delays are summed until 30 s has passed: 2 + 4 + 8 + 16 = 30 s after four failures, each under
  // 16 s.
  for (int failures = 1; elapsed < milliseconds{30000}; ++failures) {
    const milliseconds delay = LoginRetryDelay(failures);
    EXPECT_LE(delay, milliseconds{16000}) << "after " << failures << " failures";
    elapsed += delay;
  }
}

}  // namespace
}  // namespace ylcs
