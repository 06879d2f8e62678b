// The road under a Wayland compositor (tests/with-sway.sh: sway headless with Xwayland): the
// launcher logs in on Xwayland against the stand-in service, then the player works in a native
// Wayland window (foot). X11 shows the launcher no key of that window, and sway serves no
// GlobalShortcuts portal: the boss key comes through the command a key binding of sway runs.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "launcher_desktop.h"
#include "round_trip.h"
// After the tests' headers: Xlib's macros (None) clash with GoogleTest's names.
#include <X11/Xlib.h>

namespace ylcs {
namespace {

using namespace ylcs::testing;

// Lets this process's user (root) in to an Xwayland that lets in only the clients of the user
// who runs the compositor: a child of ours becomes that user and adds us, as
// `xhost +si:localuser:root` does.
bool EnterXwaylandAsRoot() {
  if (Display* display = XOpenDisplay(nullptr)) {
    XCloseDisplay(display);
    return true;
  }
  const char* name = std::getenv("DISPLAY");
  if (getuid() != 0 || name == nullptr || name[0] != ':') return false;
  struct stat socket_file {};
  const std::string socket_path = std::string("/tmp/.X11-unix/X") + (name + 1);
  if (stat(socket_path.c_str(), &socket_file) != 0 || socket_file.st_uid == 0) return false;
  const pid_t child = fork();
  if (child == 0) {
    if (setgid(socket_file.st_gid) != 0 || setuid(socket_file.st_uid) != 0) _exit(1);
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) _exit(2);
    char type[] = "localuser";
    char value[] = "root";
    XServerInterpretedAddress address{static_cast<int>(sizeof type - 1), static_cast<int>(sizeof value - 1),
                                      type, value};
    XHostAddress host{FamilyServerInterpreted, static_cast<int>(sizeof address),
                      reinterpret_cast<char*>(&address)};
    XAddHost(display, &host);
    XSync(display, False);
    XCloseDisplay(display);
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return false;
  XCloseDisplay(display);
  return true;
}

// What `swaymsg` prints for its arguments.
std::string SwayMsg(const std::vector<std::string>& args) {
  std::vector<std::string> command{"/usr/bin/swaymsg"};
  command.insert(command.end(), args.begin(), args.end());
  FILE* out = nullptr;
  const pid_t pid = StartProcess(command, &out);
  std::string text;
  for (char buffer[4096]; out && fgets(buffer, sizeof buffer, out);) text += buffer;
  if (out) fclose(out);
  waitpid(pid, nullptr, 0);
  return text;
}

// Whether the window of the app id has sway's focus: in sway's tree, a window's "focused" comes
// before its "app_id", with no other node between them.
bool SwayFocuses(const std::string& app_id) {
  const std::string tree = SwayMsg({"-t", "get_tree"});
  const auto at = tree.find("\"app_id\": \"" + app_id + "\"");
  if (at == std::string::npos) return false;
  const auto focused = tree.rfind("\"focused\": ", at);
  return focused != std::string::npos && tree.compare(focused, 15, "\"focused\": true") == 0;
}

// Counts the windows mapped and unmapped on the display, on a connection of its own.
class MapWatch {
 public:
  MapWatch() : display_(XOpenDisplay(nullptr)) {
    if (display_) {
      XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
      XSync(display_, False);
    }
  }
  MapWatch(const MapWatch&) = delete;
  MapWatch& operator=(const MapWatch&) = delete;
  ~MapWatch() {
    if (display_) XCloseDisplay(display_);
  }
  int Changes() {
    if (!display_) return -1;
    XSync(display_, False);
    while (XPending(display_) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
      if (event.type == MapNotify || event.type == UnmapNotify) ++changes_;
    }
    return changes_;
  }

 private:
  Display* display_;
  int changes_ = 0;
};

// The windows of a process on the display that xdotool reports visible.
std::vector<unsigned long> VisibleWindowsOf(pid_t pid) {
  std::vector<unsigned long> ids;
  std::istringstream lines(
      RunForOutput({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(pid), ""}));
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && WindowPid(std::stoul(line)) == pid) ids.push_back(std::stoul(line));
  }
  return ids;
}

class SwayRoad : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!g_getenv("SWAYSOCK") || !g_getenv("WAYLAND_DISPLAY")) GTEST_SKIP() << "not under sway";
    ASSERT_TRUE(EnterXwaylandAsRoot()) << "Xwayland lets this user in to no display";
    gdk_set_allowed_backends("x11");
    if (!gtk_init_check(nullptr, nullptr)) GTEST_SKIP() << "no display";
  }
  void TearDown() override {
    if (foot_ > 0) KillProcess(foot_);
  }

  // The login page on Xwayland: sway floats it over its background, both at the same place and
  // size; the page is the later window of the login's process (window ids of a client grow).
  static unsigned long LoginPage() {
    unsigned long page = 0;
    WaitFor(
        [&] {
          int windows = 0;
          for (unsigned long id : VisibleWindowsNamed(kRoadTitle)) {
            const Geometry g = GeometryOf(id);
            if (g.width != 888 || g.height != 518) continue;
            ++windows;
            page = std::max(page, id);
          }
          return windows == 2;
        },
        30s);
    return page;
  }

  // Runs the launcher's command and waits for its end: its exit status, -1 when it did not end.
  int Command(const std::string& argument) {
    const pid_t pid = StartProcess({home_.program(), argument});
    int status = 0;
    const bool ended = WaitFor([&] { return waitpid(pid, &status, WNOHANG) == pid; }, 10s);
    if (!ended) {
      KillProcess(pid);
      return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  static bool FocusFoot() {
    SwayMsg({"[app_id=\"foot\"] focus"});
    return WaitFor([] { return SwayFocuses("foot"); }, 5s);
  }

  LauncherHome home_;
  pid_t foot_ = -1;
};

// With foot focused, `ylcskelvo /bosskey` hides the main window and a second one restores it;
// F10 typed into foot reaches the launcher not at all: nothing changes, no window flashes.
TEST_F(SwayRoad, BossKeyCommandHidesAndRestoresWhileANativeWindowHasTheFocus) {
  ASSERT_TRUE(home_.service_up());
  // No session bus, as sway serves no portal anyway: the launcher keeps to what X11 shows it.
  g_setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + home_.path() + "/no-bus").c_str(), TRUE);
  const pid_t launcher = home_.Start();
  const unsigned long page = LoginPage();
  ASSERT_NE(page, 0u) << "no login page";
  TypeLogin(page, "alice");  // once the page is loaded and painted
  const bool loaded = WaitFor([&] { return home_.GameLoads() > 0; }, 30s);
  if (!loaded) SaveScreenshot("sway-road-login");
  ASSERT_TRUE(loaded) << "the game did not load";
  const WindowId main = FindMainWindow(30s);
  ASSERT_NE(main, 0u) << "no main window";
  // The notice comes up a few seconds after the first tab: before the player turns to foot, so
  // that no window of the launcher maps later on its own.
  ASSERT_TRUE(WaitFor(
      [&] {
        for (unsigned long id : VisibleWindowsOf(launcher)) {
          if (id != main && GeometryOf(id).width < 400) return true;
        }
        return false;
      },
      20s))
      << "no notice";
  ASSERT_TRUE(RoundTripAfterDeferredCalls(main)) << "the main window does not answer";

  foot_ = StartProcess({"/usr/bin/foot"});
  ASSERT_TRUE(WaitFor(
      [] {
        return SwayMsg({"-t", "get_tree"}).find("\"app_id\": \"foot\"") != std::string::npos;
      },
      10s))
      << "foot did not show";
  ASSERT_TRUE(FocusFoot()) << "foot does not have the focus";

  EXPECT_EQ(Command("/bosskey"), 0);
  EXPECT_TRUE(WaitFor([&] { return !IsMapped(main); }, 5s)) << "not hidden";
  EXPECT_TRUE(SwayFocuses("foot"));
  EXPECT_EQ(Command("/bosskey"), 0);
  EXPECT_TRUE(WaitFor([&] { return IsMapped(main); }, 5s)) << "not restored";
  if (HasFailure()) SaveScreenshot("sway-road-boss-key");

  // The restored window takes sway's focus as it maps; the player clicks back into foot and
  // stays there.
  ASSERT_TRUE(WaitFor(
      [&] {
        FocusFoot();
        // Whatever the launcher asks of the compositor on its own, it has asked by now.
        return RoundTripAfterDeferredCalls(main) && SwayFocuses("foot");
      },
      20s))
      << "foot does not keep the focus";
  MapWatch watch;
  for (int i = 0; i < 2; ++i) {
    const pid_t wtype = StartProcess({"/usr/bin/wtype", "-k", "F10"});
    EXPECT_TRUE(EndsWithin(wtype, 5s));
    EXPECT_TRUE(RoundTripAfterDeferredCalls(main)) << "the main window does not answer";
  }
  EXPECT_TRUE(IsMapped(main)) << "F10 in foot hid the launcher";
  EXPECT_EQ(watch.Changes(), 0) << "a window was mapped or unmapped on F10 in foot";
  EXPECT_TRUE(SwayFocuses("foot"));
  KillProcess(launcher);
}

}  // namespace
}  // namespace ylcs
