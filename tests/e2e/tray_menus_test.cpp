// The tray icon and the two menus end to end, on a desktop of its own with openbox and the
// XEmbed tray host trayer: the launcher logs in against the stand-in service, and the player
// clicks the icon and the "系统" button and picks the items with the keyboard. Screenshots of both
// menus land in the working folder (tray-menu.png, system-menu.png).
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <set>

#include "launcher_desktop.h"
#include "ping_round_trip.h"
#include "platform/handles.h"
#include "road_driver.h"
#include "round_trip.h"
#include "service/service_options.h"

namespace ylcs {
namespace {

using namespace ylcs::testing;

class TrayMenus : public ::testing::Test {
 protected:
  void SetUp() override {
    gdk_set_allowed_backends("x11");
    if (!gtk_init_check(nullptr, nullptr)) GTEST_SKIP() << "no display";
    launcher_ = std::make_unique<LauncherHome>(ServiceOptions());
    ASSERT_TRUE(launcher_->service_up());
    // No session bus: the icon goes to the X11 tray.
    g_unsetenv("DBUS_SESSION_BUS_ADDRESS");
    folder_ = launcher_->folder();
    std::ofstream(folder_ + "Statistic.ini") << "[YlcsKelvo]\nShortKey=0,121\n";
    tray_ = StartTrayer();
    ASSERT_TRUE(WaitFor([&] { return TrayWindow() != 0; }, 20s)) << "trayer did not show";
  }
  void TearDown() override {
    KillProcess(main_);
    KillProcess(tray_);
  }
  virtual std::vector<std::string> ServiceOptions() const { return {}; }

  void LogIn(const std::string& account) {
    launcher_->LogIn(
        account, [&] { EXPECT_TRUE(TrayIcons().empty()) << "the icon shows before the first game frame"; });
    main_window_ = launcher_->main_window();
  }
  int Requests() const { return launcher_->GameLoads(); }

  // Opens a menu with a click and returns its window (0 when none came).
  Window OpenMenu(int x, int y, int button) {
    const std::set<Window> before = PopUps();
    Window menu = 0;
    for (int attempt = 0; attempt < 3 && menu == 0; ++attempt) {
      Click(x, y, button);
      menu = NewPopUp(before, 5s);
    }
    if (menu != 0) {
      EXPECT_TRUE(WaitForMenuDrawn(menu)) << "the menu was not drawn";
    }
    return menu;
  }

  // The small windows titled as the program that showed up since `before`: message boxes.
  std::vector<unsigned long> NewMessageBoxes(const std::vector<unsigned long>& before) const {
    std::vector<unsigned long> boxes;
    for (unsigned long id : VisibleWindowsNamed(kLauncherTitle)) {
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

  // The pixels of a menu as the screen shows it.
  static std::vector<guchar> PixelsOf(Window menu) {
    const Box box = BoxOf(menu);
    const auto shot = GObjectPtr<GdkPixbuf>::Adopt(
        gdk_pixbuf_get_from_window(gdk_get_default_root_window(), box.x, box.y, box.width, box.height));
    if (!shot) return {};
    const guchar* pixels = gdk_pixbuf_read_pixels(shot.get());
    return {pixels, pixels + gdk_pixbuf_get_byte_length(shot.get())};
  }

  Geometry SystemButton() const {
    const Geometry w = GeometryOf(main_window_);
    return {w.x + w.width - 185, w.y, 44, 28};
  }

  std::unique_ptr<LauncherHome> launcher_;
  std::string folder_;
  pid_t main_ = -1;
  pid_t tray_ = -1;
  unsigned long main_window_ = 0;
};

TEST_F(TrayMenus, TrayIconFromTheFirstFrameAndBothMenusDoWhatTheySay) {
  main_ = launcher_->Start();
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
  const std::vector<guchar> with_f10 = PixelsOf(menu);
  ASSERT_FALSE(with_f10.empty()) << "the menu's pixels could not be read";
  XDo({"key", "Escape"});
  EXPECT_TRUE(WaitFor([&] { return !IsMapped(menu); }, 5s));
  // Drawn the same each time while nothing changed: the pictures below can tell a change.
  menu = OpenMenu(icon_x, icon_y, 3);
  ASSERT_NE(menu, 0u);
  EXPECT_TRUE(PixelsOf(menu) == with_f10) << "the same menu looked different";
  XDo({"key", "Escape"});
  WaitFor([&] { return !IsMapped(menu); }, 5s);

  // The boss key changed to F11 in the settings dialog of "设置...": the next tray menu names it
  // (see tray-menu-changed-key.png).
  const Geometry button = SystemButton();
  menu = OpenMenu(button.x + 20, button.y + 14, 1);
  ASSERT_NE(menu, 0u);
  Pick(menu, {"Down", "Down", "Down", "Down", "Down"});
  unsigned long settings = 0;
  ASSERT_TRUE(WaitFor(
      [&] {
        const std::vector<unsigned long> found = VisibleWindowsNamed("设置");
        settings = found.empty() ? 0 : found[0];
        return settings != 0;
      },
      15s))
      << "no settings dialog";
  ASSERT_TRUE(PingRoundTrip(settings)) << "the settings dialog does not answer";
  const Geometry dialog = GeometryOf(settings);
  // Points of the dialog in its template's units (206 x 233): the boss key's edit, then OK.
  const auto point = [&](double x, double y) {
    return std::vector<std::string>{std::to_string(dialog.x + static_cast<int>(x * dialog.width / 206)),
                                    std::to_string(dialog.y + static_cast<int>(y * dialog.height / 233))};
  };
  const std::vector<std::string> edit = point(80, 55.5), ok = point(119, 217);
  XDo({"mousemove", edit[0], edit[1], "click", "1", "key", "F11"});
  XDo({"mousemove", ok[0], ok[1], "click", "1"});
  EXPECT_TRUE(WaitFor([&] { return VisibleWindowsNamed("设置").empty(); }, 10s)) << "the dialog stayed";
  EXPECT_NE(ReadWholeFile(folder_ + "Statistic.ini").find("ShortKey=0,122"), std::string::npos)
      << ReadWholeFile(folder_ + "Statistic.ini");
  menu = OpenMenu(icon_x, icon_y, 3);
  ASSERT_NE(menu, 0u);
  SaveScreenshot("tray-menu-changed-key");
  EXPECT_FALSE(PixelsOf(menu) == with_f10) << "the menu did not change with the boss key";
  XDo({"key", "Escape"});
  WaitFor([&] { return !IsMapped(menu); }, 5s);

  // The system menu, at the button's left, 2 pixels below it.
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
    const std::vector<unsigned long> before = VisibleWindowsNamed(kLauncherTitle);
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
    const std::vector<unsigned long> before = VisibleWindowsNamed(kLauncherTitle);
    menu = OpenMenu(button.x + 20, button.y + 14, 1);
    ASSERT_NE(menu, 0u);
    Pick(menu, {"Up"});
    // The menu's choice is carried out before the window takes its next message; a message box
    // would be shown by then (and answer the request from within its own loop, over).
    ASSERT_TRUE(RoundTrip(static_cast<WindowId>(main_window_)));
    EXPECT_TRUE(NewMessageBoxes(before).empty());
    EXPECT_TRUE(IsMapped(main_window_));
    EXPECT_EQ(waitpid(main_, nullptr, WNOHANG), 0);
  }

  // "退出" ends the window and its tab without a question; the icon goes with it.
  const std::vector<unsigned long> before = VisibleWindowsNamed(kLauncherTitle);
  menu = OpenMenu(icon_x, icon_y, 3);
  ASSERT_NE(menu, 0u);
  Pick(menu, {"Up"});
  // Its windows go at once; the process twice took over 15 s to end on a loaded machine (cause
  // not found).
  EXPECT_TRUE(EndsWithin(main_, 30s)) << "the main window did not end";
  main_ = -1;
  EXPECT_TRUE(WaitFor([&] { return VisibleWindowsNamed(kLauncherTitle).empty(); }, 15s)) << "a tab stayed";
  EXPECT_TRUE(TrayIcons().empty());
  if (HasFailure()) SaveScreenshot("tray-menus-failed");
}

// "退出" from the tray while the settings dialog of "设置..." is open ends the program, the dialog
// with it: the quit ends every loop of the program, not only the main window's.
TEST_F(TrayMenus, ExitFromTheTrayWhileTheSettingsDialogIsOpenEndsEverything) {
  main_ = launcher_->Start();
  LogIn("alice");
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(WaitFor([&] { return TrayIcons().size() == 1; }, 10s)) << "no icon in the tray";
  const Box at = BoxOf(TrayIcons()[0]);
  const Geometry button = SystemButton();
  Window menu = OpenMenu(button.x + 20, button.y + 14, 1);
  ASSERT_NE(menu, 0u) << "no system menu";
  Pick(menu, {"Down", "Down", "Down", "Down", "Down"});
  ASSERT_TRUE(WaitFor([&] { return !VisibleWindowsNamed("设置").empty(); }, 15s)) << "no settings dialog";

  menu = OpenMenu(at.x + at.width / 2, at.y + at.height / 2, 3);
  ASSERT_NE(menu, 0u) << "no tray menu over the settings dialog";
  Pick(menu, {"Up"});
  EXPECT_TRUE(EndsWithin(main_, 30s)) << "the program did not end";
  if (!HasFailure()) main_ = -1;
  EXPECT_TRUE(WaitFor(
      [&] { return VisibleWindowsNamed("设置").empty() && VisibleWindowsNamed(kLauncherTitle).empty(); },
      15s))
      << "a window stayed";
  if (HasFailure()) SaveScreenshot("tray-exit-with-settings-failed");
}

// "清除缓存" clears the cache folder through the game tab's process: the main window's process
// still runs no web engine afterwards (the engine, once loaded, stays until the process ends).
TEST_F(TrayMenus, ClearingTheCacheLeavesTheMainWindowWithoutTheEngine) {
  main_ = launcher_->Start();
  LogIn("alice");
  ASSERT_FALSE(HasFatalFailure());
  const std::string cache = launcher_->path() + "/.cache/Kelvo/ViviVador";
  ASSERT_TRUE(std::filesystem::is_directory(cache)) << "no cache folder";
  const std::string marker = cache + "/left-from-before";
  std::ofstream(marker) << "x";
  const auto runs_engine = [&] {
    const bool maps =
        ReadWholeFile("/proc/" + std::to_string(main_) + "/maps").find("libwebkit2gtk") != std::string::npos;
    return (YLCS_ENGINE_LOADED_ON_DEMAND && maps) || !ChildrenWith(main_, "WebKit").empty();
  };
  ASSERT_FALSE(runs_engine());

  const std::vector<unsigned long> before = VisibleWindowsNamed(kLauncherTitle);
  const Geometry button = SystemButton();
  const Window menu = OpenMenu(button.x + 20, button.y + 14, 1);
  ASSERT_NE(menu, 0u) << "no system menu";
  Pick(menu, {"Down", "Down", "Down"});
  std::vector<unsigned long> boxes;
  ASSERT_TRUE(WaitFor([&] { return !(boxes = NewMessageBoxes(before)).empty(); }, 20s)) << "no message";
  EXPECT_TRUE(WaitFor([&] { return !std::filesystem::exists(marker); }, 20s)) << "the cache was not cleared";
  const Geometry b = GeometryOf(boxes[0]);
  EXPECT_TRUE(ClickUntilGone(boxes[0], b.x + b.width / 2, b.y + b.height - 40));
  EXPECT_FALSE(runs_engine()) << "the main window's process runs the engine";
  EXPECT_TRUE(IsMapped(main_window_));
}

// The stand-in publishes a newer release of the program, signed with the key the build pins.
class TrayMenusWithRelease : public TrayMenus {
 protected:
  void SetUp() override {
    if (std::string(YLCS_TEST_SIGNING_KEY).empty())
      GTEST_SKIP() << "the build pins no release key the tests can sign with";
    TrayMenus::SetUp();
  }
  std::vector<std::string> ServiceOptions() const override {
    return {"--release-from", YLCSKELVO, "--signing-key", YLCS_TEST_SIGNING_KEY};
  }
};

// "更新" with a newer release on the service: the window's process ends at once, and the program
// it ran from is the release, started anew.
TEST_F(TrayMenusWithRelease, UpdateWithANewReleaseRestartsTheProgramUpdated) {
  // The update address is the stand-in's.
  g_setenv("YLCS_PORTAL_DOMAINS", "127.0.0.1", TRUE);
  // Started plainly: only a start from the shortcut checks for an update by itself.
  main_ = launcher_->Start({});
  LogIn("alice");
  ASSERT_FALSE(HasFatalFailure());
  // A plain start from elsewhere runs the installed copy: the window's own process tells which.
  const pid_t owner = WindowPid(main_window_);
  ASSERT_NE(owner, 0);
  std::error_code error;
  const std::string program = std::filesystem::read_symlink("/proc/" + std::to_string(owner) + "/exe", error);
  ASSERT_FALSE(program.empty());
  const std::string old_bytes = ReadWholeFile(program);

  const Geometry button = SystemButton();
  const Window menu = OpenMenu(button.x + 20, button.y + 14, 1);
  ASSERT_NE(menu, 0u) << "no system menu";
  Pick(menu, {"Down", "Down", "Down", "Down"});
  EXPECT_TRUE(WaitFor([&] { return !ProcessAlive(owner); }, 30s)) << "the window did not end for the update";
  EXPECT_TRUE(WaitFor([&] { return ReadWholeFile(program) == old_bytes + service::kReleaseMark; }, 60s))
      << "the program was not replaced by the release";
  // The updated program runs again: a process of this home from that file, showing its login.
  EXPECT_TRUE(WaitFor(
      [&] {
        for (const ProcessInfo& p : ProcessesOfThisHome()) {
          if (std::filesystem::read_symlink("/proc/" + std::to_string(p.pid) + "/exe", error) == program)
            return true;
        }
        return false;
      },
      60s))
      << "the updated program did not start";
  EXPECT_NE(launcher_->LoginPage(), 0u) << "the updated program shows no login";
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(program).parent_path() / "NewYlcsKelvo.exe"));
  if (HasFailure()) SaveScreenshot("tray-menus-update-failed");
}

}  // namespace
}  // namespace ylcs
