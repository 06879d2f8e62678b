// Test helper: a stand-in for a main window of a running copy of the program. It shows a window
// (marked as a main window unless started with "unmarked"; started with "hidden" it hides the
// window again once shown, as the boss key does), prints "READY <window id>", and on each
// WM_HOTKEYS_CHANGED reads the three shortcuts again as the main window does and prints
// "CHANGED <boss> <switch> <sound>" in their stored form.

#include <gtk/gtk.h>

#include <cstdio>
#include <string>

#include "platform/main_windows.h"
#include "platform/message_transport.h"
#include "program/app/settings.h"
#include "rules/app/program_messages.h"

int main(int argc, char** argv) {
  gdk_set_allowed_backends("x11");
  if (!gtk_init_check(&argc, &argv)) return 2;
  const std::string mode = argc > 1 ? argv[1] : "";
  const bool marked = mode != "unmarked";
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "kelvo - 云岭传说");
  gtk_window_set_default_size(GTK_WINDOW(window), 200, 120);
  if (marked) ylcs::MarkAsMainWindow(window);
  gtk_widget_show(window);
  if (mode == "hidden") {
    // Shown first (the map notification comes once a window manager has framed it), then
    // withdrawn.
    bool shown = false;
    g_signal_connect(window, "map-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer flag) {
                       *static_cast<bool*>(flag) = true;
                       return FALSE;
                     }),
                     &shown);
    while (!shown) gtk_main_iteration();
    gtk_widget_hide(window);
  }
  ylcs::MessageReceiver receiver(window, [](const ylcs::WindowMessage& m) {
    if (m.message != ylcs::WM_HOTKEYS_CHANGED) return;
    std::printf("CHANGED %s %s %s\n", ylcs::FormatHotKeyValue(ylcs::ReadBossKey()).c_str(),
                ylcs::FormatHotKeyValue(ylcs::ReadWindowSwitchKey()).c_str(),
                ylcs::FormatHotKeyValue(ylcs::ReadSoundKey()).c_str());
    std::fflush(stdout);
  });
  std::printf("READY %u\n", receiver.id());
  std::fflush(stdout);
  gtk_main();
  return 0;
}
