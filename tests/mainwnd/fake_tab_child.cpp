// Test helper that behaves like a login child of the main window, seen from outside: started as
// "<program> /newgm /<owner> /<tabs>", it sends its tab caption with a copy-data request, then
// shows a plug window (a plain colour of its own) and announces it with WM_GAMEFRAME_READY. It
// ends when told to close or when its owner is gone.
//
// Set-up through the folder named by FAKE_TAB_DIR: the file "caption" (if present when the child
// starts) holds the caption to send, else "tab-<pid>"; "colour" holds an RGB hex colour; while a
// file "hold" exists the child waits before it sends its caption (a login still open); the colour
// "none" makes a frame that does not show itself (a game frame whose page is not ready). Each child
// writes "<pid>.log" there: "owner <id>", "caption accepted|refused", "frame <id>", "mute <n>",
// "reload-hotkeys", "closed".

#include <gtk/gtk.h>
#include <gtk/gtkx.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/keys.h"
#include "platform/message_transport.h"
#include "rules/app/launch_mode.h"
#include "rules/app/program_messages.h"
#include "rules/app/settings_values.h"

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  std::string s = text.str();
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
  return s;
}

class Log {
 public:
  explicit Log(const std::string& path) : out_(path, std::ios::app) {}
  void Line(const std::string& text) { out_ << text << std::endl; }

 private:
  std::ofstream out_;
};

}  // namespace

int main(int argc, char** argv) {
  gdk_set_allowed_backends("x11");
  if (!gtk_init_check(&argc, &argv)) return 2;
  const std::vector<std::string> args(argv, argv + argc);
  const ylcs::Classification role = ylcs::ClassifyCommandLine(args, "/", "/nowhere");
  const ylcs::WindowId owner = role.owner_window;
  const char* dir_env = getenv("FAKE_TAB_DIR");
  const std::string dir = dir_env ? dir_env : "/tmp";
  Log log(dir + "/" + std::to_string(getpid()) + ".log");

  log.Line("owner " + std::to_string(owner));
  // Read the set-up before waiting: it belongs to the moment the login was started.
  std::string caption = ReadFile(dir + "/caption");
  const std::string colour_text = ReadFile(dir + "/colour");
  while (g_file_test((dir + "/hold").c_str(), G_FILE_TEST_EXISTS)) g_usleep(20UL * 1000UL);
  if (caption.empty()) caption = "tab-" + std::to_string(getpid());
  if (!ylcs::SendCopyData(owner, 0, caption)) {
    log.Line("caption refused");
    // What a cancelled login tells its owner.
    ylcs::PostWindowMessage(owner, ylcs::WM_SYSCOMMAND, ylcs::SC_CLOSE, ylcs::kSynthesizedMarker);
    return 0;
  }
  log.Line("caption accepted " + caption);

  GtkWidget* plug = gtk_plug_new(0);
  GtkWidget* area = gtk_drawing_area_new();
  gtk_container_add(GTK_CONTAINER(plug), area);
  GdkRGBA colour{0.2, 0.5, 0.2, 1.0};
  const bool paints = colour_text != "none";
  if (paints && !colour_text.empty()) gdk_rgba_parse(&colour, ("#" + colour_text).c_str());
  g_signal_connect(area, "draw", G_CALLBACK(+[](GtkWidget*, cairo_t* cr, gpointer data) -> gboolean {
                     if (data == nullptr) return TRUE;
                     gdk_cairo_set_source_rgba(cr, static_cast<GdkRGBA*>(data));
                     cairo_paint(cr);
                     return TRUE;
                   }),
                   paints ? &colour : nullptr);
  ylcs::MessageReceiver receiver(plug, [&](const ylcs::WindowMessage& m) {
    if (m.message == ylcs::WM_SET_MUTE) log.Line("mute " + std::to_string(m.wparam));
    if (m.message == ylcs::WM_RELOAD_HOTKEYS) log.Line("reload-hotkeys");
    if (m.message == ylcs::WM_SYSCOMMAND && m.wparam == ylcs::SC_CLOSE) {
      log.Line("closed");
      gtk_main_quit();
    }
  });
  // A shown tab has the keyboard; a game frame hands its owner the window-switch key. The stand-in
  // hands on every key pressed with Ctrl or Alt (the switch keys the tests use), as a frame does.
  g_signal_connect(
      plug, "key-press-event", G_CALLBACK(+[](GtkWidget*, GdkEventKey* event, gpointer data) -> gboolean {
        const ylcs::KeyStroke key = ylcs::KeyStrokeOf(event);
        if ((key.modifiers & (ylcs::kModCtrl | ylcs::kModAlt)) == 0) return FALSE;
        ylcs::PostWindowMessage(*static_cast<ylcs::WindowId*>(data),
                                (key.modifiers & ylcs::kModAlt) ? ylcs::WM_SYSKEYDOWN : ylcs::WM_KEYDOWN,
                                static_cast<std::uint32_t>(key.virtual_key), key.lparam);
        return TRUE;
      }),
      const_cast<ylcs::WindowId*>(&owner));
  // Like a game frame, a plug taken out of its socket ends the child.
  g_signal_connect(plug, "delete-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer data) -> gboolean {
                     static_cast<Log*>(data)->Line("released");
                     gtk_main_quit();
                     return TRUE;
                   }),
                   &log);
  if (paints) {
    gtk_widget_show_all(plug);
  } else {
    gtk_widget_realize(plug);
  }
  // Announced before it is logged: a test that reads the line knows the announcement is on its way.
  ylcs::PostWindowMessage(owner, ylcs::WM_GAMEFRAME_READY, receiver.id(), 0);
  log.Line("frame " + std::to_string(receiver.id()));
  ylcs::OwnerWatch watch(owner);
  g_timeout_add(
      800,
      +[](gpointer data) -> gboolean {
        if (!static_cast<ylcs::OwnerWatch*>(data)->IsAlive()) gtk_main_quit();
        return G_SOURCE_CONTINUE;
      },
      &watch);
  gtk_main();
  return 0;
}
