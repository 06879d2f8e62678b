/*
 * Implements the skinned label on a GtkDrawingArea. Creation wires enter, leave, press and realize
 * signals to the label and selects mouse events according to SS_NOTIFY. A paint draws the picture
 * or the icon, then the wrapped text, stores the wrap in last_wrap_ and may schedule an idle
 * resize that reads it. Entering and leaving share m_bTracking, m_bHover and hover_timer_ with the
 * delayed hover repaint. A press turns into STN_CLICKED for the parent.
 */
#include "program/ui/static_ex.h"

#include <chrono>
#include <cstdlib>

#include "platform/idle_call.h"
#include "program/ui/pointer.h"

namespace ylcs {

namespace {
constexpr std::chrono::milliseconds kHoverTime{10};
constexpr GdkEventMask kMouseEvents =
    static_cast<GdkEventMask>(GDK_ENTER_NOTIFY_MASK | GDK_LEAVE_NOTIFY_MASK | GDK_BUTTON_PRESS_MASK);
}  // namespace

CStaticEx::~CStaticEx() { DetachWidget(); }

bool CStaticEx::CreateControl(const std::string& text, std::uint32_t style, const Rect& rect, CWnd* parent,
                              int id) {
  GtkWidget* area = gtk_drawing_area_new();
  CreateChild(area, parent, id, rect, style, text);
  g_signal_connect(area, "enter-notify-event", G_CALLBACK(EnterCb), this);
  g_signal_connect(area, "leave-notify-event", G_CALLBACK(LeaveCb), this);
  g_signal_connect(area, "button-press-event", G_CALLBACK(PressCb), this);
  // Once the widget is realized its GdkWindow exists, so the mouse mask is set again, this time on
  // the window itself.
  g_signal_connect(
      area, "realize",
      G_CALLBACK(+[](GtkWidget*, gpointer self) { static_cast<CStaticEx*>(self)->ApplyMouseStyle(); }), this);
  m_strText = text;
  ApplyMouseStyle();
  return true;
}

void CStaticEx::OnStyleChanged() { ApplyMouseStyle(); }

// Without SS_NOTIFY the label selects no mouse events, so they reach the window under it.
void CStaticEx::ApplyMouseStyle() {
  GtkWidget* w = widget();
  if (!w) return;
  const bool notify = (GetStyle() & SS_NOTIFY) != 0;
  GdkWindow* window = gtk_widget_get_window(w);
  // GTK allows gtk_widget_set_events only before realization. In that case the mask is given to
  // the widget, and its window will be made with it.
  if (!window) {
    gtk_widget_set_events(w, notify ? kMouseEvents : 0);
    return;
  }
  const auto events = static_cast<GdkEventMask>(gdk_window_get_events(window));
  // Other event bits already on the window are kept; only the enter, leave and press bits are
  // added or removed.
  gdk_window_set_events(window, notify ? static_cast<GdkEventMask>(events | kMouseEvents)
                                       : static_cast<GdkEventMask>(events & ~kMouseEvents));
}

bool CStaticEx::SetImage(const SkinImage& picture) {
  // An empty image is refused and the previous picture stays.
  if (!picture) return false;
  picture_ = picture;
  m_nImageWidth = picture.width();
  m_nImageHeight = picture.height();
  // Each SetImage puts the picture back on the left, so right placement has to be set after this
  // call.
  m_bImageRight = false;
  Invalidate();
  return true;
}

const TextLayout& CStaticEx::GetTextFont() {
  if (!font_) {
    // Zero sizes and a -1 weight mean "keep the base font's value". Only underline can be switched
    // on here, not off.
    FontSpec spec = HasFont() ? GetFont() : FontSpec{-16, 400, false, 0};  // the system font's height
    if (m_nFontHeight != 0) spec.height = m_nFontHeight;
    if (m_nFontWeight != -1) spec.weight = m_nFontWeight;
    if (m_nFontWidth != 0) spec.width = m_nFontWidth;
    if (m_bUnderline) spec.underline = true;
    font_ = std::make_unique<TextLayout>(spec);
  }
  return *font_;
}

void CStaticEx::OnPaint(cairo_t* cr) {
  const Rect client = GetClientRect();
  if (picture_ && m_nImageWidth > 0) {
    // The picture sits 3 px in from the chosen edge and is centred vertically. For example, a
    // client area of 100x24 and a 16x16 picture on the right give x = 81 and y = 4.
    const int x = m_bImageRight ? client.width() - m_nImageWidth - 3 : 3;
    const int y = (client.height() - m_nImageHeight) / 2;
    DrawSkinPiece(cr, picture_,
                  {{0, 0, m_nImageWidth, m_nImageHeight}, {x, y, x + m_nImageWidth, y + m_nImageHeight}});
  } else if (m_hIcon) {
    const int x = m_bImageRight ? client.width() - 16 - 3 : 3;
    const int y = (client.height() - 16) / 2;
    cairo_save(cr);
    cairo_translate(cr, x, y);
    // The icon is scaled to 16x16 whatever its own size, so a 32-pixel icon is drawn at half
    // scale.
    const double sx = 16.0 / gdk_pixbuf_get_width(m_hIcon.get());
    const double sy = 16.0 / gdk_pixbuf_get_height(m_hIcon.get());
    cairo_scale(cr, sx, sy);
    gdk_cairo_set_source_pixbuf(cr, m_hIcon.get(), 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
  }
  DrawWrappedText(cr);
}

void CStaticEx::DrawWrappedText(cairo_t* cr) {
  Rect r = GetClientRect();
  // The text loses the picture width plus 6 px, which is the 3 px margin on each side of the
  // picture.
  if (m_nImageWidth > 0) {
    if (m_bImageRight) {
      r.right -= m_nImageWidth + 6;
    } else {
      r.left += m_nImageWidth + 6;
    }
  }
  const std::uint32_t style = GetStyle();
  TextLayout::Format format;
  // SS_CENTER also centres vertically, while SS_RIGHT aligns horizontally only.
  if (style & SS_CENTER) {
    format.align = TextLayout::Align::Center;
    format.vcenter = true;
  } else if (style & SS_RIGHT) {
    format.align = TextLayout::Align::Right;
  }
  if (style & SS_ENDELLIPSIS) format.ellipsis = TextLayout::Ellipsis::End;
  // When both ellipsis styles are set, the middle ellipsis wins because it is assigned last.
  if (style & SS_PATHELLIPSIS) format.ellipsis = TextLayout::Ellipsis::Middle;
  if (style & SS_CENTERIMAGE) format.vcenter = true;

  SetSourceRgb(cr, m_bHoverColor && m_bHover ? m_clrHover : m_clrText);
  const TextLayout& font = GetTextFont();
  const Point probe = font.Measure(kWidthProbeText);
  const int line_height = probe.y;
  // The line height and an average character width come from measuring the probe text. For
  // example, a probe 80 px wide over 10 characters gives 8 px.
  const int char_width = probe.x / kWidthProbeChars;
  last_wrap_ = WrapText(m_strText, r.width(), line_height, char_width, m_nLineSpacing,
                        [&font](std::string_view line) { return font.LineWidth(line); });
  for (std::size_t i = 0; i < last_wrap_.lines.size(); ++i) {
    // Line tops step by the line height plus the spacing: with 16 and 3, lines start at 0, 19 and
    // 38.
    const int top = r.top + static_cast<int>(i) * (line_height + m_nLineSpacing);
    font.Draw(cr, last_wrap_.lines[i], {r.left, top, r.right, top + line_height}, format);
  }
  // The label grows downwards to hold every line, keeping its top-left corner (after this paint:
  // a widget is not resized while it draws).
  if (!last_wrap_.lines.empty() && GetWindowRect().height() < last_wrap_.needed_height && !grow_) {
    RunWhenIdle(grow_, [this] {
      const Rect w = GetWindowRect();
      MoveWindow({w.left, w.top, w.right, w.top + last_wrap_.needed_height}, true);
    });
  }
}

gboolean CStaticEx::EnterCb(GtkWidget* widget, GdkEventCrossing*, gpointer self) {
  auto* label = static_cast<CStaticEx*>(self);
  // The hand over a link (WM_SETCURSOR), as m_bLink says at this moment.
  if (GdkWindow* window = gtk_widget_get_window(widget)) {
    GObjectPtr<GdkCursor> hand;
    // The cursor is chosen on each entry, so a change of m_bLink shows from the next entry. An
    // empty cursor leaves the window with the inherited one.
    if (label->m_bLink) {
      hand =
          GObjectPtr<GdkCursor>::Adopt(gdk_cursor_new_from_name(gdk_window_get_display(window), "pointer"));
    }
    gdk_window_set_cursor(window, hand.get());
  }
  // m_bTracking keeps repeated enter events from restarting the hover delay.
  if (!label->m_bTracking) {
    label->m_bTracking = true;
    RunLater(label->hover_timer_, kHoverTime, [label] {
      // m_bHover is set whether or not m_bHoverColor is on. The colour change appears only when
      // m_bHoverColor is set.
      label->m_bHover = true;
      label->Invalidate();
    });
  }
  return FALSE;
}

gboolean CStaticEx::LeaveCb(GtkWidget*, GdkEventCrossing* event, gpointer self) {
  auto* label = static_cast<CStaticEx*>(self);
  // A crossing into an inferior window does not leave the label, so hover stays on.
  if (event->detail == GDK_NOTIFY_INFERIOR) return FALSE;
  label->m_bHover = false;
  label->m_bTracking = false;
  // Cancelling the pending hover timer means a quick enter and leave never marks the label as
  // hovered.
  label->hover_timer_.reset();
  label->Invalidate();
  return FALSE;
}

gboolean CStaticEx::PressCb(GtkWidget* widget, GdkEventButton* event, gpointer self) {
  auto* label = static_cast<CStaticEx*>(self);
  // Double and triple press events, and labels without SS_NOTIFY, are passed on with FALSE so the
  // event keeps propagating.
  if (event->type != GDK_BUTTON_PRESS || !(label->GetStyle() & SS_NOTIFY)) return FALSE;
  // Presses of every button are fed to the detector, before the left-button filter below.
  const bool second_of_double = label->double_clicks_.Press(PressOf(*event), DesktopDoubleClickRule(widget));
  if (event->button != 1) return FALSE;
  // The second press of a double-click is a double-click notification, which no owner handles:
  // a double-click on a link opens it once.
  if (second_of_double) return TRUE;
  if (label->GetParent()) {
    // SendMessage calls the parent's WindowProc directly, so the notification does not pass
    // PreTranslateMessage.
    label->GetParent()->SendMessage(WM_COMMAND,
                                    MakeWParam(static_cast<unsigned>(label->GetDlgCtrlID()), STN_CLICKED), 0);
  }
  return TRUE;
}

}  // namespace ylcs
