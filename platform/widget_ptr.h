#pragma once
// Owns a widget that the program holds itself (a window's own widget, a pop-up menu), apart
// from handles.h so that code without the toolkit does not read its headers.

#include <gtk/gtk.h>

#include <memory>

namespace ylcs {

// Destroys the widget (out of its container, a top-level closed) and drops the owner's reference,
// so the widget is gone when its owner goes, whoever else still holds it.
struct WidgetDestroyer {
  void operator()(GtkWidget* widget) const {
    if (!widget) return;
    gtk_widget_destroy(widget);
    g_object_unref(widget);
  }
};
using WidgetPtr = std::unique_ptr<GtkWidget, WidgetDestroyer>;

// Takes a new widget's floating reference as the owner's own (or, for a top-level, which the
// toolkit holds, a reference beside the toolkit's).
inline WidgetPtr SinkWidget(GtkWidget* widget) {
  if (widget) g_object_ref_sink(widget);
  return WidgetPtr(widget);
}

}  // namespace ylcs
