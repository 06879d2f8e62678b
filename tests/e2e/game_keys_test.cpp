// The keys of a game tab, end to end on a desktop of its own with openbox: the launcher logs in
// against the stand-in service, and the player types without clicking into the game. The game page
// reports every key and every focus change it receives to the service, which logs them: whether a
// key reached the tab shown is read from there.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>

#include "launcher_desktop.h"
#include "platform/window_messages.h"
#include "road_driver.h"
#include "rules/app/window_messages.h"

namespace ylcs {
namespace {

using namespace ylcs::testing;

// One report of the game page: which account's page, what happened, which key.
struct InputEvent {
  std::string who;
  std::string type;
  std::string key;
  bool operator==(const InputEvent&) const = default;
};

// The value of `name` in a logged query, decoded.
std::string QueryValue(const std::string& query, const std::string& name) {
  std::istringstream pairs(query);
  for (std::string pair; std::getline(pairs, pair, '&');) {
    if (pair.rfind(name + "=", 0) != 0) continue;
    std::string value = pair.substr(name.size() + 1);
    std::replace(value.begin(), value.end(), '+', ' ');
    char* decoded = g_uri_unescape_string(value.c_str(), nullptr);
    std::string text = decoded ? decoded : "";
    g_free(decoded);
    return text;
  }
  return {};
}

class GameKeys : public ::testing::Test {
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

  // Every report of the game pages so far, in order.
  std::vector<InputEvent> Inputs() const {
    std::vector<InputEvent> events;
    std::istringstream lines(ReadWholeFile(launcher_->path() + "/requests.log"));
    for (std::string line; std::getline(lines, line);) {
      if (line.find(R"("path":"/game/input")") == std::string::npos) continue;
      const std::size_t at = line.find(R"("query":")");
      if (at == std::string::npos) continue;
      const std::size_t from = at + 9;
      const std::string query = line.substr(from, line.find('"', from) - from);
      events.push_back({QueryValue(query, "who"), QueryValue(query, "type"), QueryValue(query, "key")});
    }
    return events;
  }
  // Whether a page reports the event after the first `from` reports.
  bool Arrives(std::size_t from, const InputEvent& event) const {
    return WaitFor(
        [&] {
          const auto events = Inputs();
          return std::find(events.begin() + static_cast<long>(std::min(from, events.size())), events.end(),
                           event) != events.end();
        },
        10s);
  }
  // Waits until the window manager has given the main window the keyboard (the login window that
  // had it has gone), then types the keys and expects each in the page of `who`, and in no other page.
  void ExpectKeysReach(const std::string& who) {
    const std::string main = std::to_string(launcher_->main_window());
    EXPECT_TRUE(WaitFor(
        [&] {
          return RunForOutput({"xdotool", "getwindowfocus"}) == main + "\n";
        },
        10s))
        << "the main window did not get the keyboard";
    const std::size_t from = Inputs().size();
    XDo({"key", "--delay", "80", "x", "space", "Return", "Escape"});
    for (const char* key : {"x", " ", "Enter", "Escape"}) {
      EXPECT_TRUE(Arrives(from, {who, "keydown", key}))
          << "'" << key << "' did not reach " << who << "'s tab";
    }
    const auto events = Inputs();
    for (std::size_t i = from; i < events.size(); ++i) {
      if (events[i].type == "keydown") {
        EXPECT_EQ(events[i].who, who) << "a key went to another tab";
      }
    }
  }

  std::unique_ptr<LauncherHome> launcher_;
  pid_t main_ = -1;
};

// The tab shown has the keyboard without a click: after the first login, after a second login
// and after a switch with the window-switch key, letters, Space, Return and Escape reach its page
// (and no other), and a switch tells the pages which has the focus.
TEST_F(GameKeys, TheShownTabReceivesEveryKeyWithoutAClick) {
  main_ = launcher_->Start();
  launcher_->LogIn("alice");
  ASSERT_FALSE(HasFatalFailure());
  const auto main = static_cast<WindowId>(launcher_->main_window());
  ASSERT_TRUE(WaitFor([&] { return ShownFrameOf(main) != 0; }, 20s));
  SpinFor(1500ms);  // the page's script runs
  ExpectKeysReach("alice");

  ASSERT_TRUE(PostWindowMessage(main, WM_ADD_ACCOUNT, 1, 0));
  const unsigned long page = FindLoginPage(30s);
  ASSERT_NE(page, 0u);
  SpinFor(2s);
  TypeLogin(page, "bob");
  ASSERT_TRUE(WaitFor([&] { return FramesOf(main).size() == 2; }, 30s)) << "no second tab";
  // The login's process hands over from its login window to its frame: a key typed in that moment
  // goes to the login window it closes.
  SpinFor(1500ms);
  ExpectKeysReach("bob");

  // The page shown again is told it has the focus, the one hidden that it lost it.
  const std::size_t before_switch = Inputs().size();
  XDo({"key", "ctrl+Tab"});
  EXPECT_TRUE(Arrives(before_switch, {"alice", "focus", ""})) << "alice's page was not told of the focus";
  EXPECT_TRUE(Arrives(before_switch, {"bob", "blur", ""})) << "bob's page was not told it lost the focus";
  ExpectKeysReach("alice");
}

// The windows of a process that are on screen, leaving out GTK's 1 × 1 window out of sight.
std::vector<unsigned long> VisibleWindowsOf(pid_t pid) {
  std::vector<unsigned long> ids;
  std::istringstream lines(
      RunForOutput({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(pid), ""}));
  for (std::string line; std::getline(lines, line);) {
    if (line.empty()) continue;
    const Geometry g = GeometryOf(std::stoul(line));
    if (WindowPid(std::stoul(line)) == pid && g.width > 1 && g.x + g.width > 0 && g.y + g.height > 0)
      ids.push_back(std::stoul(line));
  }
  return ids;
}

// The notice comes up in the corner above the game a few seconds after the first tab, and the
// keys typed into the game stay in the game: the notice is above, not active.
TEST_F(GameKeys, TheNoticeShowsAboveTheGameAndLeavesItTheKeys) {
  main_ = launcher_->Start();
  launcher_->LogIn("alice");
  ASSERT_FALSE(HasFatalFailure());
  const unsigned long main = launcher_->main_window();
  unsigned long notice = 0;
  ASSERT_TRUE(WaitFor(
      [&] {
        for (unsigned long id : VisibleWindowsOf(main_)) {
          if (id != main && GeometryOf(id).width < 400) notice = id;
        }
        return notice != 0;
      },
      20s))
      << "no notice";
  SpinFor(500ms);  // the window manager has placed and, had it been asked to, activated it
  ExpectKeysReach("alice");
  EXPECT_TRUE(IsMapped(notice));
}

// The boss key pressed before the notice is due hides the whole program: the notice, fetched
// meanwhile, does not show on its own.
TEST_F(GameKeys, ABossKeyHideBeforeTheNoticeLeavesNothingOnScreen) {
  std::ofstream(launcher_->folder() + "Statistic.ini") << "[YlcsKelvo]\nShortKey=0,121\n";
  main_ = launcher_->Start();
  launcher_->LogIn("alice");
  ASSERT_FALSE(HasFatalFailure());
  const unsigned long main = launcher_->main_window();
  const std::string log = launcher_->path() + "/requests.log";
  ASSERT_EQ(ReadWholeFile(log).find("/notice/"), std::string::npos)
      << "the notice came too early for this test";
  XDo({"key", "F10"});
  ASSERT_TRUE(WaitFor([&] { return !IsMapped(main); }, 5s)) << "F10 did not hide the main window";
  ASSERT_TRUE(WaitFor([&] { return ReadWholeFile(log).find("/notice/") != std::string::npos; }, 20s))
      << "the notice was never fetched";
  SpinFor(1s);
  EXPECT_EQ(VisibleWindowsOf(main_), std::vector<unsigned long>{}) << "something of the program shows";
}

}  // namespace
}  // namespace ylcs
