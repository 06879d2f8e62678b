// The boss key on a GNOME Wayland session, end to end: mutter as a headless compositor with
// Xwayland (tests/with-mutter-wayland.sh), the launcher an X11 client of Xwayland, and the key
// pressed and released on the session's own keyboard through mutter's remote-desktop interface.
// Xwayland hears the keyboard only while one of its windows has it: once the main window hides,
// the release of the key that hid it goes elsewhere, and the launcher must not take the missing
// release for a key held down.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include <gio/gio.h>

#include "launcher_desktop.h"
#include "platform/handles.h"
#include "road_driver.h"
#include "window_manager_round_trip.h"

namespace ylcs {
namespace {

using namespace ylcs::testing;

constexpr const char* kRemoteDesktop = "org.gnome.Mutter.RemoteDesktop";
constexpr unsigned kF10 = 0xffc7;  // keysyms
constexpr unsigned kShift = 0xffe1;

// A remote-desktop session of mutter's: keys pressed and released as by the session's keyboard.
// Mutter ends the session when this connection closes.
class RemoteKeyboard {
 public:
  RemoteKeyboard() {
    GError* error = nullptr;
    bus_ = GObjectPtr<GDBusConnection>::Adopt(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error));
    if (!bus_) {
      error_ = error ? error->message : "no session bus";
      if (error) g_error_free(error);
      return;
    }
    GVariant* created = Call("/org/gnome/Mutter/RemoteDesktop", kRemoteDesktop, "CreateSession", nullptr,
                             G_VARIANT_TYPE("(o)"));
    if (created == nullptr) return;
    const gchar* path = nullptr;
    g_variant_get(created, "(&o)", &path);
    session_ = path;
    g_variant_unref(created);
    if (GVariant* started =
            Call(session_, "org.gnome.Mutter.RemoteDesktop.Session", "Start", nullptr, nullptr)) {
      g_variant_unref(started);
      started_ = true;
    }
  }
  ~RemoteKeyboard() {
    if (started_) {
      if (GVariant* stopped =
              Call(session_, "org.gnome.Mutter.RemoteDesktop.Session", "Stop", nullptr, nullptr))
        g_variant_unref(stopped);
    }
  }
  RemoteKeyboard(const RemoteKeyboard&) = delete;
  RemoteKeyboard& operator=(const RemoteKeyboard&) = delete;

  bool started() const { return started_; }
  const std::string& error() const { return error_; }

  bool Key(unsigned keysym, bool down) {
    GVariant* answer = Call(session_, "org.gnome.Mutter.RemoteDesktop.Session", "NotifyKeyboardKeysym",
                            g_variant_new("(ub)", keysym, down ? TRUE : FALSE), nullptr);
    if (answer) g_variant_unref(answer);
    return answer != nullptr;
  }

 private:
  GVariant* Call(const std::string& path, const char* interface, const char* method, GVariant* arguments,
                 const GVariantType* reply) {
    GError* error = nullptr;
    GVariant* answer =
        g_dbus_connection_call_sync(bus_.get(), kRemoteDesktop, path.c_str(), interface, method, arguments,
                                    reply, G_DBUS_CALL_FLAGS_NONE, 10000, nullptr, &error);
    if (error) {
      error_ = error->message;
      g_error_free(error);
    }
    return answer;
  }

  GObjectPtr<GDBusConnection> bus_;
  std::string session_;
  bool started_ = false;
  std::string error_;
};

// Counts the times a window is mapped and unmapped, from the X server's notifications.
class MapCounter {
 public:
  explicit MapCounter(unsigned long window) : window_(window) {
    const XErrorTrap trap;
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(XDisplay(), window, &attributes))
      XSelectInput(XDisplay(), window, attributes.your_event_mask | StructureNotifyMask);
    XSync(XDisplay(), False);  // selected before the key that follows is pressed
    gdk_window_add_filter(nullptr, Filter, this);
  }
  ~MapCounter() { gdk_window_remove_filter(nullptr, Filter, this); }
  MapCounter(const MapCounter&) = delete;
  MapCounter& operator=(const MapCounter&) = delete;

  int maps() const { return maps_; }
  int unmaps() const { return unmaps_; }

 private:
  static GdkFilterReturn Filter(GdkXEvent* xevent, GdkEvent*, gpointer self) {
    auto* counter = static_cast<MapCounter*>(self);
    const auto* event = static_cast<const XEvent*>(xevent);
    if (event->type == MapNotify && event->xmap.window == counter->window_) ++counter->maps_;
    if (event->type == UnmapNotify && event->xunmap.window == counter->window_) ++counter->unmaps_;
    return GDK_FILTER_CONTINUE;
  }

  unsigned long window_;
  int maps_ = 0;
  int unmaps_ = 0;
};

// Whether Xwayland holds the left Shift key down, as its key state says.
bool ShiftHeld() {
  char keys[32] = {};
  XQueryKeymap(XDisplay(), keys);
  const KeyCode shift = XKeysymToKeycode(XDisplay(), kShift);
  return shift != 0 && (keys[shift / 8] & (1 << (shift % 8))) != 0;
}

unsigned long ActiveWindow() {
  return ReadWindowProperty(DefaultRootWindow(XDisplay()), "_NET_ACTIVE_WINDOW", XA_WINDOW).value;
}

// One press of the boss key on the session's keyboard hides the main window once, and it stays
// hidden: the release that went elsewhere repeats nothing.
TEST(BossKeyOnWayland, OneF10HidesTheMainWindowOnceWithoutFlashing) {
  gdk_set_allowed_backends("x11");
  if (!gtk_init_check(nullptr, nullptr)) GTEST_SKIP() << "no display";
  LauncherHome launcher;
  ASSERT_TRUE(launcher.service_up());
  std::ofstream(launcher.folder() + "Statistic.ini") << "[YlcsKelvo]\nShortKey=0,121\n";
  const pid_t main_process = launcher.Start();
  launcher.LogIn("alice");
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  const unsigned long main = launcher.main_window();
  ASSERT_TRUE(WaitFor([&] { return ActiveWindow() == main; }, 10s))
      << "the main window did not get the keyboard";
  ASSERT_TRUE(WindowManagerRoundTrip()) << "the window manager does not answer";

  RemoteKeyboard keyboard;
  ASSERT_TRUE(keyboard.started()) << "no remote-desktop session: " << keyboard.error();
  // The session's keyboard comes into being with its first key, which is lost while Xwayland
  // takes the new keyboard's key map: Shift goes first, until Xwayland shows it held.
  ASSERT_TRUE(WaitFor(
      [&] {
        if (!keyboard.Key(kShift, true)) return false;
        const bool held = WaitFor([] { return ShiftHeld(); }, 1s);
        keyboard.Key(kShift, false);
        return held;
      },
      20s))
      << "the session's keyboard never reached Xwayland: " << keyboard.error();
  ASSERT_TRUE(WaitFor([] { return !ShiftHeld(); }, 5s)) << "Shift stayed held";
  MapCounter counter(main);
  ASSERT_TRUE(keyboard.Key(kF10, true)) << keyboard.error();
  ASSERT_TRUE(keyboard.Key(kF10, false)) << keyboard.error();
  EXPECT_TRUE(WaitFor([&] { return !IsMapped(main); }, 5s)) << "F10 did not hide the main window";
  // Several repeat intervals of the keyboard (XKB's default delay is 660 ms, its rate 25 a second).
  SpinFor(3s);
  EXPECT_EQ(counter.unmaps(), 1) << "the main window flashed";
  EXPECT_EQ(counter.maps(), 0) << "the main window flashed";
  EXPECT_FALSE(IsMapped(main));
  KillProcess(main_process);
}

}  // namespace
}  // namespace ylcs
