// The road of a login, end to end: the launcher against the stand-in service on a display.
#include <gtest/gtest.h>

#include "platform/message_transport.h"

#include <sys/wait.h>

#include <fstream>

#include "desktop_driver.h"
#include "loopback.h"
#include "process_driver.h"
#include "road_driver.h"
#include "road_test.h"
#include "rules/app/program_messages.h"
#include "stand_in_service.h"
#include "temp_home.h"

#include <algorithm>

namespace ylcs {
namespace {

using namespace ylcs::testing;
constexpr int kPageLeft = 353;
constexpr int kPageTop = 87;

class LoginRoad : public RoadTest {
 protected:
  void StartLauncher() { main_ = StartProcess({YLCSKELVO, "/YlcsKelvoD"}); }
};

TEST_F(LoginRoad, LogInTwoAccountsRefuseADuplicateCloseATabAndEndEveryChild) {
  StartLauncher();
  const unsigned long page = FindLoginPage(30s);
  ASSERT_NE(page, 0u) << "no login window";
  // Where the page paints its see-through colour the background shows; elsewhere the page does.
  const Rgb8 behind = FilePixel(std::string(SKIN_DIR) + "/129.png", kPageLeft + 20, kPageTop + 400);
  WaitFor([&] {
    return ScreenPixel(kPageLeft + 20, kPageTop + 400) == behind &&
           ScreenPixel(kPageLeft + 20, kPageTop + 100) !=
               FilePixel(std::string(SKIN_DIR) + "/129.png", kPageLeft + 20, kPageTop + 100);
  });
  EXPECT_EQ(ScreenPixel(kPageLeft + 20, kPageTop + 400), behind);
  EXPECT_NE(ScreenPixel(kPageLeft + 20, kPageTop + 100),
            FilePixel(std::string(SKIN_DIR) + "/129.png", kPageLeft + 20, kPageTop + 100));

  TypeLogin(page, "alice");
  const WindowId main = FindMainWindow(30s);
  if (main == 0) SaveScreenshot("login_road_after_login");
  ASSERT_NE(main, 0u) << "no main window after the login";
  GdkRectangle area{};
  gdk_monitor_get_workarea(gdk_display_get_primary_monitor(gdk_display_get_default()), &area);
  EXPECT_EQ(GeometryOf(main).width, area.width);
  EXPECT_EQ(GeometryOf(main).height, area.height);
  // The tab opens the game address the login page handed over, carrying the account.
  const std::string needle = "/newgm /" + std::to_string(main);
  EXPECT_TRUE(WaitFor([&] { return ProcessesWith(needle).size() == 1; }, 30s));
  EXPECT_TRUE(WaitFor([&] { return RequestsSeen().find("account=alice") != std::string::npos; }, 30s));

  // A second account through the new-tab request.
  ASSERT_TRUE(PostWindowMessage(main, WM_ADD_ACCOUNT, 1, 0));
  const unsigned long second = FindLoginPage(30s);
  ASSERT_NE(second, 0u);
  TypeLogin(second, "bob");
  EXPECT_TRUE(WaitFor([&] { return ProcessesWith(needle).size() == 2; }, 30s));
  EXPECT_TRUE(WaitFor([&] { return RequestsSeen().find("account=bob") != std::string::npos; }, 30s));
  RoundTrip(main);
  // The main window shows no page: its process never loads the web engine; a tab's does.
  const auto maps_engine = [](pid_t pid) {
    return ReadWholeFile("/proc/" + std::to_string(pid) + "/maps").find("libwebkit2gtk") != std::string::npos;
  };
  if (YLCS_ENGINE_LOADED_ON_DEMAND) {
    EXPECT_FALSE(maps_engine(main_));
  }
  for (const pid_t tab : ProcessesWith(needle)) EXPECT_TRUE(maps_engine(tab));

  // The same account on the same server again is refused with the message, then the login ends.
  ASSERT_TRUE(PostWindowMessage(main, WM_ADD_ACCOUNT, 1, 0));
  const unsigned long third = FindLoginPage(30s);
  ASSERT_NE(third, 0u);
  TypeLogin(third, "alice");
  const unsigned long box = FindMessageBox(main, 20s);
  ASSERT_NE(box, 0u) << "no refusal message";
  const Geometry b = GeometryOf(box);
  EXPECT_TRUE(ClickUntilGone(box, b.x + b.width / 2, b.y + b.height - 40));
  EXPECT_TRUE(WaitFor([&] { return ProcessesWith(needle).size() == 2; }, 30s));

  // Close the second tab: middle click, then Yes.
  const Geometry m = GeometryOf(main);
  Click(m.x + 120 + 189 + 80, m.y + 14, 2);
  const unsigned long question = FindMessageBox(main, 20s);
  ASSERT_NE(question, 0u);
  const Geometry q = GeometryOf(question);
  EXPECT_TRUE(ClickUntilGone(question, q.x + q.width / 2 - 30, q.y + q.height - 40));
  EXPECT_TRUE(WaitFor([&] { return ProcessesWith(needle).size() == 1; }, 30s));

  // The main window dies: every child ends on its own (owner checks every 800 ms; the bound leaves
  // room for a loaded machine).
  kill(main_, SIGKILL);
  waitpid(main_, nullptr, 0);
  main_ = -1;
  EXPECT_TRUE(WaitFor([&] { return ProcessesWith(needle).empty(); }, 8s));
}

// A login page that cannot be loaded (the service is down) leaves the background alone, with
// nothing over it; its minimise and close pictures then end the login, as the page's own would.
TEST_F(LoginRoad, WithTheServiceDownTheBackgroundShowsAloneAndItsPicturesEndTheLogin) {
  const struct {
    const char* tabs_at_start;
    int x, y;  // the picture on the background
  } cases[] = {
      {"/0", 865, 102},  // close
      {"/1", 842, 102},  // minimise, with tabs already open: the login is given up
  };
  const std::string down = "127.0.0.1:" + std::to_string(ClosedPort());
  g_setenv("YLCS_LOGIN_HOST", down.c_str(), TRUE);
  for (const auto& c : cases) {
    FILE* peer_out = nullptr;
    const pid_t peer = StartProcess({MESSAGE_PEER}, &peer_out);
    const std::string owner = ReadLine(peer_out);
    const int retries = StepsTraced("login page tried again");
    const pid_t login = StartTraced({"/newgm", "/" + owner, c.tabs_at_start});
    unsigned long background = 0;
    ASSERT_TRUE(WaitFor(
        [&] {
          for (unsigned long id : VisibleWindowsNamed(kRoadTitle)) {
            if (GeometryOf(id).x == 0) background = id;
          }
          return background != 0;
        },
        30s))
        << c.tabs_at_start;
    // The page fails at once: by its first try again it would have shown itself, were it to.
    ASSERT_TRUE(WaitFor([&] { return StepsTraced("login page tried again") > retries; }, 30s));
    bool page_shown = false;
    for (unsigned long id : VisibleWindowsNamed(kRoadTitle)) page_shown |= GeometryOf(id).x == kPageLeft;
    EXPECT_FALSE(page_shown);
    // Where the page would be, the background's own picture shows.
    const Rgb8 white{255, 255, 255};
    EXPECT_NE(ScreenPixel(kPageLeft + 300, kPageTop + 200), white);
    EXPECT_EQ(ScreenPixel(kPageLeft + 300, kPageTop + 200),
              FilePixel(std::string(SKIN_DIR) + "/129.png", kPageLeft + 300, kPageTop + 200));
    if (::testing::Test::HasFailure()) SaveScreenshot("login_service_down");

    Click(c.x, c.y);
    EXPECT_TRUE(EndsWithin(login, 10s)) << c.tabs_at_start;
    // The owner hears that the login was given up.
    EXPECT_EQ(ReadLine(peer_out), "post 274 61536 7531 " + std::to_string(login)) << c.tabs_at_start;
    KillProcess(peer);
    fclose(peer_out);
  }
}

// A portal that answers only after the launcher started: the login page keeps being tried while
// the background shows alone, and its form appears by itself, with no restart of the program.
TEST_F(LoginRoad, LoginPageAppearsByItselfOnceThePortalAnswers) {
  const int port = ClosedPort();
  const std::string host = "127.0.0.1:" + std::to_string(port);
  g_setenv("YLCS_SERVICE_HOST", host.c_str(), TRUE);
  g_setenv("YLCS_LOGIN_HOST", host.c_str(), TRUE);
  g_setenv("YLCS_GAMEHALL_URL", ("http://" + host + "/").c_str(), TRUE);
  main_ = StartTraced({"/YlcsKelvoD"});
  // The first load and two tries after it, each ended without a page.
  ASSERT_TRUE(WaitFor(
      [&] { return StepsTraced("login page tried again") >= 2 && StepsTraced("load finished") >= 3; }, 60s));
  EXPECT_EQ(FindLoginPage(0s), 0u) << "a login page without a portal";

  StandInService late{{"--port", std::to_string(port), "--requests-log", RequestsLog()}};
  ASSERT_EQ(late.port(), port);
  const unsigned long page = FindLoginPage(15s);
  if (page == 0) SaveScreenshot("login_portal_late");
  ASSERT_NE(page, 0u) << "no login form within 15 s of the portal answering";
  // The form is the portal's own: a login through it opens the game.
  TypeLogin(page, "alice");
  EXPECT_NE(FindMainWindow(30s), 0u) << "no main window after the login";
}

// A main window that goes away while the login hands it the tab caption refused nothing: the
// login ends at once, with no message box left waiting for a player who has no window any more.
TEST_F(LoginRoad, MainWindowGoneAsTheLoginSendsItsCaptionEndsTheLoginWithoutAMessage) {
  FILE* peer_out = nullptr;
  const pid_t peer = StartProcess({MESSAGE_PEER, "--vanish"}, &peer_out);
  const std::string owner = ReadLine(peer_out);
  const pid_t login = StartProcess({YLCSKELVO, "/newgm", "/" + owner, "/0"});
  const unsigned long page = FindLoginPage(30s);
  ASSERT_NE(page, 0u) << "no login page";
  TypeLogin(page, "alice");
  EXPECT_TRUE(EndsWithin(login, 10s)) << "the login outlived its main window";
  EXPECT_TRUE(VisibleWindowsNamed(kRoadTitle).empty()) << "a window of the login is left";
  if (::testing::Test::HasFailure()) SaveScreenshot("login_owner_gone");
  KillProcess(login);
  KillProcess(peer);
  fclose(peer_out);
}

}  // namespace
}  // namespace ylcs
