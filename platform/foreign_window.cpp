#include "platform/foreign_window.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <gdk/gdkx.h>

#include "platform/x11_trap.h"

namespace ylcs {

namespace {

// Runs `call` (which answers whether Xlib reported success) with X errors trapped.
template <typename Call>
bool Trapped(std::uint32_t id, Call call) {
  Display* x = GdkXDisplay();
  if (x == nullptr || id == 0) return false;
  bool succeeded = false;
  return WithoutXErrors([&] { succeeded = call(x); }) && succeeded;
}

}  // namespace

bool ForeignWindow::IsAlive() const {
  return Trapped(id_, [&](Display* x) {
    XWindowAttributes attributes{};
    return XGetWindowAttributes(x, id_, &attributes) != 0;
  });
}

std::optional<Point> ForeignWindow::Origin() const {
  Point origin;
  const bool ok = Trapped(id_, [&](Display* x) {
    Window child = 0;
    return XTranslateCoordinates(x, id_, DefaultRootWindow(x), 0, 0, &origin.x, &origin.y, &child) != 0;
  });
  if (!ok) return std::nullopt;
  return origin;
}

std::optional<Rect> ForeignWindow::ClientRect() const {
  Point origin;
  XWindowAttributes attributes{};
  const bool ok = Trapped(id_, [&](Display* x) {
    Window child = 0;
    return XGetWindowAttributes(x, id_, &attributes) != 0 &&
           XTranslateCoordinates(x, id_, DefaultRootWindow(x), 0, 0, &origin.x, &origin.y, &child) != 0;
  });
  if (!ok) return std::nullopt;
  return Rect{origin.x, origin.y, origin.x + attributes.width, origin.y + attributes.height};
}

bool ForeignWindow::Raise() const {
  return Trapped(id_, [&](Display* x) {
    XRaiseWindow(x, id_);
    return true;
  });
}

bool ForeignWindow::Iconify() const {
  // The request goes to the window manager by the window's id: no error tells of a gone window.
  return IsAlive() && Trapped(id_, [&](Display* x) { return XIconifyWindow(x, id_, DefaultScreen(x)) != 0; });
}

bool ForeignWindow::SetAsOwnerOf(GdkWindow* own) const {
  if (own == nullptr || !GDK_IS_X11_WINDOW(own)) return false;
  // The hint names the owner by id only: check that it still stands before pointing at it.
  return IsAlive() && Trapped(id_, [&](Display* x) {
           XSetTransientForHint(x, gdk_x11_window_get_xid(own), id_);
           return true;
         });
}

}  // namespace ylcs
