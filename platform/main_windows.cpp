#include "platform/main_windows.h"

#include <X11/Xatom.h>
#include <gdk/gdkx.h>
#include <unistd.h>

#include "platform/x11_handles.h"
#include "platform/x11_trap.h"

namespace ylcs {

namespace {

constexpr const char* kMarkerAtom = "_YLCS_MAIN_WINDOW";

// A window-list property (32-bit items of type `type`) of `window`; empty when absent or on error.
std::vector<Window> ReadWindowList(Display* display, Window window, const char* name, Atom type) {
  std::vector<Window> windows;
  WithoutXErrors([&] {
    Atom actual_type = 0;
    int actual_format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* raw = nullptr;
    const int status = XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 4096, False,
                                          type, &actual_type, &actual_format, &count, &remaining, &raw);
    XMemoryPtr<unsigned char> data(raw);
    if (status != Success || actual_type != type || actual_format != 32 || data == nullptr) return;
    // Xlib hands 32-bit items out as longs.
    const auto* items = reinterpret_cast<const unsigned long*>(data.get());
    windows.assign(items, items + count);
  });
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

// The top-level windows, bottom first.
std::vector<Window> TopLevelWindowsBottomFirst(Display* display) {
  const Window root = DefaultRootWindow(display);
  if (WindowManagerRuns(display, root)) {
    std::vector<Window> clients = ReadWindowList(display, root, "_NET_CLIENT_LIST_STACKING", XA_WINDOW);
    if (!clients.empty()) return clients;
  }
  std::vector<Window> children;
  WithoutXErrors([&] {
    Window root_return = 0, parent = 0;
    Window* raw = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, root, &root_return, &parent, &raw, &count) == 0) return;
    XMemoryPtr<Window> list(raw);
    if (list != nullptr) children.assign(list.get(), list.get() + count);
  });
  return children;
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
  const std::vector<Window> windows = TopLevelWindowsBottomFirst(display);
  for (auto it = windows.rbegin(); it != windows.rend() && found.size() < limit; ++it) {
    const auto id = static_cast<WindowId>(*it);
    if (IsMarkedMainWindow(id)) found.push_back(id);
  }
  return found;
}

}  // namespace ylcs
