// The main window on a desktop with a window manager (openbox, through tests/with-desktop.sh):
// what depends on the manager's placement, activation and window list.
#include "main_window_session.h"

namespace ylcs {
namespace {

// The atoms of a window's atom-list property (_NET_WM_STATE, ...), by name.
std::vector<std::string> AtomNames(unsigned long window, const char* property) {
  Display* x = XDisplay();
  std::vector<std::string> names;
  gdk_x11_display_error_trap_push(gdk_display_get_default());
  const std::vector<Atom> atoms = ReadXAtoms(x, window, property);
  gdk_x11_display_error_trap_pop_ignored(gdk_display_get_default());
  for (const Atom atom : atoms) {
    char* name = XGetAtomName(x, atom);
    names.emplace_back(name ? name : "");
    XFree(name);
  }
  return names;
}

bool Contains(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

Geometry WorkArea() {
  GdkRectangle area{};
  gdk_monitor_get_workarea(gdk_display_get_primary_monitor(gdk_display_get_default()), &area);
  return {area.x, area.y, area.width, area.height};
}

class MainWindowOnDesktop : public MainWindowSession {
 protected:
  void SetUp() override {
    MainWindowSession::SetUp();
    if (IsSkipped()) return;
    if (RootWindows("_NET_SUPPORTING_WM_CHECK").empty()) GTEST_SKIP() << "no window manager";
  }

  void ExpectFillsTheWorkArea(const std::string& when) {
    const Geometry area = WorkArea();
    Geometry g;
    const bool filled = WaitFor(
        [&] {
          g = GeometryOf(owner_);
          return g.x == area.x && g.y == area.y && g.width == area.width && g.height == area.height;
        },
        3s);
    EXPECT_TRUE(filled) << when << ": " << g.width << "x" << g.height << "+" << g.x << "+" << g.y;
  }

  void EndSession() {
    KillProcess(main_);
    main_ = -1;
    for (const auto& [pid, log] : Logs()) kill(pid, SIGKILL);
    for (const auto& entry : std::filesystem::directory_iterator(tabs_dir_)) {
      if (entry.path().extension() == ".log") std::filesystem::remove(entry.path());
    }
  }
};

// The first frame comes while the window manager is still placing the window that was just
// shown (the stand-in login answers at once): the window must end up filling the work area all
// the same, in every round, and stay there when the manager moves or resizes it. It stays an
// ordinary top-level window: in the manager's window list and taskbar, not modal, not in the
// system's maximised state.
TEST_F(MainWindowOnDesktop, FirstFrameFillsTheWorkAreaAndStaysAnOrdinaryWindow) {
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    NextLogin("7服-一区-r" + std::to_string(round), "c08040");
    StartMainWindow();
    ASSERT_TRUE(WaitFor([&] { return CountLogsWith("frame ") == 1; }));
    ExpectFillsTheWorkArea("first frame");
    if (round == 0) {
      AddTab("7服-一区-second", "4080c0");
      ExpectFillsTheWorkArea("second tab");
      // The manager resizes and moves the window: the window goes back over the work area.
      XDo({"windowsize", std::to_string(owner_), "700", "400"});
      XDo({"windowmove", std::to_string(owner_), "200", "150"});
      ExpectFillsTheWorkArea("after the manager moved it");
    }
    const auto state = AtomNames(owner_, "_NET_WM_STATE");
    EXPECT_FALSE(Contains(state, "_NET_WM_STATE_MODAL"));
    EXPECT_FALSE(Contains(state, "_NET_WM_STATE_SKIP_TASKBAR"));
    EXPECT_FALSE(Contains(state, "_NET_WM_STATE_MAXIMIZED_HORZ"));
    const auto clients = RootWindows("_NET_CLIENT_LIST");
    EXPECT_NE(std::find(clients.begin(), clients.end(), owner_), clients.end());
    if (HasFailure()) SaveScreenshot("main-window-round-" + std::to_string(round));
    EndSession();
  }
}

// The prompt below the link is activated when it shows, so the keys reach it and a click
// elsewhere (on the game) dismisses it without an answer. Nothing forces the focus here.
TEST_F(MainWindowOnDesktop, ThePromptTakesTheKeysAndAClickOnTheGameDismissesIt) {
  NextLogin("2服-一区-fay", "800080");
  StartMainWindow();
  ASSERT_TRUE(WaitFor([&] { return CountLogsWith("frame ") == 1; }));
  ExpectFillsTheWorkArea("first frame");
  const Geometry g = GeometryOf(owner_);
  const int link_x = g.x + g.width - 285 + 60;
  const int link_y = g.y + 15;
  auto open_prompt = [&] {
    Click(link_x, link_y);
    std::vector<WindowId> prompt;
    EXPECT_TRUE(WaitFor([&] { return !(prompt = VisibleWindows("登录其他账号")).empty(); }));
    if (prompt.empty()) return WindowId{0};
    EXPECT_TRUE(WaitFor([&] { return ActiveWindow() == prompt[0]; }, 3s)) << "the prompt is not active";
    return prompt[0];
  };

  // Enter answers "是": a further login in this window.
  NextLogin("2服-一区-gus", "808080");
  WindowId prompt = open_prompt();
  ASSERT_NE(prompt, 0u);
  EXPECT_EQ(GeometryOf(prompt).y, g.y + 7 + 16);  // right below the link
  XDo({"key", "Return"});
  EXPECT_TRUE(WaitFor([&] { return CountLogsWith("frame ") == 2; }));
  EXPECT_TRUE(VisibleWindows("登录其他账号").empty());

  // A click on the game hides it; the main window is asked for nothing.
  const std::size_t children = Logs().size();
  const int started = LoginChildren();
  prompt = open_prompt();
  ASSERT_NE(prompt, 0u);
  Click(g.x + g.width / 2, g.y + g.height / 2);
  EXPECT_TRUE(WaitFor([&] { return VisibleWindows("登录其他账号").empty(); }, 3s)) << "still shown";
  RoundTrip();
  EXPECT_EQ(LoginChildren(), started);
  EXPECT_EQ(Logs().size(), children);

  // Escape answers "否": a new main window, whose own first login names another owner.
  prompt = open_prompt();
  ASSERT_NE(prompt, 0u);
  XDo({"key", "Escape"});
  WindowId other = 0;
  ASSERT_TRUE(WaitFor([&] {
    for (const auto& [pid, log] : Logs()) {
      unsigned id = 0;
      if (sscanf(log.c_str(), "owner %u", &id) == 1 && id != owner_) other = id;
    }
    return other != 0;
  }));
  EXPECT_TRUE(WaitFor([&] { return CountLogsWith("frame ") == 3; }));
  // End the other window's process; its child follows on its own.
  const pid_t other_process = ProgramWindowProcess(other);
  ASSERT_NE(other_process, 0);
  kill(other_process, SIGKILL);
}

}  // namespace
}  // namespace ylcs
