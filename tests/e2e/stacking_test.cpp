// Windows that must stay above others, end to end on a desktop of its own with openbox: the
// login page over its background, a message box over the main window it blocks. The order is read
// from the window manager's own list (_NET_CLIENT_LIST_STACKING) after real clicks, drags and a
// minimise and restore. A screenshot of the login after a click on its artwork lands in the
// working folder (login-after-artwork-click.png).
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "launcher_desktop.h"
#include "ping_round_trip.h"
#include "road_driver.h"
#include "round_trip.h"
#include "window_manager_round_trip.h"

namespace ylcs {
namespace {

using namespace ylcs::testing;

// The managed windows from bottom to top.
std::vector<unsigned long> StackingOrder() {
  const XErrorTrap trap;
  return ReadXWindows(XDisplay(), DefaultRootWindow(XDisplay()), "_NET_CLIENT_LIST_STACKING");
}

// Whether the window manager stacks `upper` above `lower` (both managed).
bool StackedAbove(unsigned long upper, unsigned long lower) {
  const std::vector<unsigned long> order = StackingOrder();
  const auto u = std::find(order.begin(), order.end(), upper);
  const auto l = std::find(order.begin(), order.end(), lower);
  return u != order.end() && l != order.end() && u > l;
}

// Waits a moment for `upper` to stand above `lower` (the window manager restacks asynchronously).
::testing::AssertionResult StaysAbove(unsigned long upper, unsigned long lower, const char* after) {
  if (WaitFor([&] { return StackedAbove(upper, lower); }, 3s)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "window " << upper << " fell below window " << lower << " after " << after;
}

bool TypedDialog(unsigned long window) {
  const WindowProperty type = ReadWindowProperty(window, "_NET_WM_WINDOW_TYPE", XA_ATOM);
  return type.has_value && type.value == XInternAtom(XDisplay(), "_NET_WM_WINDOW_TYPE_DIALOG", False);
}

unsigned long TransientFor(unsigned long window) {
  return ReadWindowProperty(window, "WM_TRANSIENT_FOR", XA_WINDOW).value;
}

std::string FocusedWindow() { return RunForOutput({"xdotool", "getwindowfocus"}); }

// Whether a window's atom-list property (_NET_WM_STATE, _NET_WM_ALLOWED_ACTIONS) holds the atom.
bool HasAtom(unsigned long window, const char* property, const char* name) {
  const XErrorTrap trap;
  Atom type = 0;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  XGetWindowProperty(XDisplay(), window, XInternAtom(XDisplay(), property, False), 0, 64, False, XA_ATOM,
                     &type, &format, &items, &after, &data);
  bool found = false;
  if (data && format == 32) {
    const Atom wanted = XInternAtom(XDisplay(), name, False);
    const auto* atoms = reinterpret_cast<const Atom*>(data);
    for (unsigned long i = 0; i < items; ++i) found = found || atoms[i] == wanted;
  }
  if (data) XFree(data);
  return found;
}

// Minimised, as the window manager says: mutter keeps a minimised window mapped.
bool Minimised(unsigned long window) { return HasAtom(window, "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN"); }
bool Shown(unsigned long window) { return IsMapped(window) && !Minimised(window); }

// The launcher's entry in a taskbar: the managed window of its processes that does not skip it.
unsigned long TaskbarEntry() {
  const std::vector<ProcessInfo> launcher = ProcessesOfThisHome();
  for (unsigned long id : StackingOrder()) {
    const pid_t pid = WindowPid(id);
    const bool ours =
        std::any_of(launcher.begin(), launcher.end(), [&](const ProcessInfo& p) { return p.pid == pid; });
    if (ours && !HasAtom(id, "_NET_WM_STATE", "_NET_WM_STATE_SKIP_TASKBAR")) return id;
  }
  return 0;
}

// Returns once the login's process has handled what came before (a click, a restore) and the
// window manager has carried out what it asked in answer (a raise, a restack): a ping round trip
// with the login's window, then one with the window manager.
::testing::AssertionResult Settled(unsigned long login_window) {
  if (!PingRoundTrip(login_window)) return ::testing::AssertionFailure() << "the login does not answer";
  if (!WindowManagerRoundTrip()) return ::testing::AssertionFailure() << "the window manager does not answer";
  return ::testing::AssertionSuccess();
}

class Stacking : public ::testing::Test {
 protected:
  void SetUp() override {
    gdk_set_allowed_backends("x11");
    if (!gtk_init_check(nullptr, nullptr)) GTEST_SKIP() << "no display";
    launcher_ = std::make_unique<LauncherHome>();
    ASSERT_TRUE(launcher_->service_up());
  }
  void TearDown() override {
    if (HasFailure()) SaveScreenshot(::testing::UnitTest::GetInstance()->current_test_info()->name());
    KillProcess(main_);
  }

  std::unique_ptr<LauncherHome> launcher_;
  pid_t main_ = -1;
};

// The login's background: the window of the page's size whose corner lies (353, 87) before the page's.
unsigned long BackgroundOf(unsigned long page) {
  const Geometry p = GeometryOf(page);
  for (unsigned long id : VisibleWindowsNamed(kRoadTitle)) {
    const Geometry g = GeometryOf(id);
    if (id != page && g.width == p.width && g.height == p.height && g.x == p.x - 353 && g.y == p.y - 87)
      return id;
  }
  return 0;
}

// The page stays over its background, and has the keyboard, through a click and a drag on the
// artwork and a minimise and restore, and its form still takes the login; the background is a
// dialog of the main window.
TEST_F(Stacking, LoginPageStaysOverItsBackground) {
  main_ = launcher_->Start();
  const unsigned long page = launcher_->LoginPage();
  ASSERT_NE(page, 0u) << "no login page";
  ASSERT_TRUE(WaitFor([&] { return IsShaped(page); }, 30s)) << "the login page was never shaped";
  const unsigned long background = BackgroundOf(page);
  ASSERT_NE(background, 0u) << "no login background";

  // A modal dialog of the main window (another process) to the window manager.
  EXPECT_TRUE(TypedDialog(background)) << "the background is not typed a dialog";
  const unsigned long owner = TransientFor(background);
  EXPECT_NE(owner, 0u) << "the background has no owner";
  if (owner != 0) {
    EXPECT_NE(WindowPid(owner), WindowPid(background)) << "not owned by the main window";
  }
  EXPECT_TRUE(StaysAbove(page, background, "showing"));
  const std::string page_focused = std::to_string(page) + "\n";
  EXPECT_TRUE(WaitFor([&] { return FocusedWindow() == page_focused; }, 5s))
      << "the login page does not have the keyboard once shown";

  // A click on the artwork (the moon's hill, left of the page).
  Geometry b = GeometryOf(background);
  Click(b.x + 150, b.y + 380);
  ASSERT_TRUE(Settled(background));
  SaveScreenshot("login-after-artwork-click");
  EXPECT_TRUE(StaysAbove(page, background, "a click on the artwork"));

  // A drag on the artwork: the page follows and stays on top.
  XDo({"mousemove", std::to_string(b.x + 150), std::to_string(b.y + 380), "mousedown", "1"});
  XDo({"mousemove", std::to_string(b.x + 190), std::to_string(b.y + 410)});
  XDo({"mousemove", std::to_string(b.x + 230), std::to_string(b.y + 440), "mouseup", "1"});
  ASSERT_TRUE(Settled(background));  // the drag is over
  b = GeometryOf(background);
  EXPECT_TRUE(WaitFor(
      [&] {
        const Geometry p = GeometryOf(page);
        return p.x == b.x + 353 && p.y == b.y + 87;
      },
      3s))
      << "the page did not follow the background";
  EXPECT_TRUE(StaysAbove(page, background, "a drag on the artwork"));

  // Minimised with the login's own picture, and restored as from a taskbar: its entry is the main
  // window, the one window of the launcher that does not skip the taskbar.
  const Geometry p = GeometryOf(page);
  Click(p.x + 490, p.y + 15);
  EXPECT_TRUE(WaitFor([&] { return Minimised(background) && Minimised(page); }, 5s))
      << "the login was not minimised";
  const unsigned long entry = TaskbarEntry();
  ASSERT_NE(entry, 0u) << "no taskbar entry";
  XDo({"windowactivate", std::to_string(entry)});
  EXPECT_TRUE(WaitFor([&] { return Shown(background) && Shown(page); }, 5s)) << "the login was not restored";
  ASSERT_TRUE(Settled(background));
  EXPECT_TRUE(StaysAbove(page, background, "a restore from the taskbar"));
  EXPECT_TRUE(WaitFor([&] { return FocusedWindow() == page_focused; }, 5s))
      << "the login page does not have the keyboard after a restore from the taskbar";

  // Minimised and restored by the window manager alone, where it lets the login's window be
  // minimised on its own (mutter minimises a dialog only with its owner).
  if (HasAtom(background, "_NET_WM_ALLOWED_ACTIONS", "_NET_WM_ACTION_MINIMIZE")) {
    XDo({"windowminimize", std::to_string(background)});
    EXPECT_TRUE(WaitFor([&] { return Minimised(background); }, 5s)) << "the login was not minimised";
    XDo({"windowactivate", std::to_string(background)});
    EXPECT_TRUE(WaitFor([&] { return Shown(background) && Shown(page); }, 5s))
        << "the login was not restored";
    ASSERT_TRUE(Settled(background));
    EXPECT_TRUE(StaysAbove(page, background, "a minimise and restore"));
    EXPECT_TRUE(WaitFor([&] { return FocusedWindow() == page_focused; }, 5s))
        << "the login page does not have the keyboard after a restore";
  }

  // The form answers: the login goes through.
  TypeLogin(page, "alice");
  EXPECT_TRUE(WaitFor([&] { return launcher_->GameLoads() > 0; }, 30s)) << "the login did not go through";
}

// A message box of the main window stays above it after a click on the game, and the keyboard is
// the box's; once answered, the main window takes keys again.
TEST_F(Stacking, MessageBoxStaysOverTheMainWindowItBlocks) {
  main_ = launcher_->Start();
  launcher_->LogIn("alice");
  ASSERT_FALSE(HasFatalFailure());
  const auto main = static_cast<WindowId>(launcher_->main_window());
  ASSERT_TRUE(WaitFor([&] { return ShownFrameOf(main) != 0; }, 20s));
  ASSERT_TRUE(WaitFor([&] { return GamePageListens(launcher_->path() + "/requests.log", "alice"); }, 30s));

  // "清除缓存" from the system menu ("系统", left of the window's corner buttons).
  const Geometry w = GeometryOf(main);
  const std::vector<unsigned long> before = VisibleWindowsNamed(kLauncherTitle);
  const std::set<Window> menus = PopUps();
  Window menu = 0;
  for (int attempt = 0; attempt < 3 && menu == 0; ++attempt) {
    Click(w.x + w.width - 185 + 20, w.y + 14);
    menu = NewPopUp(menus, 5s);
  }
  ASSERT_NE(menu, 0u) << "no system menu";
  ASSERT_TRUE(WaitForMenuDrawn(menu)) << "the menu was not drawn";
  XDo({"key", "Down", "Down", "Down", "Return"});
  unsigned long box = 0;
  ASSERT_TRUE(WaitFor(
      [&] {
        for (unsigned long id : VisibleWindowsNamed(kLauncherTitle)) {
          if (std::find(before.begin(), before.end(), id) == before.end() && GeometryOf(id).width < 700)
            box = id;
        }
        return box != 0;
      },
      20s))
      << "no message box";
  // Its type and owner are set before it is mapped.
  EXPECT_TRUE(TypedDialog(box)) << "the box is not typed a dialog";
  EXPECT_EQ(TransientFor(box), main) << "the box is not owned by the main window";

  // A click on the game, away from the box.
  Click(w.x + 150, w.y + w.height - 150);
  ASSERT_TRUE(RoundTrip(main)) << "the main window does not answer";
  ASSERT_TRUE(WindowManagerRoundTrip()) << "the window manager does not answer";
  EXPECT_TRUE(StaysAbove(box, main, "a click on the game"));
  EXPECT_TRUE(WaitFor([&] { return FocusedWindow() == std::to_string(box) + "\n"; }, 5s))
      << "the box does not have the keyboard";
  // Return goes to the box, which leaves it open (as every message box does): the player answers
  // with its button.
  XDo({"key", "Return"});
  ASSERT_TRUE(RoundTrip(main)) << "the main window does not answer";  // it has had the key
  EXPECT_TRUE(IsMapped(box));
  const Geometry g = GeometryOf(box);
  EXPECT_TRUE(ClickUntilGone(box, g.x + g.width / 2, g.y + g.height - 40)) << "the box did not answer";
  EXPECT_TRUE(WaitFor([&] { return FocusedWindow() == std::to_string(main) + "\n"; }, 5s))
      << "the main window did not get the keyboard back";
}

}  // namespace
}  // namespace ylcs
