#pragma once
// Which mouse press is the second press of a double-click. A control that acts on a press or a
// release must know it at the press: the window system reports the double-click only after that
// press (GTK sends press, release, press, double-press, release). The rule is the desktop's: the
// same button pressed again within the double-click time and distance of the previous press. The
// press after a double-click starts afresh, so a triple click is a double-click and a click.

#include <cstdint>
#include <optional>

namespace ylcs {

struct DoubleClickRule {
  std::uint32_t time_ms = 400;  // a press less than this after the previous one may pair with it
  int distance = 5;             // ... if neither coordinate moved more than this many pixels
};

struct MousePress {
  std::uint32_t time_ms = 0;  // the window system's event time (wraps around)
  unsigned button = 1;
  int x = 0;  // screen coordinates
  int y = 0;
};

class DoubleClickDetector {
 public:
  // Records a press; true when it is the second press of a double-click.
  bool Press(const MousePress& press, const DoubleClickRule& rule);
  // Forgets the previous press (the pointer left, the control was disabled).
  void Reset() { last_.reset(); }

 private:
  std::optional<MousePress> last_;
};

}  // namespace ylcs
