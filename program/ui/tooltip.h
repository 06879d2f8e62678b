#pragma once
// A tooltip: a small popup with a line of text that appears below the pointer once the pointer
// has been on its tool for the delay, and hides itself after ten times the delay (the automatic
// delay times of tooltips). It goes when the pointer leaves or presses. Once it has gone by
// itself or by a press, it stays hidden until the pointer has left the tool. Drawn in the
// program's own look, with its own delay (GTK's tooltips have a fixed one).

#include <gtk/gtk.h>

#include <string>

#include "platform/handles.h"
#include "platform/widget_ptr.h"

namespace ylcs {

class CToolTip {
 public:
  explicit CToolTip(unsigned delay_ms = 660) : delay_ms_(delay_ms) {}
  CToolTip(const CToolTip&) = delete;
  CToolTip& operator=(const CToolTip&) = delete;

  void SetText(const std::string& text);
  const std::string& text() const { return text_; }
  void SetDelay(unsigned delay_ms) { delay_ms_ = delay_ms; }
  // The pointer entered or moved on the tool: starts the delay unless it runs, the tip is shown,
  // or the tip has gone by itself or by a press since the pointer came.
  void PointerRests();
  // The pointer left the tool (or the owner switched the tip off): hides the tip and stops the
  // delay; the next PointerRests starts afresh.
  void Hide();
  // A press on the tool: hides the tip until the pointer has left (Hide).
  void Dismiss();
  bool IsShown() const;

 private:
  void Show();
  static gboolean DrawCb(GtkWidget* widget, cairo_t* cr, gpointer self);

  unsigned delay_ms_;
  std::string text_;
  WidgetPtr popup_;  // destroyed with the tooltip
  GSourceId delay_;
  GSourceId auto_hide_;
  bool spent_ = false;  // gone by itself or by a press while the pointer stayed on the tool
};

}  // namespace ylcs
