/*
 * Reads the window manager's bottom-to-top list of managed windows from the root window, and uses
 * it to keep one GDK window above another. KeepAbove adds a GDK filter on the root that watches
 * that list's property. Each change is deferred to an idle callback, where Check compares the two
 * windows' positions and restacks the upper one just above the lower when it sits below. Both
 * windows are held by reference, and the filter is removed with the object.
 */
#include "platform/window_stacking.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <gdk/gdkx.h>

#include <algorithm>

#include "platform/idle_call.h"
#include "platform/x11_properties.h"
#include "platform/x11_trap.h"

namespace ylcs {

namespace {

// Gives 0 for a null or non-X11 window, and no managed window has that id, so such a window is
// never found in the list.
std::uint32_t XidOf(GdkWindow* window) {
  return window != nullptr && GDK_IS_X11_WINDOW(window)
             ? static_cast<std::uint32_t>(gdk_x11_window_get_xid(window))
             : 0;
}

}  // namespace

std::vector<std::uint32_t> ManagedStackingOrder() {
  std::vector<std::uint32_t> order;
  Display* x = GdkXDisplay();
  if (x == nullptr) return order;
  WithoutXErrors([&] {
    for (const Window window : ReadXWindows(x, DefaultRootWindow(x), "_NET_CLIENT_LIST_STACKING"))
      order.push_back(static_cast<std::uint32_t>(window));
  });
  return order;
}

KeepAbove::KeepAbove(GdkWindow* upper, GdkWindow* lower)
    : upper_(GObjectPtr<GdkWindow>::Ref(upper)), lower_(GObjectPtr<GdkWindow>::Ref(lower)) {
  Display* x = GdkXDisplay();
  // Without X11 or without both ids, root_ stays null: no filter is added, and the destructor
  // removes none.
  if (x == nullptr || XidOf(upper) == 0 || XidOf(lower) == 0) return;
  stacking_atom_ = XInternAtom(x, "_NET_CLIENT_LIST_STACKING", False);
  root_ = gdk_screen_get_root_window(gdk_window_get_screen(upper));
  // The root's property changes, added to whatever this connection already hears from it.
  WithoutXErrors([&] {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(x, DefaultRootWindow(x), &attributes))
      XSelectInput(x, DefaultRootWindow(x), attributes.your_event_mask | PropertyChangeMask);
  });
  gdk_window_add_filter(root_, Filter, this);
}

KeepAbove::~KeepAbove() {
  if (root_ != nullptr) gdk_window_remove_filter(root_, Filter, this);
}

GdkFilterReturn KeepAbove::Filter(GdkXEvent* xevent, GdkEvent*, gpointer self) {
  auto* keep = static_cast<KeepAbove*>(self);
  const auto* event = static_cast<const XEvent*>(xevent);
  // Called for every event of the root: only note the change, the check runs from the main loop.
  if (event->type == PropertyNotify && event->xproperty.atom == keep->stacking_atom_)
    RunWhenIdle(keep->pending_, [keep] { keep->Check(); });
  return GDK_FILTER_CONTINUE;
}

void KeepAbove::Check() {
  if (!upper_ || !lower_ || !gdk_window_is_viewable(upper_.get()) || !gdk_window_is_viewable(lower_.get()))
    return;
  const std::vector<std::uint32_t> order = ManagedStackingOrder();
  const auto upper = std::find(order.begin(), order.end(), XidOf(upper_.get()));
  const auto lower = std::find(order.begin(), order.end(), XidOf(lower_.get()));
  // A window missing from the list leaves things as they are. The list runs bottom to top, so
  // upper after lower already means above. With order {lower, upper}, upper is at index 1 and
  // lower at 0, and nothing is done. With {upper, lower}, the upper window is restacked.
  if (upper == order.end() || lower == order.end() || upper > lower) return;
  gdk_window_restack(upper_.get(), lower_.get(), TRUE);
}

}  // namespace ylcs
