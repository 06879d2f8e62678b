#pragma once
// The window manager's stacking order, and one window of this process kept just above another
// (a pop-up placed over its background). Window managers keep a transient window above its owner
// in their own ways: openbox puts the owner back on top when it is clicked, dragged or restored.

#include <gdk/gdk.h>

#include <cstdint>
#include <vector>

#include "platform/handles.h"

namespace ylcs {

// The managed windows from bottom to top (_NET_CLIENT_LIST_STACKING on the root window); empty
// without a window manager that publishes it.
std::vector<std::uint32_t> ManagedStackingOrder();

// Puts `upper` back just above `lower` whenever the window manager's stacking order shows it
// below, while both are shown (a window destroyed meanwhile is shown no more).
class KeepAbove {
 public:
  KeepAbove(GdkWindow* upper, GdkWindow* lower);
  ~KeepAbove();
  KeepAbove(const KeepAbove&) = delete;
  KeepAbove& operator=(const KeepAbove&) = delete;

  // Restacks at once when needed.
  void Check();

 private:
  static GdkFilterReturn Filter(GdkXEvent* xevent, GdkEvent* event, gpointer self);

  GObjectPtr<GdkWindow> upper_;
  GObjectPtr<GdkWindow> lower_;
  GdkWindow* root_ = nullptr;
  unsigned long stacking_atom_ = 0;
  GSourceId pending_;
};

}  // namespace ylcs
