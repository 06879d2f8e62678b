#include "program/mainwnd/maximized_place.h"

#include <chrono>
#include <utility>

#include "platform/idle_call.h"
#include "program/ui/dlg_ex.h"
#include "rules/ui/skin_geometry.h"

namespace ylcs {

namespace {
// Re-applications of the maximised place in a row before the window manager's answer is taken.
constexpr int kMaxHoldTries = 10;
constexpr std::chrono::milliseconds kHoldCheckDelay{50};
}  // namespace

MaximizedPlace::MaximizedPlace(CDlgEx& window, std::function<bool()> ended)
    : window_(window), ended_(std::move(ended)) {
  g_signal_connect(window_.widget(), "map-event", G_CALLBACK(MapEventCb), this);
}

MaximizedPlace::~MaximizedPlace() {
  if (GtkWidget* widget = window_.widget()) g_signal_handlers_disconnect_by_data(widget, this);
}

void MaximizedPlace::Toggle() {
  if (placed_) {
    window_.ToggleMaximize();
  } else {
    ++pending_toggles_;
  }
}

gboolean MaximizedPlace::MapEventCb(GtkWidget*, GdkEvent*, gpointer self) {
  auto* place = static_cast<MaximizedPlace*>(self);
  if (!place->placed_) {
    place->placed_ = true;
    // The manager's placement follows the map; the toggles run after it, from the main loop.
    RunWhenIdle(
        place->run_toggles_,
        [place] {
          for (; place->pending_toggles_ > 0; --place->pending_toggles_) place->window_.ToggleMaximize();
        },
        G_PRIORITY_LOW);
  }
  return FALSE;
}

void MaximizedPlace::Hold() {
  if (!window_.m_bMaximized || hold_source_) return;
  // Checked from the main loop: a restore in progress clears the flag after its move.
  RunLater(hold_source_, kHoldCheckDelay, [this] {
    if (!window_.m_bMaximized || ended_()) return;
    const Rect target = MaximizedRect(window_.GetWorkArea(), window_.m_nMaxWidth, window_.m_nMaxHeight);
    if (window_.GetWindowRect() == target) {
      hold_tries_ = 0;
    } else if (hold_tries_++ < kMaxHoldTries) {
      window_.MoveWindow(target, true);
      // GTK asks for a size only when it differs from its last request; the manager's
      // answer to that request was another size, so ask the window system directly too.
      if (GdkWindow* gdk_window = gtk_widget_get_window(window_.widget())) {
        gdk_window_move_resize(gdk_window, target.left, target.top, target.width(), target.height());
      }
    }
  });
}

}  // namespace ylcs
