#include "platform/popup_menu.h"

#include <memory>

#include "platform/handles.h"
#include "platform/widget_ptr.h"

namespace ylcs {

namespace {

struct Tracking {
  GMainLoop* loop = nullptr;
  int chosen = 0;
};

void OnItemActivate(GtkMenuItem* item, gpointer data) {
  static_cast<Tracking*>(data)->chosen = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(item), "ylcs-menu-id"));
}

void OnMenuDeactivate(GtkMenuShell*, gpointer data) {
  // The item's activation follows the shell's deactivation in the same dispatch: the loop ends
  // after both.
  g_main_loop_quit(static_cast<Tracking*>(data)->loop);
}

struct GdkEventDeleter {
  void operator()(GdkEvent* event) const {
    if (event) gdk_event_free(event);
  }
};
using GdkEventPtr = std::unique_ptr<GdkEvent, GdkEventDeleter>;

// The event the menu opens for. Menus are shown from idle callbacks, where GTK has no current
// event and warns of it; what it would take from one is the pointer to grab with, button 0 and
// the current time, so a press with exactly these stands in.
GdkEventPtr TriggerEvent() {
  if (GdkEvent* current = gtk_get_current_event()) return GdkEventPtr(current);
  GdkDisplay* display = gdk_display_get_default();
  GdkSeat* seat = display ? gdk_display_get_default_seat(display) : nullptr;
  GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
  if (pointer == nullptr) return nullptr;
  GdkEventPtr press(gdk_event_new(GDK_BUTTON_PRESS));
  press->button.time = GDK_CURRENT_TIME;
  press->button.button = 0;
  gdk_event_set_device(press.get(), pointer);
  return press;
}

}  // namespace

int TrackPopupMenu(const std::vector<PopupMenuItem>& items, int x, int y, MenuCorner corner) {
  GdkWindow* root = gdk_get_default_root_window();
  if (root == nullptr || items.empty()) return 0;
  GMainLoopPtr loop(g_main_loop_new(nullptr, FALSE));
  Tracking tracking{loop.get(), 0};
  // Destroyed before what its handlers reach: its end may still deactivate it.
  const WidgetPtr owned_menu = SinkWidget(gtk_menu_new());
  GtkWidget* menu = owned_menu.get();
  for (const PopupMenuItem& item : items) {
    GtkWidget* widget =
        item.text.empty() ? gtk_separator_menu_item_new() : gtk_menu_item_new_with_label(item.text.c_str());
    if (!item.text.empty()) {
      g_object_set_data(G_OBJECT(widget), "ylcs-menu-id", GINT_TO_POINTER(item.id));
      g_signal_connect(widget, "activate", G_CALLBACK(OnItemActivate), &tracking);
    }
    gtk_menu_shell_append(GTK_MENU_SHELL(menu), widget);
    gtk_widget_show(widget);
  }
  g_signal_connect(menu, "deactivate", G_CALLBACK(OnMenuDeactivate), &tracking);
  // Placed as asked, and only moved (never flipped) when it would leave the screen.
  g_object_set(menu, "anchor-hints", GDK_ANCHOR_SLIDE | GDK_ANCHOR_RESIZE, nullptr);
  const GdkRectangle point{x, y, 1, 1};
  const bool top_left = corner == MenuCorner::TopLeft;
  gtk_menu_popup_at_rect(GTK_MENU(menu), root, &point, GDK_GRAVITY_NORTH_WEST,
                         top_left ? GDK_GRAVITY_NORTH_WEST : GDK_GRAVITY_SOUTH_EAST, TriggerEvent().get());
  // A menu that could not take the pointer and keyboard closes at once, without an answer.
  if (gtk_widget_get_visible(menu)) g_main_loop_run(loop.get());
  return tracking.chosen;
}

void PointerPosition(int& x, int& y) {
  x = 0;
  y = 0;
  GdkDisplay* display = gdk_display_get_default();
  GdkSeat* seat = display ? gdk_display_get_default_seat(display) : nullptr;
  GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
  if (pointer) gdk_device_get_position(pointer, nullptr, &x, &y);
}

}  // namespace ylcs
