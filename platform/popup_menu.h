#pragma once
// A pop-up menu that is tracked to its end: built from a list of items, shown at a point of the
// screen, and answered with the id of the chosen item once the menu has closed (so whatever the
// choice starts, a dialog or the window's end, runs after the menu is gone).
//
// Runs a nested main loop: never call it from inside a signal or event-filter callback; defer
// to an idle callback first.

#include <string>
#include <vector>

#include <gtk/gtk.h>

namespace ylcs {

struct PopupMenuItem {
  int id = 0;        // what TrackPopupMenu returns when this item is chosen
  std::string text;  // empty: a separator
};

enum class MenuCorner {
  TopLeft,      // the menu's top-left corner at the point
  BottomRight,  // the menu's bottom-right corner at the point
};

// Shows the menu with `corner` at screen point (x, y) and waits until it closes. Returns the
// chosen item's id, or 0 when the menu was dismissed (or could not be shown).
int TrackPopupMenu(const std::vector<PopupMenuItem>& items, int x, int y, MenuCorner corner);

// The pointer's position on the screen.
void PointerPosition(int& x, int& y);

}  // namespace ylcs
