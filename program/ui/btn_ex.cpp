/*
 * Implements a skinned push button on a GtkDrawingArea whose crossing, motion and button signals
 * keep hover, held and selected flags; OnPaint feeds those flags through ChooseButtonFrame and
 * draws that frame of the strip, stretched to the button, with the text over it. Hover is set by a
 * 10 ms idle call after entry and cleared on leave, the tooltip is told about entry and resting
 * and is hidden or dismissed on leave and press, and a left-button release inside the button after
 * a press on it sends BN_CLICKED to the parent.
 */
#include "program/ui/btn_ex.h"

#include <chrono>

#include "platform/idle_call.h"
#include "program/ui/pointer.h"

namespace ylcs {

namespace {
constexpr std::chrono::milliseconds kHoverTime{10};
}

CBtnEx::~CBtnEx() { DetachWidget(); }

bool CBtnEx::CreateControl(const std::string& text, std::uint32_t style, const Rect& rect, CWnd* parent,
                           int id) {
  GtkWidget* area = gtk_drawing_area_new();
  gtk_widget_add_events(area, GDK_ENTER_NOTIFY_MASK | GDK_LEAVE_NOTIFY_MASK | GDK_POINTER_MOTION_MASK |
                                  GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK);
  CreateChild(area, parent, id, rect, style, text);
  g_signal_connect(area, "enter-notify-event", G_CALLBACK(EnterCb), this);
  g_signal_connect(area, "leave-notify-event", G_CALLBACK(LeaveCb), this);
  g_signal_connect(area, "motion-notify-event", G_CALLBACK(MotionCb), this);
  g_signal_connect(area, "button-press-event", G_CALLBACK(PressCb), this);
  g_signal_connect(area, "button-release-event", G_CALLBACK(ReleaseCb), this);
  // What subclassing did: the text of the moment is the text drawn, the rectangle the size.
  m_strText = text;
  m_rcWindow = rect;
  return true;
}

bool CBtnEx::SetImage(const SkinImage& strip, bool resize) {
  strip_ = strip;
  // One frame is the strip's width divided by the frame count: with four frames a 240-pixel-wide
  // strip gives a 60-pixel button.
  if (resize && strip_) SetWindowSize(strip_.width() / kButtonFrames, strip_.height());
  // Painting and hit testing read m_rcWindow, so it is refreshed from the real window rectangle
  // after any resize.
  m_rcWindow = GetWindowRect();
  Invalidate();
  return true;
}

void CBtnEx::SetTooltip(const std::string& text) {
  m_strTooltip = text;
  m_bTooltip = true;
  // The tooltip is made once, on first use; the text is pushed to it at once only while it is
  // shown, otherwise EnterCb supplies it on the next entry.
  if (!tooltip_) tooltip_ = std::make_unique<CToolTip>(660);
  if (tooltip_->IsShown()) tooltip_->SetText(text);
}

// Disabled comes from the window state, not from a flag of the button, so EnableWindow alone
// changes the look.
ButtonState CBtnEx::State() const { return {!IsWindowEnabled(), selected_, m_bPressed, m_bHover}; }

ButtonFrame CBtnEx::CurrentFrame() const {
  ButtonState state = State();
  return ChooseButtonFrame(state);
}

void CBtnEx::OnPaint(cairo_t* cr) {
  ButtonState state = State();
  const ButtonFrame frame = ChooseButtonFrame(state);
  m_bPressed = state.pressed;
  const int w = m_rcWindow.width();
  const int h = m_rcWindow.height();
  if (strip_) {
    const int fw = strip_.width() / kButtonFrames;
    const int index = static_cast<int>(frame);
    // Frame i takes columns i*fw to (i+1)*fw of the strip: with fw = 60, frame 2 takes columns 120
    // to 180, scaled to the whole button.
    DrawSkinPiece(cr, strip_, {{index * fw, 0, (index + 1) * fw, strip_.height()}, {0, 0, w, h}});
  }
  if (!m_strText.empty()) {
    const TextLayout layout(HasFont() ? GetFont() : DefaultGuiFont());
    SetSourceRgb(cr, frame == ButtonFrame::Disabled ? kGrayText : m_clrText);
    layout.Draw(cr, m_strText, {0, 0, w, h}, {TextLayout::Align::Center, true, TextLayout::Ellipsis::None});
  }
}

bool CBtnEx::Inside(double x, double y) const {
  // The range is half-open, so a point exactly at the width or height lies outside.
  return x >= 0 && y >= 0 && x < m_rcWindow.width() && y < m_rcWindow.height();
}

void CBtnEx::TrackMouse() {
  // Only one hover call is scheduled per entry; LeaveCb clears m_bTracking and cancels
  // hover_timer_, so leaving within 10 ms never shows the hover look.
  if (m_bTracking) return;
  m_bTracking = true;
  RunLater(hover_timer_, kHoverTime, [this] {
    m_bHover = true;
    Invalidate();
    if (m_bTooltip && tooltip_) tooltip_->SetText(m_strTooltip);
  });
}

gboolean CBtnEx::EnterCb(GtkWidget*, GdkEventCrossing*, gpointer self) {
  auto* button = static_cast<CBtnEx*>(self);
  button->TrackMouse();
  if (button->tooltip_ && !button->held_) {
    button->tooltip_->SetText(button->m_strTooltip);
    button->tooltip_->PointerRests();
  }
  return FALSE;
}

gboolean CBtnEx::LeaveCb(GtkWidget*, GdkEventCrossing* event, gpointer self) {
  auto* button = static_cast<CBtnEx*>(self);
  // Leaving for a child window is not leaving the button, so the hover and held looks stay.
  if (event->detail == GDK_NOTIFY_INFERIOR) return FALSE;
  button->m_bHover = false;
  button->m_bTracking = false;
  button->hover_timer_.reset();
  if (button->tooltip_) button->tooltip_->Hide();
  // held_ stays set after a leave, so coming back while the button is still down reselects the
  // button in MotionCb, and the release can still click.
  if (button->held_) button->selected_ = false;
  button->Invalidate();
  return FALSE;
}

gboolean CBtnEx::MotionCb(GtkWidget*, GdkEventMotion* event, gpointer self) {
  auto* button = static_cast<CBtnEx*>(self);
  if (button->held_) {
    const bool inside = button->Inside(event->x, event->y);
    if (inside != button->selected_) {
      button->selected_ = inside;
      button->Invalidate();
    }
  } else {
    button->TrackMouse();
    if (button->tooltip_) button->tooltip_->PointerRests();
  }
  return TRUE;
}

gboolean CBtnEx::PressCb(GtkWidget* widget, GdkEventButton* event, gpointer self) {
  auto* button = static_cast<CBtnEx*>(self);
  // GTK's own double- and triple-press reports follow presses already seen here.
  if (event->type != GDK_BUTTON_PRESS) return TRUE;
  // Every press of any mouse button goes to the detector before the filters below, so its count of
  // presses stays right.
  const bool second_of_double = button->double_clicks_.Press(PressOf(*event), DesktopDoubleClickRule(widget));
  if (button->tooltip_) button->tooltip_->Dismiss();
  // Only the left button presses the button; other buttons just dismiss the tooltip.
  if (event->button != 1) return TRUE;
  // The second press of a double-click neither presses nor clicks the button (a double-click
  // on an owner-drawn button is no second click).
  if (second_of_double) return TRUE;
  button->held_ = true;
  button->selected_ = true;
  button->Invalidate();
  return TRUE;
}

gboolean CBtnEx::ReleaseCb(GtkWidget*, GdkEventButton* event, gpointer self) {
  auto* button = static_cast<CBtnEx*>(self);
  if (event->button != 1) return TRUE;
  // A click needs three things: the press began on this button, the release lies inside it, and
  // the button is still enabled; releasing outside cancels.
  const bool click = button->held_ && button->Inside(event->x, event->y) && button->IsWindowEnabled();
  button->m_bPressed = false;
  button->held_ = false;
  button->selected_ = false;
  button->Invalidate();
  // All flags are cleared and a redraw requested before the parent hears of the click.
  if (click && button->GetParent()) {
    button->GetParent()->SendMessage(
        WM_COMMAND, MakeWParam(static_cast<unsigned>(button->GetDlgCtrlID()), BN_CLICKED), 0);
  }
  return TRUE;
}

}  // namespace ylcs
