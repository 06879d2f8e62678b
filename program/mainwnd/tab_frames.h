#pragma once
// The game frames a main window holds. Each is the window of a login child's process, embedded
// (XEmbed) in a socket of the main window's own and laid over its client area inside the border;
// at most one shows at a time. Where a frame has no picture (its child died, its page has not
// drawn yet) the socket shows the window's own background, never what was on the screen before.

#include <gtk/gtk.h>

#include <unordered_map>
#include <vector>

#include "platform/message_transport.h"
#include "platform/widget_ptr.h"

namespace ylcs {

class CDlgEx;

class TabFrames {
 public:
  // `window` holds the sockets and lends them its skin; it outlives this object.
  explicit TabFrames(CDlgEx& window);
  TabFrames(const TabFrames&) = delete;
  TabFrames& operator=(const TabFrames&) = delete;
  ~TabFrames() = default;  // the sockets go with it

  // A game tab's frame, hidden until ShowTab.
  void AdoptTab(WindowId frame);
  // The game list's frame, shown at once over whatever shows.
  void AdoptHall(WindowId frame);
  void HideAll();
  // Shows the tab's frame alone (hiding the other tabs and the game list) and gives it the keys.
  void ShowTab(WindowId frame);
  bool IsTabShown(WindowId frame) const;
  bool IsHallShown() const;
  // Gives a tab's frame back to the desktop and drops its socket.
  void CloseTab(WindowId frame);
  // Gives the game list's frame back to the desktop: it must not go down with this window.
  void ReleaseHall(WindowId frame);
  // Lays the frame that shows over the client area again, after the window's size changed.
  void PlaceShown(WindowId current_tab);

 private:
  WidgetPtr Adopt(WindowId frame);
  void PaintBehindFrame(GtkWidget* socket);
  void Place(GtkWidget* socket);
  static gboolean SocketDrawCb(GtkWidget* socket, cairo_t* cr, gpointer self);

  GtkWidget* hall() const { return halls_.empty() ? nullptr : halls_.back().get(); }

  CDlgEx& window_;
  std::unordered_map<WindowId, WidgetPtr> tabs_;
  // The game list's sockets: a later game list takes the earlier one's part, whose socket stays
  // as it was.
  std::vector<WidgetPtr> halls_;
};

}  // namespace ylcs
