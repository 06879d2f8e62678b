#include "platform/main_windows.h"

#include <X11/Xatom.h>
#include <gdk/gdkx.h>
#include <unistd.h>

#include <algorithm>

#include "platform/x11_handles.h"
#include "platform/x11_properties.h"
#include "platform/x11_trap.h"

namespace ylcs {

namespace {

constexpr const char* kMarkerAtom = "_YLCS_MAIN_WINDOW";

// A window-list property (32-bit items of type `type`) of `window`; empty when absent or on error.
std::vector<Window> ReadWindowList(Display* display, Window window, const char* name, Atom type) {
  std::vector<Window> windows;
  WithoutXErrors([&] { windows = ReadXItems(display, window, name, type); });
  return windows;
}

// Whether a window manager runs now: its check window names itself (a stale list left by a
// window manager that has gone is not trusted).
bool WindowManagerRuns(Display* display, Window root) {
  const std::vector<Window> check = ReadWindowList(display, root, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
  if (check.size() != 1) return false;
  const std::vector<Window> self = ReadWindowList(display, check[0], "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
  return self.size() == 1 && self[0] == check[0];
}

// The children of `window`, bottom first; empty when it is gone. Call inside an X error trap.
std::vector<Window> ChildrenOf(Display* display, Window window) {
  Window root_return = 0, parent = 0;
  Window* raw = nullptr;
  unsigned int count = 0;
  if (XQueryTree(display, window, &root_return, &parent, &raw, &count) == 0) return {};
  XMemoryPtr<Window> list(raw);
  if (list == nullptr) return {};
  return {list.get(), list.get() + count};
}

// The client window inside a window manager's frame: the first window with WM_STATE, searched
// breadth first a few levels down (frames nest the client in one or two wrappers); 0 if none.
// Call inside an X error trap.
Window ClientInFrame(Display* display, Window frame) {
  std::vector<Window> level{frame};
  for (int depth = 0; depth < 4 && !level.empty(); ++depth) {
    std::vector<Window> next;
    for (const Window w : level) {
      for (const Window child : ChildrenOf(display, w)) {
        if (HasXProperty(display, child, "WM_STATE")) return child;
        next.push_back(child);
      }
    }
    level = std::move(next);
  }
  return 0;
}

// The top-level windows of the clients, topmost first, mapped or not: each child of the root
// that is itself a client window (unmanaged: no window manager runs, or it was withdrawn, as a
// hidden main window is), else the client inside it when it is a window manager's frame.
std::vector<Window> ClientWindowsTopmostFirst(Display* display) {
  const Window root = DefaultRootWindow(display);
  std::vector<Window> clients;
  WithoutXErrors([&] {
    const std::vector<Window> children = ChildrenOf(display, root);
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
      if (HasXProperty(display, *it, "WM_STATE") || HasXProperty(display, *it, kMarkerAtom)) {
        clients.push_back(*it);
      } else if (const Window client = ClientInFrame(display, *it); client != 0) {
        clients.push_back(client);
      }
    }
  });
  return clients;
}

// The clients ordered as the window manager stacks them, where it publishes that order; those it
// does not list (unmapped windows it no longer manages) follow in the order of the tree.
std::vector<Window> InWindowManagerOrder(Display* display, std::vector<Window> clients) {
  const Window root = DefaultRootWindow(display);
  if (!WindowManagerRuns(display, root)) return clients;
  const std::vector<Window> stacking = ReadWindowList(display, root, "_NET_CLIENT_LIST_STACKING", XA_WINDOW);
  if (stacking.empty()) return clients;
  // Rank by place in the list, topmost first; unlisted windows after every listed one.
  auto rank = [&](Window w) {
    const auto at = std::find(stacking.begin(), stacking.end(), w);
    return at == stacking.end() ? stacking.size() : static_cast<std::size_t>(stacking.end() - at - 1);
  };
  std::stable_sort(clients.begin(), clients.end(), [&](Window a, Window b) { return rank(a) < rank(b); });
  return clients;
}

void SetMarker(GtkWidget* window) {
  Display* display = GdkXDisplay();
  const WindowId id = WindowIdOf(window);
  if (display == nullptr || id == 0) return;
  const long pid = getpid();
  WithoutXErrors([&] {
    XChangeProperty(display, id, XInternAtom(display, kMarkerAtom, False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
    XFlush(display);
  });
}

}  // namespace

void MarkAsMainWindow(GtkWidget* window) {
  if (window == nullptr) return;
  if (gtk_widget_get_realized(window)) {
    SetMarker(window);
    return;
  }
  g_signal_connect(window, "realize", G_CALLBACK(+[](GtkWidget* widget, gpointer) { SetMarker(widget); }),
                   nullptr);
}

bool IsMarkedMainWindow(WindowId id) {
  Display* display = GdkXDisplay();
  if (display == nullptr || id == 0) return false;
  return !ReadWindowList(display, id, kMarkerAtom, XA_CARDINAL).empty();
}

std::vector<WindowId> FindMainWindows(std::size_t limit) {
  std::vector<WindowId> found;
  Display* display = GdkXDisplay();
  if (display == nullptr) return found;
  for (const Window window : InWindowManagerOrder(display, ClientWindowsTopmostFirst(display))) {
    if (found.size() >= limit) break;
    const auto id = static_cast<WindowId>(window);
    if (IsMarkedMainWindow(id)) found.push_back(id);
  }
  return found;
}

}  // namespace ylcs
