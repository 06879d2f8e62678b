#pragma once
// The launcher on a desktop of its own, driven as a player drives it: a copy of the program in a
// test home, started against the stand-in service and logged in by typing into the login page;
// the pop-up menus it shows (override-redirect windows) and the icons an X11 tray host holds.
// Needs gtk_init first.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "desktop_driver.h"
#include "platform/x11_properties.h"
#include "pop_up_menus.h"
#include "process_driver.h"
#include "road_driver.h"
#include "stand_in_service.h"
#include "temp_home.h"

namespace ylcs::testing {

inline constexpr const char* kLauncherTitle = kRoadTitle;

inline bool HasProperty(Window window, const char* name) {
  const XErrorTrap trap;
  return HasXProperty(XDisplay(), window, name);
}

// The windows below `window` that carry _XEMBED_INFO: the icons a tray host holds.
inline void CollectEmbedded(Window window, std::vector<Window>* found) {
  const XErrorTrap trap;
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(XDisplay(), window, &root, &parent, &children, &count)) return;
  for (unsigned i = 0; i < count; ++i) {
    if (HasProperty(children[i], "_XEMBED_INFO")) {
      found->push_back(children[i]);
    } else {
      CollectEmbedded(children[i], found);
    }
  }
  if (children) XFree(children);
}

// The XEmbed tray host trayer as a panel at the bottom right of the screen.
inline pid_t StartTrayer() {
  return StartProcess({"/usr/bin/trayer", "--edge", "bottom", "--align", "right", "--widthtype", "pixel",
                       "--width", "96", "--height", "32", "--SetDockType", "true", "--SetPartialStrut",
                       "true", "--transparent", "false"});
}

// trayer's window once it shows, else 0.
inline Window TrayWindow() {
  for (unsigned long id : VisibleWindowsNamed("panel")) return id;
  return 0;
}

// The icons shown in trayer's window.
inline std::vector<Window> TrayIcons() {
  std::vector<Window> icons;
  const Window tray = TrayWindow();
  if (tray != 0) CollectEmbedded(tray, &icons);
  std::erase_if(icons, [](Window w) { return !IsMapped(w); });
  return icons;
}

struct Box {
  int x = 0, y = 0, width = 0, height = 0;
};
inline Box BoxOf(Window window) {
  const XErrorTrap trap;
  XWindowAttributes a{};
  Window child = 0;
  int x = 0, y = 0;
  XGetWindowAttributes(XDisplay(), window, &a);
  XTranslateCoordinates(XDisplay(), window, DefaultRootWindow(XDisplay()), 0, 0, &x, &y, &child);
  return {x, y, a.width, a.height};
}

// The home the launcher runs in, its copy of the program there, and the stand-in service it
// talks to (its requests logged in the home). Processes started later find both through the
// environment.
class LauncherHome {
 public:
  // `service_options` go to the stand-in service besides its request log.
  explicit LauncherHome(std::vector<std::string> service_options = {})
      : folder_(home_.path() + "/program/"),
        service_(WithRequestLog(std::move(service_options), home_.path())) {
    g_setenv("XDG_RUNTIME_DIR", home_.path().c_str(), TRUE);
    service_.ServeTheProgram();
    std::filesystem::create_directories(folder_);
    std::filesystem::copy_file(YLCSKELVO, folder_ + "ylcskelvo");
  }
  LauncherHome(const LauncherHome&) = delete;
  LauncherHome& operator=(const LauncherHome&) = delete;
  // Whatever of the program still runs in this home ends with the test: a process left behind (a
  // program restarted by an update, an engine process) would hold the test's output open.
  ~LauncherHome() {
    KillProcessesOfThisHome([](const ProcessInfo& p) {
      return p.cmdline.find("ylcskelvo") != std::string::npos ||
             p.cmdline.find("WebKit") != std::string::npos;
    });
  }

  bool service_up() const { return service_.port() != 0; }
  const std::string& path() const { return home_.path(); }
  // The program's folder, with a slash at the end.
  const std::string& folder() const { return folder_; }
  // The main window once LogIn has found it.
  unsigned long main_window() const { return main_window_; }

  // Started as the desktop shortcut starts it, or with the given arguments ({} for none).
  pid_t Start(const std::vector<std::string>& arguments = {"/YlcsKelvoD"}) {
    std::vector<std::string> command{program()};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return StartProcess(command);
  }
  std::string program() const { return folder_ + "ylcskelvo"; }

  unsigned long LoginPage() const { return FindLoginPage(30s); }

  // Types the account and a password into the login page and waits for the game page and the
  // main window. `on_login_page` runs while the page shows, loaded, before anything is typed.
  void LogIn(const std::string& account, const std::function<void()>& on_login_page = {}) {
    const unsigned long page = LoginPage();
    ASSERT_NE(page, 0u) << "no login page";
    // Loaded, painted and its script run (a sanitizer build on a loaded machine takes its time).
    WaitFor([&] { return IsShaped(page); }, 30s);
    if (on_login_page) on_login_page();
    TypeLogin(page, account);
    const bool loaded = WaitFor([&] { return GameLoads() > 0; }, 30s);
    if (!loaded) SaveScreenshot("launcher-login-failed");
    ASSERT_TRUE(loaded) << "the game did not load";
    main_window_ = FindMainWindow(30s);
    ASSERT_NE(main_window_, 0u) << "no main window";
  }

  // How often the game page was asked for.
  int GameLoads() const { return GamePageRequests(home_.path() + "/requests.log", ""); }

 private:
  static std::vector<std::string> WithRequestLog(std::vector<std::string> options, const std::string& home) {
    options.insert(options.begin(), {"--requests-log", home + "/requests.log"});
    return options;
  }

  TempHome home_;
  std::string folder_;
  StandInService service_;
  unsigned long main_window_ = 0;
};

}  // namespace ylcs::testing
