// Processes of the launcher that die under it, end to end against the stand-in service on the
// suite's display: a tab's web process killed once and twice; kills at random moments of the road
// (YLCS_ROUNDS rounds each, 1 unless set; bench/kill_rounds.sh runs 50) and a soak of tabs opened
// and closed, which print their figures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <random>

#include "road_driver.h"
#include "road_test.h"
#include "stand_in_service.h"
#include "temp_home.h"

namespace ylcs {
namespace {

using namespace ylcs::testing;

int Rounds() {
  const char* text = g_getenv("YLCS_ROUNDS");
  return text ? std::max(1, std::atoi(text)) : 1;
}

class FaultsRoad : public RoadTest {
 protected:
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
  int Requests(const std::string& text) const { return GamePageRequests(RequestsLog(), text); }
  int PageReports(const std::string& text) const { return GamePageReports(RequestsLog(), text); }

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

  // Ends the launcher of the last round and waits until none of its processes is left.
  void StartOver() {
    KillProcess(main_);
    main_ = -1;
    main_window_ = 0;
    WaitFor([] { return ProcessesWith("ylcskelvo").empty() && ProcessesWith("WebKit").empty(); }, 20s);
  }
  std::chrono::milliseconds RandomDelay(int max_ms) {
    return std::chrono::milliseconds(std::uniform_int_distribution<int>(0, max_ms)(random_));
  }
  // Types bob's login into a second login (the first tab is open).
  void StartSecondLogin() { PostWindowMessage(main_window_, WM_ADD_ACCOUNT, 1, 0); }
  void TypeSecondLogin(const std::string& account) {
    const unsigned long page = FindLoginPage(30s);
    if (page != 0) TypeLogin(page, account);
  }

  // What must hold once a process of a living main window was lost: the main window and the
  // first tab live on, every embedded frame belongs to a living tab process (a lost tab leaves
  // none), the current tab is one of them or a dead tab showing nothing, and no window of the
  // program is left on screen without its process.
  void ExpectMainWindowWhole(pid_t first_tab, const std::string& round) {
    // The main window clears up after a lost process as the X server and the process's end tell
    // it (an emptied socket, a child gone): it is awaited, and then what the window had still
    // to do has been done once it answers.
    WaitFor(
        [&] {
          const std::size_t frames = FramesOf(main_window_).size();
          return frames >= 1 && frames <= ProcessesWith(Needle()).size() && OrphanWindows().empty();
        },
        15s);
    EXPECT_TRUE(RoundTripAfterDeferredCalls(main_window_)) << round << ": the main window does not answer";
    EXPECT_TRUE(MainAlive()) << round;
    EXPECT_TRUE(ProcessAlive(first_tab)) << round;
    EXPECT_TRUE(IsMapped(main_window_)) << round;
    const std::vector<pid_t> tabs = ProcessesWith(Needle());
    const std::size_t frames = FramesOf(main_window_).size();
    EXPECT_GE(frames, 1u) << round;
    EXPECT_LE(frames, tabs.size()) << round << ": a frame without its process";
    EXPECT_TRUE(OrphanWindows().empty()) << round << ": a window left without its process";
  }
  // What must hold once the main window's process was lost: every other process of the program
  // ends by itself and no window of it is left.
  void ExpectEverythingGone(const std::string& round) {
    EXPECT_TRUE(WaitFor([] { return ProcessesWith("ylcskelvo").empty(); }, 15s))
        << round << ": a process of the program outlived its main window";
    EXPECT_TRUE(WaitFor([] { return ProcessesWith("WebKit").empty(); }, 15s))
        << round << ": an engine process outlived its program";
    EXPECT_TRUE(WaitFor([] { return VisibleWindowsNamed(kRoadTitle).empty(); }, 5s))
        << round << ": a window left";
    if (::testing::Test::HasFailure()) {
      // What was left, for the report: the processes and the windows with their geometry.
      for (const ProcessInfo& p : ProcessesOfThisHome())
        std::cerr << "left: " << p.pid << " " << p.cmdline << "\n";
      for (unsigned long id : VisibleWindowsNamed(kRoadTitle)) {
        const Geometry g = GeometryOf(id);
        std::cerr << "left: window " << id << " of " << WindowPid(id) << " at " << g.x << "," << g.y << " "
                  << g.width << "x" << g.height << "\n";
      }
      SaveScreenshot("faults-road-left");
    }
  }

  // The delays are random; the seed goes into the test's record (and YLCS_FAULTS_SEED replays a
  // run) so a round that failed can be run again as it was.
  static unsigned Seed() {
    const char* given = g_getenv("YLCS_FAULTS_SEED");
    const unsigned seed =
        given ? static_cast<unsigned>(std::strtoul(given, nullptr, 10)) : std::random_device{}();
    std::cerr << "random delays: YLCS_FAULTS_SEED=" << seed << "\n";
    ::testing::Test::RecordProperty("seed", std::to_string(seed));
    return seed;
  }
  std::mt19937 random_{Seed()};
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
  ASSERT_TRUE(WaitFor([&] { return PageReports("who=bob&type=ready") == 1; }, 30s)) << "bob's game never ran";

  const pid_t first = WebProcessOf(bob);
  ASSERT_NE(first, 0) << "no web process under bob's tab";
  kill(first, SIGKILL);
  EXPECT_TRUE(WaitFor([&] { return Requests("account=bob") == loads + 1; }, 30s))
      << "the game was not reloaded";
  const pid_t second = WebProcessOf(bob, first);
  ASSERT_NE(second, 0) << "no new web process";
  // The game loaded again says it listens; by then a second load, had the tab asked for one
  // with the first, would have been asked of the engine too.
  EXPECT_TRUE(WaitFor([&] { return PageReports("who=bob&type=ready") == 2; }, 30s))
      << "the game loaded again never ran";
  for (const Window frame : FramesOf(main_window_)) {
    // bob's tab, which answers (a game frame takes no text, so it says "no")
    if (frame != alice_frame) ylcs::testing::RoundTrip(static_cast<WindowId>(frame));
  }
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

// The main window's process killed while the first login page loads, while the first game
// loads, or while a second login loads: every other process ends, no window is left.
TEST_F(FaultsRoad, KillingTheMainWindowAtRandomMomentsLeavesNoProcessAndNoWindow) {
  const int rounds = Rounds();
  int survivors = 0;
  for (int round = 0; round < rounds; ++round) {
    StartOver();
    const int moment = round % 3;
    const std::string name = "main round " + std::to_string(round) + " moment " + std::to_string(moment);
    if (moment == 0) {
      main_ = StartProcess({YLCSKELVO, "/YlcsKelvoD"});
      std::this_thread::sleep_for(RandomDelay(3000));
    } else if (moment == 1) {
      main_ = StartProcess({YLCSKELVO, "/YlcsKelvoD"});
      const unsigned long page = FindLoginPage(30s);
      if (page != 0) TypeLogin(page, "alice" + std::to_string(round));
      std::this_thread::sleep_for(RandomDelay(2000));
    } else {
      ASSERT_NE(OpenTab("alice" + std::to_string(round)), 0) << name;
      StartSecondLogin();
      std::this_thread::sleep_for(RandomDelay(3000));
    }
    KillProcess(main_);
    main_ = -1;
    ExpectEverythingGone(name);
    if (!HasFailure()) ++survivors;
  }
  std::cout << "main window killed: " << rounds << " rounds, " << survivors << " clean\n";
}

// A login child (of the second tab) killed while its page loads or while its game loads; a tab's
// process killed while its game loads, while it shows, or while it is being closed; a tab's web
// process killed while its game loads. The main window and its first tab live on, whole.
TEST_F(FaultsRoad, KillingAChildOrItsWebProcessAtRandomMomentsLeavesTheMainWindowWhole) {
  // Each round logs in anew several times: a run of its own (bench/kill_rounds.sh sets the
  // rounds), kept out of the suite, whose machine's load decides how fast a login page answers.
  if (g_getenv("YLCS_ROUNDS") == nullptr) GTEST_SKIP() << "run by bench/kill_rounds.sh";
  const int rounds = Rounds();
  const char* victims[] = {"login child", "tab process", "web process"};
  int clean[3] = {0, 0, 0};
  for (int round = 0; round < rounds; ++round) {
    for (int victim = 0; victim < 3; ++victim) {
      StartOver();
      const std::string name = std::string(victims[victim]) + " round " + std::to_string(round);
      const pid_t alice = OpenTab("alice");
      ASSERT_NE(alice, 0) << name;
      const bool failed_before = HasFailure();
      const std::vector<pid_t> before = ProcessesWith(Needle());
      StartSecondLogin();
      auto newest = [&] {
        pid_t found = 0;
        for (pid_t pid : ProcessesWith(Needle())) {
          if (std::find(before.begin(), before.end(), pid) == before.end()) found = pid;
        }
        return found;
      };
      pid_t child = 0;
      WaitFor([&] { return (child = newest()) != 0; }, 30s);
      ASSERT_NE(child, 0) << name;
      const int moment = round % 3;
      if (victim == 0) {
        if (moment != 0) TypeSecondLogin("bob");
        std::this_thread::sleep_for(RandomDelay(moment == 0 ? 2500 : 1500));
        kill(child, SIGKILL);
      } else if (victim == 1) {
        TypeSecondLogin("bob");
        if (moment == 2) {
          // Closing the tab from the strip: middle click, Yes, then the kill while it closes.
          WaitFor([&] { return FramesOf(main_window_).size() == 2; }, 30s);
          const Geometry m = GeometryOf(main_window_);
          Click(m.x + 120 + 189 + 80, m.y + 14, 2);
          const unsigned long question = FindMessageBox(main_window_, 20s);
          if (question != 0) {
            const Geometry q = GeometryOf(question);
            Click(q.x + q.width / 2 - 30, q.y + q.height - 40);
          }
          std::this_thread::sleep_for(RandomDelay(400));
        } else {
          std::this_thread::sleep_for(RandomDelay(moment == 0 ? 1500 : 4000));
        }
        kill(child, SIGKILL);
      } else {
        TypeSecondLogin("bob");
        pid_t web = 0;
        WaitFor(
            [&] {
              return !(ChildrenWith(child, "WebKitWebProcess").empty()) &&
                     (web = ChildrenWith(child, "WebKitWebProcess").front()) != 0;
            },
            30s);
        std::this_thread::sleep_for(RandomDelay(2000));
        if (web != 0) kill(web, SIGKILL);
      }
      ExpectMainWindowWhole(alice, name);
      if (HasFailure() && !failed_before) SaveScreenshot("faults-road-" + std::to_string(victim));
      if (!HasFailure()) ++clean[victim];
    }
  }
  for (int victim = 0; victim < 3; ++victim) {
    std::cout << victims[victim] << " killed: " << rounds << " rounds, " << clean[victim] << " clean\n";
  }
}

// With one tab kept open, a second tab is opened, logged in and closed again, round after
// round: the processes come back to their number, and the main window's descriptors and memory
// stay bounded (loose bounds: the engine's caches grow at first).
TEST_F(FaultsRoad, OpeningAndClosingASecondTabRoundAfterRoundStaysBounded) {
  const int rounds = std::max(2, Rounds());
  const pid_t alice = OpenTab("alice");
  ASSERT_NE(alice, 0);
  // The count is taken once the game runs: every process the engine starts for it has started.
  ASSERT_TRUE(WaitFor([&] { return PageReports("who=alice&type=ready") == 1; }, 30s))
      << "alice's game never ran";
  const std::size_t processes = ProcessesOfThisHome().size();
  const int descriptors = OpenDescriptors(main_);
  const long memory = ResidentKib(main_);
  std::cout << "round processes descriptors rss_kib\n"
            << "start " << processes << " " << descriptors << " " << memory << "\n";
  for (int round = 0; round < rounds; ++round) {
    const pid_t bob = OpenTab("bob");
    ASSERT_NE(bob, 0) << round;
    const Geometry m = GeometryOf(main_window_);
    Click(m.x + 120 + 189 + 80, m.y + 14, 2);
    const unsigned long question = FindMessageBox(main_window_, 20s);
    ASSERT_NE(question, 0u) << round;
    const Geometry q = GeometryOf(question);
    ASSERT_TRUE(ClickUntilGone(question, q.x + q.width / 2 - 30, q.y + q.height - 40)) << round;
    EXPECT_TRUE(WaitFor([&] { return !ProcessAlive(bob); }, 15s)) << round;
    EXPECT_TRUE(WaitFor([&] { return ProcessesOfThisHome().size() <= processes; }, 15s)) << round;
    std::cout << round << " " << ProcessesOfThisHome().size() << " " << OpenDescriptors(main_) << " "
              << ResidentKib(main_) << "\n";
  }
  EXPECT_TRUE(MainAlive());
  EXPECT_TRUE(ProcessAlive(alice));
  EXPECT_LE(OpenDescriptors(main_), descriptors + 8);
  EXPECT_LE(ResidentKib(main_), memory + 64 * 1024);
}

}  // namespace
}  // namespace ylcs
