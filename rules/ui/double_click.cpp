/*
 * Pairs presses by remembering only the last unpaired press, which Press compares with each new
 * one.
 */
#include "rules/ui/double_click.h"

#include <cstdlib>

namespace ylcs {

bool DoubleClickDetector::Press(const MousePress& press, const DoubleClickRule& rule) {
  const bool second =
      last_ && last_->button == press.button && press.time_ms - last_->time_ms < rule.time_ms &&
      std::abs(press.x - last_->x) <= rule.distance && std::abs(press.y - last_->y) <= rule.distance;
  if (second) {
    last_.reset();
  } else {
    last_ = press;
  }
  return second;
}

}  // namespace ylcs
