#pragma once
// The pop-up menus of the program on the test display: found as they map, and awaited until they
// are drawn (and so take keys).

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <vector>

#include "desktop_driver.h"
#include "platform/x11_properties.h"

namespace ylcs::testing {

// Whether a window says it is a pop-up menu (GTK marks its menus so; a tooltip, such as the tray
// icon's tip, is another override-redirect window of the same program).
inline bool IsPopUpMenu(Window window) {
  const XErrorTrap trap;
  const Atom menu = XInternAtom(XDisplay(), "_NET_WM_WINDOW_TYPE_POPUP_MENU", False);
  const std::vector<Atom> types = ReadXAtoms(XDisplay(), window, "_NET_WM_WINDOW_TYPE");
  return std::find(types.begin(), types.end(), menu) != types.end();
}

// The pop-up menus mapped at the top of the screen (override-redirect windows marked as menus).
inline std::set<Window> PopUps() {
  const XErrorTrap trap;
  std::set<Window> popups;
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(XDisplay(), DefaultRootWindow(XDisplay()), &root, &parent, &children, &count))
    return popups;
  for (unsigned i = 0; i < count; ++i) {
    XWindowAttributes a;
    if (XGetWindowAttributes(XDisplay(), children[i], &a) && a.override_redirect &&
        a.map_state == IsViewable && a.width > 20 && a.height > 20 && IsPopUpMenu(children[i])) {
      popups.insert(children[i]);
    }
  }
  if (children) XFree(children);
  return popups;
}

// The pop-up that came since `before`, waited for up to `limit`; 0 when none came.
inline Window NewPopUp(const std::set<Window>& before, std::chrono::milliseconds limit) {
  Window found = 0;
  WaitFor(
      [&] {
        for (Window w : PopUps()) {
          if (!before.contains(w)) found = w;
        }
        return found != 0;
      },
      limit);
  return found;
}

// Whether the menu has been painted: a column inside its left border is the menu's white (the
// theme's), crossed only by the grey of its separators. Before that it shows what lay beneath it.
// GTK paints a window whole at once, and only after it took the keyboard and pointer for the
// menu, so a drawn menu also takes keys.
inline bool MenuDrawn(Window menu) {
  Geometry box = GeometryOf(menu);
  // Under a compositing window manager the window has a margin for its shadow around the menu.
  std::vector<unsigned long> shadow;
  {
    const XErrorTrap trap;
    shadow = ReadXCardinals(XDisplay(), menu, "_GTK_FRAME_EXTENTS");
  }
  if (shadow.size() == 4) {
    box.x += static_cast<int>(shadow[0]);
    box.width -= static_cast<int>(shadow[0] + shadow[1]);
    box.y += static_cast<int>(shadow[2]);
    box.height -= static_cast<int>(shadow[2] + shadow[3]);
  }
  if (box.width < 8 || box.height < 8) return false;
  GdkPixbuf* column =
      gdk_pixbuf_get_from_window(gdk_get_default_root_window(), box.x + 2, box.y + 2, 1, box.height - 4);
  if (column == nullptr) return false;
  const guchar* pixels = gdk_pixbuf_read_pixels(column);
  const int stride = gdk_pixbuf_get_rowstride(column);
  int white = 0, other = 0;
  for (int y = 0; y < gdk_pixbuf_get_height(column); ++y) {
    const guchar* p = pixels + std::ptrdiff_t{y} * stride;
    const Rgb8 c{p[0], p[1], p[2]};
    if (c == Rgb8{255, 255, 255}) {
      ++white;
    } else if (!(c == Rgb8{0xE6, 0xE6, 0xE6})) {
      ++other;
    }
  }
  g_object_unref(column);
  return other == 0 && white > 0;
}

// Waits for the menu to be painted (and so to take keys). A failure says where the menu stood.
inline ::testing::AssertionResult WaitForMenuDrawn(Window menu, std::chrono::milliseconds limit = 5s) {
  if (WaitFor([&] { return MenuDrawn(menu); }, limit)) return ::testing::AssertionSuccess();
  const Geometry box = GeometryOf(menu);
  SaveScreenshot("menu-not-drawn");
  return ::testing::AssertionFailure()
         << "menu " << menu << (IsMapped(menu) ? " shown" : " gone") << " at " << box.x << "," << box.y << " "
         << box.width << "x" << box.height << " was not drawn (see menu-not-drawn.png)";
}

}  // namespace ylcs::testing
