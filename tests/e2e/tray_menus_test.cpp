// The tray icon and the two menus end to end, on a desktop of its own with openbox and the
// XEmbed tray host trayer: the launcher logs in against the stand-in service, and the player
// clicks the icon and the "系统" button and picks the items with the keyboard. Screenshots of both
// menus land in the working folder (tray-menu.png, system-menu.png).
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

#include "desktop_driver.h"
#include "process_driver.h"
#include "rules/app/window_messages.h"
#include "stand_in_service.h"
#include "temp_home.h"

namespace ylcs {
namespace {

using namespace ylcs::testing;
constexpr const char* kTitle = "kelvo - 云岭传说";

Display* XDisplay() { return GDK_DISPLAY_XDISPLAY(gdk_display_get_default()); }

// Windows of other processes come and go while the test looks at them.
struct XErrorTrap {
  XErrorTrap() { gdk_x11_display_error_trap_push(gdk_display_get_default()); }
  ~XErrorTrap() { gdk_x11_display_error_trap_pop_ignored(gdk_display_get_default()); }
  XErrorTrap(const XErrorTrap&) = delete;
  XErrorTrap& operator=(const XErrorTrap&) = delete;
};

bool HasProperty(Window window, const char* name) {
  const XErrorTrap trap;
  Atom type = 0;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  XGetWindowProperty(XDisplay(), window, XInternAtom(XDisplay(), name, False), 0, 2, False, AnyPropertyType,
                     &type, &format, &items, &after, &data);
  if (data) XFree(data);
  return type != 0;
}

// The windows below `window` that carry _XEMBED_INFO: the icons a tray host holds.
void CollectEmbedded(Window window, std::vector<Window>* found) {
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

// The mapped override-redirect windows at the top of the screen: pop-up menus among them.
std::set<Window> PopUps() {
  const XErrorTrap trap;
  std::set<Window> popups;
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(XDisplay(), DefaultRootWindow(XDisplay()), &root, &parent, &children, &count))
    return popups;
  for (unsigned i = 0; i < count; ++i) {
    XWindowAttributes a;
    if (XGetWindowAttributes(XDisplay(), children[i], &a) && a.override_redirect &&
        a.map_state == IsViewable && a.width > 20 && a.height > 20) {
      popups.insert(children[i]);
    }
  }
  if (children) XFree(children);
  return popups;
}

struct Box {
  int x = 0, y = 0, width = 0, height = 0;
};
Box BoxOf(Window window) {
  const XErrorTrap trap;
  XWindowAttributes a{};
  Window child = 0;
  int x = 0, y = 0;
  XGetWindowAttributes(XDisplay(), window, &a);
  XTranslateCoordinates(XDisplay(), window, DefaultRootWindow(XDisplay()), 0, 0, &x, &y, &child);
  return {x, y, a.width, a.height};
}

class TrayMenus : public ::testing::Test {
 protected:
  void SetUp() override {
    gdk_set_allowed_backends("x11");
    if (!gtk_init_check(nullptr, nullptr)) GTEST_SKIP() << "no display";
    ASSERT_NE(service_.port(), 0);
    // No session bus: the icon goes to the X11 tray.
    g_unsetenv("DBUS_SESSION_BUS_ADDRESS");
    g_setenv("XDG_RUNTIME_DIR", home_.path().c_str(), TRUE);
    g_setenv("YLCS_SERVICE_HOST", service_.host().c_str(), TRUE);
    g_setenv("YLCS_LOGIN_HOST", service_.host().c_str(), TRUE);
    g_setenv("YLCS_GAMEHALL_URL", service_.Url("/").c_str(), TRUE);
    folder_ = home_.path() + "/program/";
    std::filesystem::create_directories(folder_);
    std::filesystem::copy_file(YLCSKELVO, folder_ + "ylcskelvo");
    std::ofstream(folder_ + "Statistic.ini") << "[YlcsKelvo]\nShortKey=0,121\n";
    tray_ = StartProcess({"/usr/bin/trayer", "--edge", "bottom", "--align", "right", "--widthtype", "pixel",
                          "--width", "96", "--height", "32", "--SetDockType", "true", "--SetPartialStrut",
                          "true", "--transparent", "false"});
    ASSERT_TRUE(WaitFor([&] { return TrayWindow() != 0; }, 20s)) << "trayer did not show";
  }
  void TearDown() override {
    KillProcess(main_);
    KillProcess(tray_);
  }

  Window TrayWindow() const {
    for (unsigned long id : VisibleWindowsNamed("panel")) return id;
    return 0;
  }
  std::vector<Window> TrayIcons() const {
    std::vector<Window> icons;
    const Window tray = TrayWindow();
    if (tray != 0) CollectEmbedded(tray, &icons);
    std::erase_if(icons, [](Window w) { return !IsMapped(w); });
    return icons;
  }

  unsigned long LoginPage() {
    unsigned long page = 0;
    WaitFor(
        [&] {
          for (unsigned long id : VisibleWindowsNamed(kTitle)) {
            const Geometry g = GeometryOf(id);
            // The page, not the background of the same size behind it at the owner's origin.
            if (g.width == 888 && g.height == 518 && g.x == 353) page = id;
          }
          return page != 0;
        },
        30s);
    return page;
  }

  void LogIn(const std::string& account) {
    const unsigned long page = LoginPage();
    ASSERT_NE(page, 0u) << "no login page";
    SpinFor(4s);  // loaded and shaped, under load too
    EXPECT_TRUE(TrayIcons().empty()) << "the icon shows before the first game frame";
    const Geometry g = GeometryOf(page);
    Click(g.x + 290, g.y + 181);
    XDo({"windowfocus", "--sync", std::to_string(page)});
    XDo({"type", account});
    Click(g.x + 290, g.y + 215);
    XDo({"windowfocus", "--sync", std::to_string(page)});
    XDo({"type", "secret"});
    XDo({"key", "Return"});
    const bool loaded = WaitFor([&] { return Requests() > 0; }, 30s);
    if (!loaded) SaveScreenshot("tray-menus-login");
    ASSERT_TRUE(loaded) << "the game did not load";
    ASSERT_TRUE(WaitFor(
        [&] {
          for (unsigned long id : VisibleWindowsNamed(kTitle)) {
            if (GeometryOf(id).width > 1000) main_window_ = id;
          }
          return main_window_ != 0;
        },
        30s));
  }

  int Requests() const {
    std::istringstream lines(ReadWholeFile(home_.path() + "/requests.log"));
    int n = 0;
    for (std::string line; std::getline(lines, line);) {
      if (line.find(R"("path":"/game/play.html")") != std::string::npos) ++n;
    }
    return n;
  }

  // Opens a menu with a click and returns its window (0 when none came).
  Window OpenMenu(int x, int y, int button) {
    const std::set<Window> before = PopUps();
    Window menu = 0;
    for (int attempt = 0; attempt < 3 && menu == 0; ++attempt) {
      Click(x, y, button);
      WaitFor(
          [&] {
            for (Window w : PopUps()) {
              if (!before.contains(w)) menu = w;
            }
            return menu != 0;
          },
          5s);
    }
    SpinFor(300ms);  // drawn
    return menu;
  }

  // The small windows titled as the program that showed up since `before`: message boxes.
  std::vector<unsigned long> NewMessageBoxes(const std::vector<unsigned long>& before) const {
    std::vector<unsigned long> boxes;
    for (unsigned long id : VisibleWindowsNamed(kTitle)) {
      if (std::find(before.begin(), before.end(), id) == before.end() && GeometryOf(id).width < 700) {
        boxes.push_back(id);
      }
    }
    return boxes;
  }

  // Picks a menu item with the keyboard and waits for the menu to close.
  void Pick(Window menu, const std::vector<std::string>& keys) {
    for (const std::string& key : keys) XDo({"key", key});
    XDo({"key", "Return"});
    EXPECT_TRUE(WaitFor([&] { return !IsMapped(menu); }, 5s)) << "the menu stayed";
  }

  Geometry SystemButton() const {
    const Geometry w = GeometryOf(main_window_);
    return {w.x + w.width - 185, w.y, 44, 28};
  }

  TempHome home_;
  std::string folder_;
  StandInService service_{{"--requests-log", home_.path() + "/requests.log"}};
  pid_t main_ = -1;
  pid_t tray_ = -1;
  unsigned long main_window_ = 0;
};

TEST_F(TrayMenus, TrayIconFromTheFirstFrameAndBothMenusDoWhatTheySay) {
  main_ = StartProcess({folder_ + "ylcskelvo", "/YlcsKelvoD"});
  LogIn("alice");
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(WaitFor([&] { return TrayIcons().size() == 1; }, 10s)) << "no icon in the tray";
  const Window icon = TrayIcons()[0];
  const Box at = BoxOf(icon);
  const int icon_x = at.x + at.width / 2;
  const int icon_y = at.y + at.height / 2;

  // Left click: hide, and again: restore.
  Click(icon_x, icon_y);
  EXPECT_TRUE(WaitFor([&] { return !IsMapped(main_window_); }, 5s)) << "a left click did not hide";
  Click(icon_x, icon_y);
  EXPECT_TRUE(WaitFor([&] { return IsMapped(main_window_); }, 5s)) << "a left click did not restore";

  // The tray menu, its bottom-right corner at the pointer.
  Window menu = OpenMenu(icon_x, icon_y, 3);
  ASSERT_NE(menu, 0u) << "no tray menu";
  SaveScreenshot("tray-menu");
  // Its bottom-right corner at the pointer, as far as the work area lets it: a menu never
  // covers the panel the tray stands in.
  Box box = BoxOf(menu);
  GdkRectangle area{};
  gdk_monitor_get_workarea(gdk_display_get_primary_monitor(gdk_display_get_default()), &area);
  EXPECT_NEAR(box.x + box.width, icon_x, 3);
  EXPECT_NEAR(box.y + box.height, std::min(icon_y, area.y + area.height), 3);
  XDo({"key", "Escape"});
  EXPECT_TRUE(WaitFor([&] { return !IsMapped(menu); }, 5s));

  // The boss key changed in the settings file: the next menu names it (F11; see the picture).
  std::ofstream(folder_ + "Statistic.ini") << "[YlcsKelvo]\nShortKey=0,122\n";
  menu = OpenMenu(icon_x, icon_y, 3);
  ASSERT_NE(menu, 0u);
  SaveScreenshot("tray-menu-changed-key");
  XDo({"key", "Escape"});
  WaitFor([&] { return !IsMapped(menu); }, 5s);

  // The system menu, at the button's left, 2 pixels below it.
  const Geometry button = SystemButton();
  menu = OpenMenu(button.x + 20, button.y + 14, 1);
  ASSERT_NE(menu, 0u) << "no system menu";
  SaveScreenshot("system-menu");
  box = BoxOf(menu);
  EXPECT_NEAR(box.x, button.x, 3);
  EXPECT_NEAR(box.y, button.y + 28 + 2, 3);
  // "刷新 (F5)" reloads the game page.
  const int loads = Requests();
  Pick(menu, {"Down"});
  EXPECT_TRUE(WaitFor([&] { return Requests() == loads + 1; }, 15s)) << "刷新 did not reload";

  // "清除缓存" and "更新" with nothing new each show their message.
  for (const int downs : {3, 4}) {
    const std::vector<unsigned long> before = VisibleWindowsNamed(kTitle);
    menu = OpenMenu(button.x + 20, button.y + 14, 1);
    ASSERT_NE(menu, 0u);
    Pick(menu, std::vector<std::string>(static_cast<std::size_t>(downs), "Down"));
    std::vector<unsigned long> boxes;
    EXPECT_TRUE(WaitFor([&] { return !(boxes = NewMessageBoxes(before)).empty(); }, 20s))
        << "no message after item " << downs;
    SaveScreenshot("system-menu-message-" + std::to_string(downs));
    if (!boxes.empty()) {
      // A message box takes no keys: its button is clicked.
      const Geometry b = GeometryOf(boxes[0]);
      EXPECT_TRUE(ClickUntilGone(boxes[0], b.x + b.width / 2, b.y + b.height - 40));
    }
  }

  // The version line does nothing.
  {
    const std::vector<unsigned long> before = VisibleWindowsNamed(kTitle);
    menu = OpenMenu(button.x + 20, button.y + 14, 1);
    ASSERT_NE(menu, 0u);
    Pick(menu, {"Up"});
    SpinFor(1500ms);
    EXPECT_TRUE(NewMessageBoxes(before).empty());
    EXPECT_TRUE(IsMapped(main_window_));
    EXPECT_EQ(waitpid(main_, nullptr, WNOHANG), 0);
  }

  // "退出" ends the window and its tab without a question; the icon goes with it.
  const std::vector<unsigned long> before = VisibleWindowsNamed(kTitle);
  menu = OpenMenu(icon_x, icon_y, 3);
  ASSERT_NE(menu, 0u);
  Pick(menu, {"Up"});
  EXPECT_TRUE(EndsWithin(main_, 15s)) << "the main window did not end";
  main_ = -1;
  EXPECT_TRUE(WaitFor([&] { return VisibleWindowsNamed(kTitle).empty(); }, 15s)) << "a tab stayed";
  EXPECT_TRUE(TrayIcons().empty());
  if (HasFailure()) SaveScreenshot("tray-menus-failed");
}

}  // namespace
}  // namespace ylcs
