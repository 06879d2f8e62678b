/*
 * Turns GTK settings and button events into the inputs of the double-click rules.
 */
#include "program/ui/pointer.h"

#include <cmath>

namespace ylcs {

DoubleClickRule DesktopDoubleClickRule(GtkWidget* widget) {
  gint time_ms = 0;
  gint distance = 0;
  g_object_get(gtk_widget_get_settings(widget), "gtk-double-click-time", &time_ms,
               "gtk-double-click-distance", &distance, nullptr);
  return {static_cast<std::uint32_t>(time_ms), distance};
}

MousePress PressOf(const GdkEventButton& event) {
  // Root coordinates are rounded to the nearest pixel, with halves rounded away from zero, so 10.5
  // becomes 11.
  return {event.time, event.button, static_cast<int>(std::lround(event.x_root)),
          static_cast<int>(std::lround(event.y_root))};
}

}  // namespace ylcs
