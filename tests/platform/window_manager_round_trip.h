#pragma once
// A round trip with the window manager. Where it says it supports _NET_REQUEST_FRAME_EXTENTS
// (openbox, mutter), it is asked for the frame of a window of ours that is never shown, and
// answers by setting _NET_FRAME_EXTENTS on it; elsewhere (KWin) it is asked for the forms in which
// its selection of the screen (WM_S0) can be had, and answers by writing them on that window. One
// request only: a window manager that answers both would write its second answer on a window
// already gone. A window manager handles its events in order, so once it has answered it has also
// taken every request that reached the X server before ours: the raises, focus changes and map
// requests a click or a key started in the program (after a round trip with the program, which
// makes sure it has sent them). Before a check that the window manager did not do something, it
// stands where a pause would.

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "desktop_driver.h"
#include "platform/x11_properties.h"

namespace ylcs::testing {

// True once the window manager has answered; false when it did not within the limit (none runs,
// or it does not answer this request).
inline bool WindowManagerRoundTrip(std::chrono::milliseconds limit = 10s) {
  Display* display = XDisplay();
  const Window root = DefaultRootWindow(display);
  const Atom frame_request = XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False);
  const std::vector<Atom> supported = ReadXAtoms(display, root, "_NET_SUPPORTED");
  const bool frames = std::find(supported.begin(), supported.end(), frame_request) != supported.end();
  const char* answer = frames ? "_NET_FRAME_EXTENTS" : "YLCS_WM_ROUND_TRIP";
  const Window probe = XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0);
  if (frames) {
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = probe;
    request.xclient.message_type = frame_request;
    request.xclient.format = 32;
    XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &request);
  } else {
    XConvertSelection(display, XInternAtom(display, "WM_S0", False), XInternAtom(display, "TARGETS", False),
                      XInternAtom(display, answer, False), probe, CurrentTime);
  }
  XFlush(display);
  // The probe is ours and lives until the end: reading it needs no error trap.
  const bool answered = WaitFor([&] { return HasXProperty(display, probe, answer); }, limit);
  XDestroyWindow(display, probe);
  XFlush(display);
  return answered;
}

}  // namespace ylcs::testing
