#include "rules/extras/mute_messages.h"

#include <gtest/gtest.h>

#include <vector>

namespace ylcs {
namespace {

// The main window repeats its flag every 400 ms: a frame acts on the first message, whatever it
// says, and afterwards only on a change.
TEST(MuteMessageFilter, AppliesTheFirstMessageAndThenOnlyChanges) {
  const struct {
    const char* what;
    std::vector<int> messages;
    std::vector<bool> applied;
  } cases[] = {
      {"first message muted", {1}, {true}},
      {"first message sound on", {0}, {true}},
      {"repeats of muted", {1, 1, 1}, {true, false, false}},
      {"repeats of sound on", {0, 0}, {true, false}},
      {"changes back and forth", {0, 0, 1, 1, 0, 1}, {true, false, true, false, true, true}},
  };
  for (const auto& c : cases) {
    MuteMessageFilter filter;
    std::vector<bool> applied;
    for (const int wparam : c.messages) applied.push_back(filter.ShouldApply(wparam));
    EXPECT_EQ(applied, c.applied) << c.what;
  }
}

}  // namespace
}  // namespace ylcs
