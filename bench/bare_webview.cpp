// The yardstick of the login benchmark: a bare WebKitGTK window (a GtkWindow and a WebKitWebView,
// drawn in software like the launcher's) that loads one address, and, when given a second one,
// goes on to it in the same view once the first has loaded, as a browser does after a login.
// Prints on stdout "navigate <ms>" (the system's monotonic clock) as it starts the second address.
// Usage: bare_webview <url> [next-url]

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>

namespace {

const char* g_next = nullptr;  // the second address, until it is started (a one-shot tool)

void OnLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer) {
  if (event != WEBKIT_LOAD_FINISHED || g_next == nullptr) return;
  std::printf("navigate %.1f\n", static_cast<double>(g_get_monotonic_time()) / 1000.0);
  std::fflush(stdout);
  webkit_web_view_load_uri(view, g_next);
  g_next = nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  gdk_set_allowed_backends("x11");
  if (argc < 2 || !gtk_init_check(&argc, &argv)) return 2;
  if (argc > 2) g_next = argv[2];
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1024, 700);
  GtkWidget* view = webkit_web_view_new();
  webkit_settings_set_hardware_acceleration_policy(webkit_web_view_get_settings(WEBKIT_WEB_VIEW(view)),
                                                   WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  g_signal_connect(view, "load-changed", G_CALLBACK(OnLoadChanged), nullptr);
  gtk_container_add(GTK_CONTAINER(window), view);
  gtk_widget_show_all(window);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), argv[1]);
  gtk_main();
  return 0;
}
