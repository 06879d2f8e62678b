// Processes of the launcher that die under it, end to end against the stand-in service on the
// suite's display: a tab's web process killed once and twice.
#include <gtest/gtest.h>

#include "road_driver.h"
#include "stand_in_service.h"
#include "temp_home.h"

namespace ylcs {
namespace {

using namespace ylcs::testing;

class FaultsRoad : public ::testing::Test {
 protected:
  void SetUp() override {
    gdk_set_allowed_backends("x11");
    if (!gtk_init_check(nullptr, nullptr)) GTEST_SKIP() << "no display";
    ASSERT_NE(service_.port(), 0);
    g_setenv("YLCS_SERVICE_HOST", service_.host().c_str(), TRUE);
    g_setenv("YLCS_LOGIN_HOST", service_.host().c_str(), TRUE);
    g_setenv("YLCS_GAMEHALL_URL", service_.Url("/").c_str(), TRUE);
  }
  void TearDown() override {
    KillProcess(main_);
    XDo({"mousemove", "5", "1070"});
  }

  // Logs the account in (the first login starts the launcher) and returns its tab's process.
  pid_t OpenTab(const std::string& account) {
    const std::vector<pid_t> before = main_window_ ? ProcessesWith(Needle()) : std::vector<pid_t>{};
    if (main_ < 0) {
      main_ = StartProcess({YLCSKELVO, "/YlcsKelvoD"});
    } else {
      PostWindowMessage(main_window_, WM_ADD_ACCOUNT, 1, 0);
    }
    const unsigned long page = FindLoginPage(30s);
    if (page == 0) return 0;
    TypeLogin(page, account);
    if (!WaitFor([&] { return Requests("account=" + account) > 0; }, 30s)) return 0;
    if (main_window_ == 0) main_window_ = FindMainWindow(30s);
    pid_t tab = 0;
    WaitFor(
        [&] {
          for (pid_t pid : ProcessesWith(Needle())) {
            if (std::find(before.begin(), before.end(), pid) == before.end()) tab = pid;
          }
          return tab != 0 && FramesOf(main_window_).size() == before.size() + 1;
        },
        30s);
    return tab;
  }

  std::string Needle() const { return "/newgm /" + std::to_string(main_window_); }
  int Requests(const std::string& text) const {
    return GamePageRequests(home_.path() + "/requests.log", text);
  }

  // The tab's own web process once the engine has started it (and, after a kill, a new one).
  pid_t WebProcessOf(pid_t tab, pid_t not_this = 0) {
    pid_t web = 0;
    WaitFor(
        [&] {
          for (pid_t pid : ChildrenWith(tab, "WebKitWebProcess")) {
            if (pid != not_this) web = pid;
          }
          return web != 0;
        },
        30s);
    return web;
  }

  bool MainAlive() const { return main_ > 0 && waitpid(main_, nullptr, WNOHANG) == 0; }

  TempHome home_;
  StandInService service_{{"--requests-log", home_.path() + "/requests.log"}};
  pid_t main_ = -1;
  WindowId main_window_ = 0;
};

// The first death of the web process under a tab loads its game page again (the service sees
// the request); the second ends the tab's process. The main window lives on, still showing the
// other tab, and the dead tab can be closed from the strip like any other.
TEST_F(FaultsRoad, AWebProcessLostOnceReloadsTheGameAndLostTwiceLeavesADeadTabThatCloses) {
  const pid_t alice = OpenTab("alice");
  ASSERT_NE(alice, 0) << "alice's tab";
  const pid_t bob = OpenTab("bob");
  ASSERT_NE(bob, 0) << "bob's tab";
  const Window alice_frame = FramesOf(main_window_).front();
  const int loads = Requests("account=bob");

  const pid_t first = WebProcessOf(bob);
  ASSERT_NE(first, 0) << "no web process under bob's tab";
  kill(first, SIGKILL);
  EXPECT_TRUE(WaitFor([&] { return Requests("account=bob") == loads + 1; }, 30s))
      << "the game was not reloaded";
  const pid_t second = WebProcessOf(bob, first);
  ASSERT_NE(second, 0) << "no new web process";
  SpinFor(1s);
  EXPECT_EQ(Requests("account=bob"), loads + 1) << "loaded more than once";
  EXPECT_TRUE(ProcessAlive(bob));

  kill(second, SIGKILL);
  EXPECT_TRUE(WaitFor([&] { return !ProcessAlive(bob); }, 15s)) << "the tab's process did not end";
  EXPECT_EQ(Requests("account=bob"), loads + 1) << "reloaded after the second loss";
  EXPECT_TRUE(MainAlive());
  EXPECT_TRUE(ProcessAlive(alice));
  EXPECT_TRUE(WaitFor([&] { return FramesOf(main_window_).size() == 1; }, 10s));
  EXPECT_TRUE(IsMapped(main_window_));

  // The dead tab, the second of the strip, closes after the question; alice's tab shows.
  const Geometry m = GeometryOf(main_window_);
  Click(m.x + 120 + 189 + 80, m.y + 14, 2);
  const unsigned long question = FindMessageBox(main_window_, 20s);
  ASSERT_NE(question, 0u) << "no question for the dead tab";
  const Geometry q = GeometryOf(question);
  EXPECT_TRUE(ClickUntilGone(question, q.x + q.width / 2 - 30, q.y + q.height - 40));
  EXPECT_TRUE(WaitFor([&] { return ShownFrameOf(main_window_) == alice_frame; }, 10s));
  EXPECT_TRUE(MainAlive());
  if (HasFailure()) SaveScreenshot("faults-road-web-process");
}

}  // namespace
}  // namespace ylcs
