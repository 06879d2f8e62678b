#include "platform/embedding.h"

#include <gdk/gdkx.h>
#include <gtk/gtkx.h>

namespace ylcs {

GtkWidget* NewEmbeddingSocket() {
  GtkWidget* socket = gtk_socket_new();
  g_signal_connect(socket, "plug-removed", G_CALLBACK(+[](GtkSocket*, gpointer) -> gboolean { return TRUE; }),
                   nullptr);
  gtk_widget_set_size_request(socket, 1, 1);
  return socket;
}

void EmbedWindow(GtkWidget* socket, WindowId window) {
  if (!gtk_widget_get_realized(socket)) gtk_widget_realize(socket);
  gtk_socket_add_id(GTK_SOCKET(socket), window);
}

bool HoldsEmbeddedWindow(GtkWidget* widget) {
  return widget != nullptr && GTK_IS_SOCKET(widget) &&
         gtk_socket_get_plug_window(GTK_SOCKET(widget)) != nullptr;
}

void FocusEmbeddedWindow(GtkWidget* socket) {
  if (!HoldsEmbeddedWindow(socket) || gtk_widget_is_focus(socket)) return;
  // A socket cannot take the focus itself, and moving the focus into it (gtk_widget_child_focus)
  // tells the window it holds to focus its first control, which a web page refuses, leaving it
  // with none. So the socket takes the focus as it does when the window inside asks for it: it
  // then tells that window it has the focus, and the window keeps its own focused control.
  gtk_widget_set_can_focus(socket, TRUE);
  gtk_widget_grab_focus(socket);
  gtk_widget_set_can_focus(socket, FALSE);
}

void ReleaseEmbeddedWindow(WindowId window) {
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr || !GDK_IS_X11_DISPLAY(display)) return;
  Display* x = GDK_DISPLAY_XDISPLAY(display);
  gdk_x11_display_error_trap_push(display);
  XUnmapWindow(x, window);
  XReparentWindow(x, window, DefaultRootWindow(x), 0, 0);
  XSync(x, False);
  gdk_x11_display_error_trap_pop_ignored(display);
}

GtkWidget* NewEmbeddedWindow() { return gtk_plug_new(0); }

void SetEmbeddingBackground(GtkWidget* socket, std::uint32_t rgb) {
  GdkWindow* window = gtk_widget_get_window(socket);
  if (window == nullptr || !GDK_IS_X11_WINDOW(window)) return;
  XSetWindowBackground(GDK_WINDOW_XDISPLAY(window), GDK_WINDOW_XID(window), rgb & 0xFFFFFFu);
}

}  // namespace ylcs
