#pragma once
// The main window's own maximise (its skin draws the caption and its buttons), done once the
// window manager has placed the shown window and held against the manager's later configure
// events: its placement of a window that was just mapped arrives after our own request and would
// undo it.

#include <gtk/gtk.h>

#include <functional>

#include "platform/handles.h"

namespace ylcs {

class CDlgEx;

class MaximizedPlace {
 public:
  // `window` outlives this object; `ended` tells when the window takes no more placing.
  MaximizedPlace(CDlgEx& window, std::function<bool()> ended);
  MaximizedPlace(const MaximizedPlace&) = delete;
  MaximizedPlace& operator=(const MaximizedPlace&) = delete;
  ~MaximizedPlace();

  // Maximises or restores the window, or does so once the window manager has placed it.
  void Toggle();
  // Called whenever the window moved or changed its size: a maximised window that left its place
  // is put back, a few times in a row at most before the manager's answer is taken.
  void Hold();

 private:
  static gboolean MapEventCb(GtkWidget*, GdkEvent*, gpointer self);

  CDlgEx& window_;
  std::function<bool()> ended_;
  bool placed_ = false;      // the window manager has mapped the window
  int pending_toggles_ = 0;  // toggles asked for before that
  GSourceId run_toggles_;    // carries them out once the window manager has placed the window
  GSourceId hold_source_;    // the next check of the maximised place
  int hold_tries_ = 0;       // re-applications since the place last held
};

}  // namespace ylcs
