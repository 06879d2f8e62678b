#pragma once
// A round trip with the process behind a toolkit window, whatever that process is: the window
// is pinged as a window manager pings it (_NET_WM_PING), and the toolkit sends the ping back to
// the root window as soon as it reads it, in order with the events that came before it. Once the
// answer is back, the process has handled the keys and clicks sent before the ping (a dialog has
// taken them into its edits, or closed on them). A window that is gone never answers.

#include <X11/Xlib.h>
#include <poll.h>

#include <chrono>

namespace ylcs::testing {

// On the display named (DISPLAY's when none is).
inline bool PingRoundTrip(unsigned long window, const char* display_name = nullptr,
                          std::chrono::milliseconds limit = std::chrono::seconds(10)) {
  Display* display = XOpenDisplay(display_name);
  if (display == nullptr) return false;
  // A window gone is an error of this connection only; nothing else of this process talks to
  // the server meanwhile.
  const XErrorHandler before = XSetErrorHandler(+[](Display*, XErrorEvent*) { return 0; });
  const Window root = DefaultRootWindow(display);
  // The answer goes to the root window, to whoever listens to its children's changes.
  XSelectInput(display, root, SubstructureNotifyMask);
  const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
  const Atom ping = XInternAtom(display, "_NET_WM_PING", False);
  static long pings = 0;
  const long stamp = ++pings;  // told back in the answer
  XEvent request{};
  request.xclient.type = ClientMessage;
  request.xclient.window = window;
  request.xclient.message_type = protocols;
  request.xclient.format = 32;
  request.xclient.data.l[0] = static_cast<long>(ping);
  request.xclient.data.l[1] = stamp;
  request.xclient.data.l[2] = static_cast<long>(window);
  XSendEvent(display, window, False, NoEventMask, &request);
  XFlush(display);
  bool answered = false;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!answered && std::chrono::steady_clock::now() < deadline) {
    while (!answered && XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      answered = event.type == ClientMessage && event.xclient.message_type == protocols &&
                 static_cast<Atom>(event.xclient.data.l[0]) == ping && event.xclient.data.l[1] == stamp &&
                 static_cast<unsigned long>(event.xclient.data.l[2]) == window;
    }
    pollfd fd{ConnectionNumber(display), POLLIN, 0};
    if (!answered) ::poll(&fd, 1, 20);
  }
  XSync(display, False);
  XSetErrorHandler(before);
  XCloseDisplay(display);
  return answered;
}

}  // namespace ylcs::testing
