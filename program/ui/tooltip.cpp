/*
 * Implements the tooltip as a small state machine over delay_, auto_hide_ and spent_. PointerRests
 * arms the delay, Show places the popup and arms the auto-hide, and Hide or Dismiss reset them.
 * The popup window is made on the first Show and reused after that.
 */
#include "program/ui/tooltip.h"

#include <chrono>

#include "platform/idle_call.h"
#include "platform/text_drawing.h"

namespace ylcs {

namespace {

constexpr int kPaddingX = 7;
constexpr int kPaddingY = 4;
const FontSpec kTipFont{-12, 400, false, 0};

}  // namespace

void CToolTip::SetText(const std::string& text) {
  text_ = text;
  // A visible tip is shown again so that its size and position follow the new text.
  if (IsShown()) Show();
}

bool CToolTip::IsShown() const { return popup_ && gtk_widget_get_visible(popup_.get()); }

void CToolTip::PointerRests() {
  // An empty text never arms the delay.
  if (IsShown() || delay_ || spent_ || text_.empty()) return;
  RunLater(delay_, std::chrono::milliseconds(delay_ms_), [this] { Show(); });
}

void CToolTip::Hide() {
  delay_.reset();
  auto_hide_.reset();
  // Hide clears spent_. Dismiss relies on this order, setting spent_ only after Hide has run.
  spent_ = false;
  if (popup_) gtk_widget_hide(popup_.get());
}

void CToolTip::Dismiss() {
  Hide();
  spent_ = true;
}

void CToolTip::Show() {
  if (!popup_) {
    popup_ = SinkWidget(gtk_window_new(GTK_WINDOW_POPUP));
    gtk_window_set_type_hint(GTK_WINDOW(popup_.get()), GDK_WINDOW_TYPE_HINT_TOOLTIP);
    gtk_widget_set_app_paintable(popup_.get(), TRUE);
    g_signal_connect(popup_.get(), "draw", G_CALLBACK(DrawCb), this);
  }
  const TextLayout layout(kTipFont);
  const Point size = layout.Measure(text_);
  // The popup is the text size plus the padding on each side: text of 100x15 gives 114x23.
  const int w = size.x + 2 * kPaddingX;
  const int h = size.y + 2 * kPaddingY;
  GdkDisplay* display = gdk_display_get_default();
  int x = 0, y = 0;
  gdk_device_get_position(gdk_seat_get_pointer(gdk_display_get_default_seat(display)), nullptr, &x, &y);
  gtk_window_resize(GTK_WINDOW(popup_.get()), w, h);
  gtk_widget_set_size_request(popup_.get(), w, h);
  // The tip appears 20 px below the pointer's current screen position, taken at show time.
  gtk_window_move(GTK_WINDOW(popup_.get()), x, y + 20);
  gtk_widget_show(popup_.get());
  gtk_widget_queue_draw(popup_.get());
  // Shown for ten times the delay, as the automatic delay times of tooltips go.
  RunLater(auto_hide_, std::chrono::milliseconds(delay_ms_ * 10), [this] {
    // Marking the tip as spent keeps PointerRests from showing it again until Hide runs.
    spent_ = true;
    if (popup_) gtk_widget_hide(popup_.get());
  });
}

gboolean CToolTip::DrawCb(GtkWidget* widget, cairo_t* cr, gpointer self) {
  const auto* tip = static_cast<CToolTip*>(self);
  const int w = gtk_widget_get_allocated_width(widget);
  const int h = gtk_widget_get_allocated_height(widget);
  SetSourceRgb(cr, {0xF4, 0xF8, 0xFC});
  cairo_paint(cr);
  SetSourceRgb(cr, {0x5F, 0x8F, 0xC6});
  cairo_set_line_width(cr, 1);
  // The half-pixel offset puts the 1 px border on pixel centres, so the line covers whole pixels.
  cairo_rectangle(cr, 0.5, 0.5, w - 1, h - 1);
  cairo_stroke(cr);
  SetSourceRgb(cr, {0x1E, 0x27, 0x2E});
  const TextLayout layout(kTipFont);
  layout.Draw(cr, tip->text_, {0, 0, w, h}, {TextLayout::Align::Center, true, TextLayout::Ellipsis::None});
  return TRUE;
}

}  // namespace ylcs
