#pragma once
// Finding the main windows of every running copy of the program on the display.
//
// Each main window carries a marker property on its X window. Finding walks the top-level
// windows from the top of the stacking order down, mapped or not (a main window hidden with the
// boss key is unmapped, and must still hear of new keys): the root window's children, and inside
// each window manager's frame the client window (the one with WM_STATE); in the window manager's
// stacking order where it publishes one, the windows it does not list after. Windows of other
// processes may vanish at any moment: every X call on them is trapped.

#include <gtk/gtk.h>

#include <cstddef>
#include <vector>

#include "platform/message_transport.h"

namespace ylcs {

// At most this many main windows are found; further ones are ignored.
inline constexpr std::size_t kMaxMainWindows = 10;

// Marks a top-level window as a main window of the program, now or once it is realized.
void MarkAsMainWindow(GtkWidget* window);
// Whether the window carries the main-window marker (false for a window that is gone).
bool IsMarkedMainWindow(WindowId id);
// The marked windows on the display, topmost first, at most `limit`.
std::vector<WindowId> FindMainWindows(std::size_t limit = kMaxMainWindows);

}  // namespace ylcs
