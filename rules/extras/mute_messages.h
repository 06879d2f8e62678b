#pragma once
// Which mute messages a game frame acts on. The main window repeats the current mute flag to
// every tab every 400 ms; a frame applies the first message it receives, whatever it says (the
// view's state is not known before), and afterwards only a change.

#include <cstdint>

namespace ylcs {

class MuteMessageFilter {
 public:
  // True when the message's wParam (1 muted, 0 sound on) is to be applied to the view.
  bool ShouldApply(std::intptr_t wparam);

 private:
  bool received_any_ = false;
  std::intptr_t last_applied_ = 0;
};

}  // namespace ylcs
