// The keys of a game tab, end to end on a desktop of its own with openbox: the launcher logs in
// against the stand-in service, and the player types without clicking into the game. The game page
// reports every key and every focus change it receives to the service, which logs them: whether a
// key reached the tab shown is read from there.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace ylcs
