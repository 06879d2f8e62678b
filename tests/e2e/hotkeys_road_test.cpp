// The global keys with real game tabs, end to end: the launcher logs in against the stand-in
// service on the suite's display, and the player presses the keys with xdotool. (Without a window
// manager a click moves no keyboard focus, so the test gives the focus where the player clicked,
// as the login road does; activation and stacking are tested with stand-in tabs on openbox.) What the service
// receives tells whether a page was loaded again; what a PulseAudio null sink records tells whether a page is
// heard.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "../extras/null_sink_audio.h"
#include "desktop_driver.h"
#include "platform/message_transport.h"
#include "process_driver.h"
#include "road_driver.h"
#include "road_test.h"
#include "rules/app/program_messages.h"
#include "rules/hotkeys/virtual_keys.h"
#include "stand_in_service.h"
#include "temp_home.h"

namespace ylcs {
namespace {

using namespace ylcs::testing;
constexpr double kAudible = 0.02;  // the tone plays at 0.4 and 0.5 of full scale
constexpr double kSilent = 0.002;  // a null sink left alone records zeros

class HotkeysRoad : public RoadTest {
 protected:
  HotkeysRoad() : RoadTest(WithContentFolder{}) {}

  void SetUp() override {
    RoadTest::SetUp();
    if (IsSkipped()) return;
    // The keys live in Statistic.ini beside the program: a copy in a folder of this test.
    folder_ = home_.path() + "/program/";
    std::filesystem::create_directories(folder_);
    std::filesystem::copy_file(YLCSKELVO, folder_ + "ylcskelvo");
  }
  void SetKeys(const std::string& lines) {
    std::ofstream(folder_ + "Statistic.ini") << "[YlcsKelvo]\n" << lines;
  }

  // Logs in on the login page that shows with the account.
  void LogIn(const std::string& account) {
    const unsigned long page = FindLoginPage(30s);
    ASSERT_NE(page, 0u) << "no login page for " << account;
    TypeLogin(page, account);
    const bool loaded = WaitFor([&] { return Requests("account=" + account) > 0; }, 30s);
    if (!loaded) SaveScreenshot("hotkeys-road-login-" + account);
    ASSERT_TRUE(loaded) << account << "'s game";
  }

  // Starts the launcher and logs in the accounts, each in a tab of one main window.
  void StartWithTabs(const std::vector<std::string>& accounts) {
    main_ = StartProcess({folder_ + "ylcskelvo", "/YlcsKelvoD"});
    for (std::size_t i = 0; i < accounts.size(); ++i) {
      if (i > 0) {
        ASSERT_TRUE(PostWindowMessage(main_window_, WM_ADD_ACCOUNT, 1, 0));
      }
      LogIn(accounts[i]);
      if (i == 0) {
        main_window_ = FindMainWindow(30s);
        ASSERT_NE(main_window_, 0u);
      }
      ASSERT_TRUE(WaitFor([&] { return Frames().size() == i + 1; }, 30s));
    }
    for (const std::string& account : accounts) {
      ASSERT_TRUE(WaitFor([&] { return GamePageListens(RequestsLog(), account); }, 30s))
          << account << "'s page";
    }
  }

  std::vector<Window> Frames() const { return FramesOf(main_window_); }
  // Returns once a key typed into the game has gone the whole way: the main window has handed it
  // to the tab shown, the tab has taken it (and handed back what it hands back), and the main
  // window has taken that. Each step is a copy-data request answered after what came before it.
  void KeyRoundTrip() {
    const auto frame = static_cast<WindowId>(ShownFrame());
    RoundTrip(main_window_);
    ylcs::testing::RoundTrip(frame);
    RoundTrip(main_window_);
  }
  // The one frame that shows, or 0.
  Window ShownFrame() const { return ShownFrameOf(main_window_); }
  // Requests for game pages the service has seen whose line holds `text`.
  int Requests(const std::string& text) const { return GamePageRequests(RequestsLog(), text); }
  void ClickIntoTheGame() {
    const Geometry g = GeometryOf(main_window_);
    Click(g.x + g.width / 2, g.y + g.height / 2);
    XDo({"windowfocus", "--sync", std::to_string(main_window_)});
  }

  std::string folder_;
};

// With the boss key set to F5, F5 in a game page hides the main window and the page is not
// loaded again; the menu's F5 (lParam 7531) still reloads. Ctrl+Tab typed in a game page shows
// the next of three tabs, in turn, loading none of them again; Ctrl+Shift+Tab does nothing.
TEST_F(HotkeysRoad, F5AsBossKeyHidesWithoutReloadAndCtrlTabCyclesThreeGameTabs) {
  SetKeys("ShortKey=0,116\n");
  StartWithTabs({"alice", "bob", "cora"});
  ASSERT_FALSE(HasFatalFailure());
  const int loads = Requests("");
  ClickIntoTheGame();

  std::vector<Window> seen{ShownFrame()};
  ASSERT_NE(seen[0], 0u);
  for (int i = 0; i < 3; ++i) {
    XDo({"key", "ctrl+Tab"});
    Window now = 0;
    EXPECT_TRUE(WaitFor([&] { return (now = ShownFrame()) != 0 && now != seen.back(); }, 3s)) << i;
    seen.push_back(now);
  }
  EXPECT_NE(seen[1], seen[2]);
  EXPECT_NE(seen[0], seen[2]);
  EXPECT_EQ(seen[3], seen[0]);
  XDo({"key", "ctrl+shift+Tab"});
  KeyRoundTrip();
  EXPECT_EQ(ShownFrame(), seen[0]);
  EXPECT_EQ(Requests(""), loads) << "switching tabs loaded a page again";

  const int runs = GamePageReports(RequestsLog(), "type=ready");
  XDo({"key", "F5"});
  EXPECT_TRUE(WaitFor([&] { return !IsMapped(main_window_); }, 3s)) << "F5 did not hide the window";

  // The menu's F5 reloads the game, and once it runs again the page has been loaded once more in
  // all: a reload the typed F5 had started would have asked the service first.
  ASSERT_TRUE(PostWindowMessage(main_window_, WM_KEYDOWN, VK_F5, kSynthesizedMarker));
  EXPECT_TRUE(WaitFor([&] { return GamePageReports(RequestsLog(), "type=ready") == runs + 1; }, 10s))
      << "the menu's F5 did not reload";
  EXPECT_EQ(Requests(""), loads + 1) << "F5 reloaded the page";
  XDo({"key", "F5"});
  EXPECT_TRUE(WaitFor([&] { return IsMapped(main_window_); }, 3s)) << "F5 did not restore the window";
  if (HasFailure()) SaveScreenshot("hotkeys-road");
}

// A game page checks the window-switch key before Ctrl+D: with Ctrl+D as that key, Ctrl+D typed in
// a game page shows the other tab and opens no favourites dialog.
TEST_F(HotkeysRoad, CtrlDAsTheWindowSwitchKeySwitchesTabsAndOpensNoFavourites) {
  SetKeys("AltWndKey=2,68\n");
  StartWithTabs({"alice", "bob"});
  ASSERT_FALSE(HasFatalFailure());
  ClickIntoTheGame();
  const Window before = ShownFrame();
  ASSERT_NE(before, 0u);
  XDo({"key", "ctrl+d"});
  Window now = 0;
  EXPECT_TRUE(WaitFor([&] { return (now = ShownFrame()) != 0 && now != before; }, 3s))
      << "Ctrl+D did not show the other tab";
  // The tab that had the key opens the favourites later, when it is idle, had it taken the key
  // for them; with no window manager here, the dialog would show as soon as it asked.
  ylcs::testing::RoundTripAfterDeferredCalls(static_cast<WindowId>(before));  // a game frame says "no"
  EXPECT_TRUE(VisibleWindowsNamed("添加收藏").empty()) << "Ctrl+D opened the favourites too";
  EXPECT_NE(ShownFrame(), before);
  if (HasFailure()) SaveScreenshot("hotkeys-road-ctrl-d");
}

// A game tab that plays a tone (Web Audio and an <audio> element) is heard before Ctrl+Q, is
// silent from 700 ms after it, and is heard again after the second press.
TEST_F(HotkeysRoad, CtrlQSilencesTheGameTabAndASecondPressBringsTheSoundBack) {
  NullSinkAudio audio;
  if (!audio.up()) GTEST_SKIP() << "PulseAudio could not be started: " << audio.log();
  g_setenv("PULSE_SERVER", audio.address().c_str(), TRUE);
  g_setenv("PULSE_SINK", NullSinkAudio::kSink, TRUE);
  // The game page is the stand-in's tone page.
  std::filesystem::create_directories(home_.path() + "/content/game");
  std::filesystem::copy_file(std::string(SERVICE_CONTENT) + "/game/tone.html",
                             home_.path() + "/content/game/play.html");
  ASSERT_TRUE(audio.StartRecording());
  StartWithTabs({"dana"});
  ASSERT_FALSE(HasFatalFailure());
  ClickIntoTheGame();  // a page may wait for a gesture before it plays
  auto second_from = [&](long mark, long from) {
    double rms = -1;
    WaitFor([&] { return (rms = audio.Rms(mark + from, mark + from + 1000)) >= 0; }, 10s);
    return rms;
  };
  ASSERT_TRUE(
      WaitFor([&] { return audio.Rms(audio.RecordedMs() - 1000, audio.RecordedMs()) > kAudible; }, 15s))
      << "the tone is not heard";

  XDo({"key", "ctrl+q"});
  const long muted_at = audio.RecordedMs();
  const double muted = second_from(muted_at, 700);
  EXPECT_LT(muted, kSilent) << "heard 700 ms after Ctrl+Q";

  XDo({"key", "ctrl+q"});
  const long unmuted_at = audio.RecordedMs();
  const double after = second_from(unmuted_at, 1000);
  EXPECT_GT(after, kAudible) << "not heard after the second Ctrl+Q";
}

}  // namespace
}  // namespace ylcs
