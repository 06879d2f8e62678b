#include "program/mainwnd/tab_frames.h"

#include <cstdint>
#include <cstring>

#include "platform/embedding.h"
#include "program/ui/dlg_ex.h"
#include "rules/mainwnd/main_window_layout.h"

namespace ylcs {

TabFrames::TabFrames(CDlgEx& window) : window_(window) {}

void TabFrames::AdoptTab(WindowId frame) { tabs_[frame] = Adopt(frame); }

void TabFrames::AdoptHall(WindowId frame) {
  halls_.push_back(Adopt(frame));
  Place(hall());
}

WidgetPtr TabFrames::Adopt(WindowId frame) {
  // Held by this object as well as by the window, so that it goes (and draws) no longer than this.
  WidgetPtr owned = SinkWidget(NewEmbeddingSocket());
  GtkWidget* socket = owned.get();
  g_signal_connect(socket, "draw", G_CALLBACK(SocketDrawCb), this);
  window_.AddChildWidget(socket, {0, 0, 1, 1});
  gtk_widget_realize(socket);
  PaintBehindFrame(socket);
  gtk_widget_show(socket);
  EmbedWindow(socket, frame);
  return owned;
}

void TabFrames::PaintBehindFrame(GtkWidget* socket) {
  // The X server clears the socket to this colour before anyone draws, so a frame that maps
  // without a picture of its own shows it: the middle of the skin, which the client area
  // stretches.
  const SkinImage& background = window_.m_bmpBackground;
  if (!background) return;
  CairoSurfacePtr pixel(cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1));
  {
    CairoPtr cr(cairo_create(pixel.get()));
    const int x = background.width() / 2;
    const int y = (window_.m_nCaptionHeight + background.height() - window_.m_nBorder) / 2;
    cairo_set_source_surface(cr.get(), background.surface(), -x, -y);
    cairo_paint(cr.get());
  }
  cairo_surface_flush(pixel.get());
  std::uint32_t argb = 0;
  std::memcpy(&argb, cairo_image_surface_get_data(pixel.get()), sizeof argb);
  SetEmbeddingBackground(socket, argb);
}

gboolean TabFrames::SocketDrawCb(GtkWidget* socket, cairo_t* cr, gpointer self) {
  // The window's skin under the socket's place, as if the socket were not there.
  GtkAllocation at;
  gtk_widget_get_allocation(socket, &at);
  cairo_save(cr);
  cairo_translate(cr, -at.x, -at.y);
  static_cast<TabFrames*>(self)->window_.CDlgEx::OnEraseBkgnd(cr);
  cairo_restore(cr);
  return FALSE;
}

void TabFrames::Place(GtkWidget* socket) {
  const Rect client = window_.GetClientRect();
  const ControlPlace place = FramePlace(client.width(), client.height());
  window_.MoveChildWidget(socket, {client.left + place.left, client.top + place.top,
                                   client.left + place.right, client.top + place.bottom});
  gtk_widget_show(socket);
}

void TabFrames::HideAll() {
  for (auto& [id, socket] : tabs_) gtk_widget_hide(socket.get());
  if (hall() != nullptr) gtk_widget_hide(hall());
}

void TabFrames::ShowTab(WindowId frame) {
  for (auto& [id, socket] : tabs_) {
    if (id != frame) gtk_widget_hide(socket.get());
  }
  if (const auto shown = tabs_.find(frame); shown != tabs_.end()) {
    Place(shown->second.get());
    FocusEmbeddedWindow(shown->second.get());
  }
  if (IsHallShown()) gtk_widget_hide(hall());
}

bool TabFrames::IsTabShown(WindowId frame) const {
  const auto f = tabs_.find(frame);
  return f != tabs_.end() && gtk_widget_get_visible(f->second.get());
}

bool TabFrames::IsHallShown() const { return hall() != nullptr && gtk_widget_get_visible(hall()); }

void TabFrames::CloseTab(WindowId frame) {
  // The frame's window goes back to the desktop before its socket goes.
  ReleaseEmbeddedWindow(frame);
  tabs_.erase(frame);
}

void TabFrames::ReleaseHall(WindowId frame) { ReleaseEmbeddedWindow(frame); }

void TabFrames::PlaceShown(WindowId current_tab) {
  if (IsHallShown()) {
    Place(hall());
  } else if (IsTabShown(current_tab)) {
    Place(tabs_.at(current_tab).get());
  }
}

}  // namespace ylcs
