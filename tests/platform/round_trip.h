#pragma once
// A round trip with a program window: a copy-data request is answered only after every message
// that reached the window before it has been handled (a message box one of them opened answers
// from within its own loop, once shown). The answer goes out on the connection the window's own
// requests use, so the X server has those first. Before a check that nothing happened, it stands
// where a pause would.

#include <string>

#include "platform/message_transport.h"

namespace ylcs::testing {

// True when the window took the request's text (a main window takes a new caption); a game frame
// takes none and answers "no" all the same. False too for a window gone or a request unanswered.
inline bool RoundTrip(WindowId window) {
  static int sent = 0;
  // A new text each time: a main window refuses a caption it holds already.
  return SendCopyData(window, 0, "round trip " + std::to_string(++sent));
}

// The same, then once more: work the window left for its idle time (a click on its tray icon, a
// call of its tray item, is carried out so, after the call has returned) runs as soon as its loop
// has nothing more urgent, which is between the two, where nothing of ours is on its way to it.
// Its result is RoundTrip's (so a game frame's "no" too).
inline bool RoundTripAfterDeferredCalls(WindowId window) {
  const bool first = RoundTrip(window);
  const bool second = RoundTrip(window);
  return first && second;
}

}  // namespace ylcs::testing
