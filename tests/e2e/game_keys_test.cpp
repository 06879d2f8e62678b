// The keys of a game tab, end to end on a desktop of its own with openbox: the launcher logs in
// against the stand-in service, and the player types without clicking into the game. The game page
// reports every key and every focus change it receives to the service, which logs them: whether a
// key reached the tab shown is read from there.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include <gio/gio.h>

#include "launcher_desktop.h"
#include "platform/handles.h"
#include "platform/message_transport.h"
#include "private_bus.h"
#include "road_driver.h"
#include "round_trip.h"
#include "rules/app/program_messages.h"
#include "window_manager_round_trip.h"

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

// An input method of the test's own: fcitx5 on a session bus of its own, configured in the test's
// home with pinyin after the keyboard layout (switched on with its trigger key, Ctrl+Space), and
// the toolkit of every process started from now on talking to it (GTK_IM_MODULE=fcitx).
class PinyinInputMethod {
 public:
  explicit PinyinInputMethod(const std::string& home) {
    std::filesystem::create_directories(home + "/.config/fcitx5");
    std::ofstream(home + "/.config/fcitx5/profile") << "[Groups/0]\nName=Default\nDefault Layout=us\n"
                                                       "DefaultIM=pinyin\n\n"
                                                       "[Groups/0/Items/0]\nName=keyboard-us\nLayout=\n\n"
                                                       "[Groups/0/Items/1]\nName=pinyin\nLayout=\n\n"
                                                       "[GroupOrder]\n0=Default\n";
    const PrivateBus bus = StartPrivateBus(home);
    bus_daemon_ = bus.daemon;
    const std::string& address = bus.address;
    if (address.empty()) return;
    g_setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), TRUE);
    g_setenv("GTK_IM_MODULE", "fcitx", TRUE);
    GError* error = nullptr;
    bus_ = GObjectPtr<GDBusConnection>::Adopt(g_dbus_connection_new_for_address_sync(
        address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error));
    if (error) g_error_free(error);
    // The front end the toolkit talks to, the pinyin engine and its punctuation, the candidate
    // window; its log stays in the home.
    fcitx_ = StartProcess({"/bin/sh", "-c",
                           "exec fcitx5 --disable=all --enable=dbus,dbusfrontend,keyboard,pinyin,punctuation,"
                           "classicui,xcb 2>\"$0\"",
                           home + "/fcitx5.log"});
  }
  ~PinyinInputMethod() {
    KillProcess(fcitx_);
    bus_.reset();
    KillProcess(bus_daemon_);
  }
  PinyinInputMethod(const PinyinInputMethod&) = delete;
  PinyinInputMethod& operator=(const PinyinInputMethod&) = delete;

  // Whether fcitx5 answers on the bus.
  bool Ready() const {
    return !Call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "GetNameOwner",
                 g_variant_new("(s)", "org.fcitx.Fcitx5"))
                .empty();
  }
  // The input method of the input field that has the keyboard ("keyboard-us" while it is off).
  std::string Current() const {
    return Call("org.fcitx.Fcitx5", "/controller", "org.fcitx.Fcitx.Controller1", "CurrentInputMethod",
                nullptr);
  }
  // The state of the input field that has the keyboard: 0 when none has (or fcitx5 does not
  // answer), 1 while the input method is off in it, 2 while it is on.
  int State() const {
    if (!bus_) return 0;
    GVariant* answer = g_dbus_connection_call_sync(
        bus_.get(), "org.fcitx.Fcitx5", "/controller", "org.fcitx.Fcitx.Controller1", "State", nullptr,
        G_VARIANT_TYPE("(i)"), G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
    if (answer == nullptr) return 0;
    gint32 state = 0;
    g_variant_get(answer, "(i)", &state);
    g_variant_unref(answer);
    return state;
  }

 private:
  // The first string of a method's answer, empty on an error.
  std::string Call(const char* destination, const char* path, const char* interface, const char* method,
                   GVariant* arguments) const {
    if (!bus_) return {};
    GVariant* answer =
        g_dbus_connection_call_sync(bus_.get(), destination, path, interface, method, arguments,
                                    G_VARIANT_TYPE("(s)"), G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
    if (answer == nullptr) return {};
    const gchar* text = nullptr;
    g_variant_get(answer, "(&s)", &text);
    std::string value = text ? text : "";
    g_variant_unref(answer);
    return value;
  }

  pid_t bus_daemon_ = -1;
  pid_t fcitx_ = -1;
  GObjectPtr<GDBusConnection> bus_;
};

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
  // Waits until the page of `who` reports that it listens for keys (its script has run).
  bool PageListens(const std::string& who) const { return Arrives(0, {who, "ready", ""}); }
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
  // Whether the page of `who` has the keyboard focus, as its last report of focus or blur says.
  bool HasFocus(const std::string& who) const {
    bool focused = false;
    for (const InputEvent& e : Inputs()) {
      if (e.who == who && (e.type == "focus" || e.type == "blur")) focused = e.type == "focus";
    }
    return focused;
  }
  // Waits until the window manager has given the main window the keyboard (the login window that
  // had it has gone) and the page of `who` has the focus in it, then types the keys and expects
  // each in that page, and in no other page.
  void ExpectKeysReach(const std::string& who) {
    const std::string main = std::to_string(launcher_->main_window());
    EXPECT_TRUE(WaitFor(
        [&] {
          return RunForOutput({"xdotool", "getwindowfocus"}) == main + "\n";
        },
        10s))
        << "the main window did not get the keyboard";
    EXPECT_TRUE(WaitFor([&] { return HasFocus(who); }, 10s)) << who << "'s page did not get the focus";
    const std::size_t from = Inputs().size();
    XDo({"key", "--delay", "80", "x", "space", "Return", "Escape"});
    const std::vector<std::string> typed{"x", " ", "Enter", "Escape"};
    for (const std::string& key : typed) {
      EXPECT_TRUE(Arrives(from, {who, "keydown", key}))
          << "'" << key << "' did not reach " << who << "'s tab";
    }
    // A page reports its keys asynchronously: the Ctrl of a switch, which went to the tab shown
    // until then, may be logged after this point. The keys typed here went to one tab alone.
    const auto events = Inputs();
    for (std::size_t i = from; i < events.size(); ++i) {
      if (events[i].type == "keydown" &&
          std::find(typed.begin(), typed.end(), events[i].key) != typed.end()) {
        EXPECT_EQ(events[i].who, who) << "'" << events[i].key << "' went to another tab";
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
  ASSERT_TRUE(PageListens("alice"));
  ExpectKeysReach("alice");

  ASSERT_TRUE(PostWindowMessage(main, WM_ADD_ACCOUNT, 1, 0));
  const unsigned long page = FindLoginPage(30s);
  ASSERT_NE(page, 0u);
  TypeLogin(page, "bob");
  ASSERT_TRUE(WaitFor([&] { return FramesOf(main).size() == 2; }, 30s)) << "no second tab";
  // The login's process hands over from its login window to its frame: a key typed in that moment
  // goes to the login window it closes, and under some window managers a key typed right after
  // the frame got the focus is still lost: no event of the desktop tells when that moment is over.
  // So a key the game does nothing with (Shift) is typed until bob's page reports one.
  ASSERT_TRUE(PageListens("bob"));
  ASSERT_TRUE(WaitFor(
      [&] {
        const std::size_t from = Inputs().size();
        XDo({"key", "shift"});
        return WaitFor(
            [&] {
              const auto events = Inputs();
              return std::find(events.begin() + static_cast<long>(std::min(from, events.size())),
                               events.end(), InputEvent{"bob", "keydown", "Shift"}) != events.end();
            },
            1s);
      },
      20s))
      << "bob's page never took a key";
  ExpectKeysReach("bob");

  // The page shown again is told it has the focus, the one hidden that it lost it.
  const std::size_t before_switch = Inputs().size();
  XDo({"key", "ctrl+Tab"});
  EXPECT_TRUE(Arrives(before_switch, {"alice", "focus", ""})) << "alice's page was not told of the focus";
  EXPECT_TRUE(Arrives(before_switch, {"bob", "blur", ""})) << "bob's page was not told it lost the focus";
  ExpectKeysReach("alice");
}

// With a Chinese input method, the game's chat line takes pinyin: Ctrl+Space switches pinyin on in
// the tab, and Space picks the first candidate of "nihao", which the page receives as 你好.
TEST_F(GameKeys, AnInputMethodTurnsPinyinIntoChineseInTheTab) {
  const PinyinInputMethod input_method(launcher_->path());
  ASSERT_TRUE(WaitFor([&] { return input_method.Ready(); }, 20s)) << "fcitx5 did not come up";
  main_ = launcher_->Start();
  launcher_->LogIn("alice");
  ASSERT_FALSE(HasFatalFailure());
  const auto main = static_cast<WindowId>(launcher_->main_window());
  ASSERT_TRUE(WaitFor([&] { return ShownFrameOf(main) != 0; }, 20s));
  ASSERT_TRUE(PageListens("alice"));

  // The chat line in the game's bottom-left corner, clicked.
  const Geometry frame = GeometryOf(ShownFrameOf(main));
  ASSERT_EQ(input_method.State(), 0) << "an input field had the keyboard before the click";
  Click(frame.x + 16 + 120, frame.y + frame.height - 16 - 14);
  // The game's canvas takes no text: the input method gets an input field with the chat line.
  ASSERT_TRUE(WaitFor([&] { return input_method.State() != 0; }, 5s))
      << "the chat line did not take the keyboard";
  const std::size_t from = Inputs().size();
  XDo({"key", "ctrl+space"});
  EXPECT_TRUE(WaitFor([&] { return input_method.Current() == "pinyin"; }, 5s))
      << "Ctrl+Space did not switch pinyin on (input method: " << input_method.Current() << ")";
  XDo({"type", "--delay", "120", "nihao"});
  XDo({"key", "space"});
  EXPECT_TRUE(Arrives(from, {"alice", "compose", "你好"})) << "the page did not receive 你好";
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
  // The window manager has placed it and, had it been asked to, activated it.
  ASSERT_TRUE(RoundTrip(static_cast<WindowId>(main)));
  ASSERT_TRUE(WindowManagerRoundTrip());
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
  // The notice is fetched and shown in one call of the main window: answered after it, a copy-data
  // request finds it over.
  RoundTrip(static_cast<WindowId>(main));
  EXPECT_EQ(VisibleWindowsOf(main_), std::vector<unsigned long>{}) << "something of the program shows";
}

}  // namespace
}  // namespace ylcs
