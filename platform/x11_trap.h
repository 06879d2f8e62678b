#pragma once
// GDK's own X connection and its error trap, for calls on windows that may be gone (a window of
// another process can vanish at any moment). UI thread only.

#include <gdk/gdkx.h>

namespace ylcs {

// GDK's connection to the X server, or null where GDK does not run on X11.
inline Display* GdkXDisplay() {
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr || !GDK_IS_X11_DISPLAY(display)) return nullptr;
  return GDK_DISPLAY_XDISPLAY(display);
}

// Runs `call` with X errors trapped on GDK's connection; true when no error occurred. The trap's
// pop waits for the server, so errors of requests without a reply are caught too.
template <typename Call>
bool WithoutXErrors(Call call) {
  GdkDisplay* display = gdk_display_get_default();
  gdk_x11_display_error_trap_push(display);
  call();
  return gdk_x11_display_error_trap_pop(display) == 0;
}

}  // namespace ylcs
