/*
 * Checks the double-click detector against a table of press sequences under one rule, then checks
 * that Reset drops the remembered press. Each case feeds its presses in order to a fresh detector
 * and compares every answer with its expected flag.
 */
#include "rules/ui/double_click.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ylcs {
namespace {

// presses and second run in step: second[i] says whether press i completes a double-click.
struct PressCase {
  const char* name;
  std::vector<MousePress> presses;
  std::vector<bool> second;  // what each press is
};

TEST(DoubleClick, SecondPressWithinTimeAndDistance) {
  // From the cases: time is strict (1399 after 1000 counts, 1400 does not), distance is per axis
  // and inclusive (5 counts, 6 does not). In the wrap case, 0x40 − 0xFFFFFFF0 in 32 bits is 80.
  const DoubleClickRule rule{400, 5};
  const std::vector<PressCase> cases = {
      {"double-click", {{1000, 1, 10, 10}, {1080, 1, 10, 10}}, {false, true}},
      {"just inside the time", {{1000, 1, 10, 10}, {1399, 1, 10, 10}}, {false, true}},
      {"at the time: two clicks", {{1000, 1, 10, 10}, {1400, 1, 10, 10}}, {false, false}},
      {"moved by the distance", {{1000, 1, 10, 10}, {1050, 1, 15, 5}}, {false, true}},
      {"moved further", {{1000, 1, 10, 10}, {1050, 1, 16, 10}}, {false, false}},
      {"moved further down", {{1000, 1, 10, 10}, {1050, 1, 10, 16}}, {false, false}},
      {"another button", {{1000, 1, 10, 10}, {1050, 3, 10, 10}}, {false, false}},
      {"triple click: a double-click, then a click",
       {{1000, 1, 0, 0}, {1100, 1, 0, 0}, {1200, 1, 0, 0}},
       {false, true, false}},
      {"four quick presses: two double-clicks",
       {{1000, 1, 0, 0}, {1100, 1, 0, 0}, {1200, 1, 0, 0}, {1300, 1, 0, 0}},
       {false, true, false, true}},
      {"a slow press starts a new pair",
       {{1000, 1, 0, 0}, {2000, 1, 0, 0}, {2100, 1, 0, 0}},
       {false, false, true}},
      {"the event clock wraps around", {{0xFFFFFFF0u, 1, 0, 0}, {0x40, 1, 0, 0}}, {false, true}},
      {"a clock that went back is no double-click", {{2000, 1, 0, 0}, {1900, 1, 0, 0}}, {false, false}},
  };
  for (const PressCase& c : cases) {
    DoubleClickDetector detector;
    for (std::size_t i = 0; i < c.presses.size(); ++i) {
      EXPECT_EQ(detector.Press(c.presses[i], rule), c.second[i]) << c.name << ", press " << i;
    }
  }
}

TEST(DoubleClick, ResetForgetsThePreviousPress) {
  DoubleClickDetector detector;
  EXPECT_FALSE(detector.Press({1000, 1, 0, 0}, {}));
  // After Reset the 1050 press only starts a pair, so the 1100 press completes it.
  detector.Reset();
  EXPECT_FALSE(detector.Press({1050, 1, 0, 0}, {}));
  EXPECT_TRUE(detector.Press({1100, 1, 0, 0}, {}));
}

}  // namespace
}  // namespace ylcs
