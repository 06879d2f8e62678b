#pragma once
// The pointer as the controls see it: a GTK button press as the rules' MousePress, and the
// desktop's double-click time and distance.

#include <gtk/gtk.h>

#include "rules/ui/double_click.h"

namespace ylcs {

// The double-click time and distance set for the widget's screen (GTK settings).
DoubleClickRule DesktopDoubleClickRule(GtkWidget* widget);

MousePress PressOf(const GdkEventButton& event);

}  // namespace ylcs
