#include "rules/extras/mute_messages.h"

namespace ylcs {

bool MuteMessageFilter::ShouldApply(std::intptr_t wparam) {
  if (!received_any_) {
    received_any_ = true;
    last_applied_ = !wparam;  // so that the first message always differs
  }
  if (wparam == last_applied_) return false;
  last_applied_ = wparam;
  return true;
}

}  // namespace ylcs
