// The global key listener on a display of the test's own, keys pressed with xdotool as a player
// (or another program) would press them.

#include "platform/global_key_listener.h"

#include <gtest/gtest.h>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <glib.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/x11_handles.h"
#include "private_desktop.h"

namespace ylcs {
namespace {

using namespace std::chrono_literals;
using testing::PrivateDesktop;

struct KeyDown {
  int virtual_key = 0;
  int modifiers = 0;
  friend bool operator==(const KeyDown&, const KeyDown&) = default;
};
std::ostream& operator<<(std::ostream& out, const KeyDown& k) {
  return out << "{" << k.virtual_key << ", " << k.modifiers << "}";
}

void SpinFor(std::chrono::milliseconds duration) {
  const auto until = std::chrono::steady_clock::now() + duration;
  while (std::chrono::steady_clock::now() < until) {
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    std::this_thread::sleep_for(5ms);
  }
}

bool IsModifierKey(int vk) { return vk == 16 || vk == 17 || vk == 18 || (vk >= 160 && vk <= 165); }

// Runs the main loop until `done` holds or the limit passes.
template <typename Predicate>
bool SpinUntil(Predicate done, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    SpinFor(5ms);
  }
  return true;
}

// Scroll Lock, pressed after the keys of a test: once the listener reports it, it has read every
// key before it (one connection, in order). No test presses it for itself.
constexpr int kMarkKey = 145;

// Presses keys with one xdotool command, then the mark key, and waits until the listener has
// reported the mark into `received`.
void PressAndMark(const PrivateDesktop& desktop, const std::vector<std::string>& xdotool_args,
                  const std::vector<KeyDown>& received) {
  std::vector<std::string> args{"xdotool"};
  args.insert(args.end(), xdotool_args.begin(), xdotool_args.end());
  args.insert(args.end(), {"key", "Scroll_Lock"});
  const std::size_t before = received.size();
  EXPECT_TRUE(desktop.RunSpinning(args));
  EXPECT_TRUE(SpinUntil(
      [&] {
        return std::any_of(received.begin() + static_cast<long>(before), received.end(),
                           [](const KeyDown& k) { return k.virtual_key == kMarkKey; });
      },
      10s))
      << "the listener did not report the mark key";
}

class GlobalKeyListenerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (desktop_.name().empty()) GTEST_SKIP() << "Xvfb could not be started";
  }

  // Presses keys with one xdotool command (keys it holds are released when it ends), the
  // listener reading them meanwhile, then gives the listener time to read the last ones: where
  // what is checked is how keys repeat over time.
  void Press(const std::vector<std::string>& xdotool_args, std::chrono::milliseconds settle = 300ms) {
    std::vector<std::string> args{"xdotool"};
    args.insert(args.end(), xdotool_args.begin(), xdotool_args.end());
    EXPECT_TRUE(desktop_.RunSpinning(args));
    SpinFor(settle);
  }
  // Presses keys, then the mark key, and waits until the listener has reported the mark.
  void PressAndMark(const std::vector<std::string>& xdotool_args) {
    ylcs::PressAndMark(desktop_, xdotool_args, received_);
  }
  // The key-downs the listener reported, without the modifier keys themselves and the mark.
  std::vector<KeyDown> MainKeys() const {
    std::vector<KeyDown> keys;
    for (const KeyDown& k : received_) {
      if (!IsModifierKey(k.virtual_key) && k.virtual_key != kMarkKey) keys.push_back(k);
    }
    return keys;
  }

  GlobalKeyListener::KeyDownHandler Recorder() {
    return [this](int vk, int modifiers) { received_.push_back({vk, modifiers}); };
  }

  PrivateDesktop desktop_;
  std::vector<KeyDown> received_;
};

TEST_F(GlobalKeyListenerTest, ReportsEachKeyWithTheModifiersHeldAtItsPress) {
  GlobalKeyListener listener(Recorder());
  ASSERT_TRUE(listener.Start(desktop_.name()));
  const struct {
    const char* chord;
    KeyDown expected;
  } cases[] = {
      {"q", {81, 0}},
      {"ctrl+q", {81, 2}},
      {"ctrl+shift+q", {81, 6}},  // not Ctrl+Q
      {"alt+x", {88, 1}},
      {"ctrl+alt+shift+x", {88, 7}},
      {"shift+1", {49, 4}},  // the key's own code, not that of "!"
      {"F10", {121, 0}},
      {"ctrl+Tab", {9, 2}},
  };
  for (const auto& c : cases) {
    received_.clear();
    PressAndMark({"key", c.chord});
    EXPECT_EQ(MainKeys(), std::vector<KeyDown>{c.expected}) << c.chord;
  }
}

TEST_F(GlobalKeyListenerTest, ModifierHeldBeforeTheStartCounts) {
  XDisplayPtr keyboard(XOpenDisplay(desktop_.name().c_str()));
  ASSERT_TRUE(keyboard);
  const pid_t xdotool = desktop_.Spawn({"xdotool", "keydown", "ctrl", "sleep", "1.5", "key", "q", "keyup",
                                        "ctrl", "key", "q", "key", "Scroll_Lock"});
  // Started once the server holds Ctrl down.
  const KeyCode ctrl = XKeysymToKeycode(keyboard.get(), XK_Control_L);
  ASSERT_TRUE(SpinUntil(
      [&] {
        char keys[32] = {};
        XQueryKeymap(keyboard.get(), keys);
        return (keys[ctrl / 8] & (1 << (ctrl % 8))) != 0;
      },
      10s))
      << "Ctrl never went down";
  GlobalKeyListener listener(Recorder());
  ASSERT_TRUE(listener.Start(desktop_.name()));
  EXPECT_TRUE(desktop_.WaitSpinning(xdotool));
  EXPECT_TRUE(SpinUntil([&] { return !received_.empty() && received_.back().virtual_key == kMarkKey; }, 10s));
  EXPECT_EQ(MainKeys(), (std::vector<KeyDown>{{81, 2}, {81, 0}}));
}

// Holding a key for a second gives repeats at the keyboard's own rate; counts are loose, the
// timers of a busy machine fire late.
TEST_F(GlobalKeyListenerTest, HeldKeyRepeatsAtTheKeyboardsRate) {
  XDisplayPtr keyboard(XOpenDisplay(desktop_.name().c_str()));
  ASSERT_TRUE(keyboard);
  GlobalKeyListener listener(Recorder());
  ASSERT_TRUE(listener.Start(desktop_.name()));
  const struct {
    const char* setting;
    unsigned delay_ms, interval_ms;  // 0 0: repeat switched off
    std::size_t at_least, at_most;
  } cases[] = {
      {"fast: 200 ms, 30 per second", 200, 33, 12, 40},
      {"slow: 500 ms, 5 per second", 500, 200, 2, 5},
      {"off", 0, 0, 1, 1},
  };
  for (const auto& c : cases) {
    if (c.delay_ms == 0) {
      XAutoRepeatOff(keyboard.get());
    } else {
      XAutoRepeatOn(keyboard.get());
      XkbSetAutoRepeatRate(keyboard.get(), XkbUseCoreKbd, c.delay_ms, c.interval_ms);
    }
    // The listener hears of the new settings on its connection before the keys that follow.
    XSync(keyboard.get(), False);
    received_.clear();
    Press({"keydown", "F10", "sleep", "1", "keyup", "F10"}, 100ms);
    const std::size_t held = MainKeys().size();
    SpinFor(400ms);
    EXPECT_GE(held, c.at_least) << c.setting;
    EXPECT_LE(held, c.at_most) << c.setting;
    EXPECT_EQ(MainKeys().size(), held) << c.setting << ": repeats after the release";
    for (const KeyDown& k : MainKeys()) EXPECT_EQ(k, (KeyDown{121, 0})) << c.setting;
  }
}

// A repeat ends once the server reports the key up, whether or not its release reached the
// listener: on Xwayland the release of a key that took the keyboard away from the program's
// windows never comes (here the listener reads no releases, and the key is released all the same).
TEST_F(GlobalKeyListenerTest, RepeatEndsWhenTheServerReportsTheKeyUp) {
  XDisplayPtr keyboard(XOpenDisplay(desktop_.name().c_str()));
  ASSERT_TRUE(keyboard);
  XkbSetAutoRepeatRate(keyboard.get(), XkbUseCoreKbd, 200, 33);
  XSync(keyboard.get(), False);
  const struct {
    const char* name;
    GlobalKeyListener::Releases releases;
  } cases[] = {
      {"release read", GlobalKeyListener::Releases::Read},
      {"release lost", GlobalKeyListener::Releases::Ignored},
  };
  for (const auto& c : cases) {
    received_.clear();
    GlobalKeyListener listener(Recorder());
    ASSERT_TRUE(listener.Start(desktop_.name(), c.releases)) << c.name;
    Press({"keydown", "F10", "sleep", "0.8", "keyup", "F10"}, 100ms);
    const std::size_t held = MainKeys().size();
    SpinFor(800ms);
    EXPECT_GE(held, 5u) << c.name << ": a held key repeats";
    EXPECT_LE(MainKeys().size(), held + 1) << c.name << ": repeats after the key went up";
    for (const KeyDown& k : MainKeys()) EXPECT_EQ(k, (KeyDown{121, 0})) << c.name;
  }
}

TEST_F(GlobalKeyListenerTest, PressingAnotherKeyEndsTheRepeatOfTheFirst) {
  XDisplayPtr keyboard(XOpenDisplay(desktop_.name().c_str()));
  ASSERT_TRUE(keyboard);
  XkbSetAutoRepeatRate(keyboard.get(), XkbUseCoreKbd, 200, 33);
  XSync(keyboard.get(), False);
  GlobalKeyListener listener(Recorder());
  ASSERT_TRUE(listener.Start(desktop_.name()));
  Press({"keydown", "a", "sleep", "0.5", "keydown", "b", "sleep", "0.7", "keyup", "a", "keyup", "b"});
  const std::vector<KeyDown> keys = MainKeys();
  ASSERT_FALSE(keys.empty());
  // Some a's, then only b's: a's repeat ended with the press of b.
  std::size_t first_b = 0;
  while (first_b < keys.size() && keys[first_b].virtual_key == 65) ++first_b;
  EXPECT_GE(first_b, 3u);
  ASSERT_LT(first_b, keys.size());
  for (std::size_t i = first_b; i < keys.size(); ++i) EXPECT_EQ(keys[i].virtual_key, 66) << "at " << i;
  EXPECT_GE(keys.size() - first_b, 5u);
}

TEST_F(GlobalKeyListenerTest, StoppedListenerReportsNothing) {
  GlobalKeyListener listener(Recorder());
  ASSERT_TRUE(listener.Start(desktop_.name()));
  PressAndMark({"key", "q"});
  listener.Stop();
  EXPECT_FALSE(listener.listening());
  // Its connection is closed: nothing can come in later.
  EXPECT_TRUE(desktop_.RunSpinning({"xdotool", "key", "w"}));
  EXPECT_EQ(MainKeys(), (std::vector<KeyDown>{{81, 0}}));

  // Started again, it listens again.
  ASSERT_TRUE(listener.Start(desktop_.name()));
  PressAndMark({"key", "e"});
  EXPECT_EQ(MainKeys(), (std::vector<KeyDown>{{81, 0}, {69, 0}}));
}

TEST_F(GlobalKeyListenerTest, HandlerMayStopTheListener) {
  XDisplayPtr keyboard(XOpenDisplay(desktop_.name().c_str()));
  ASSERT_TRUE(keyboard);
  XkbSetAutoRepeatRate(keyboard.get(), XkbUseCoreKbd, 200, 33);
  XSync(keyboard.get(), False);

  // Keys read in one go: the first stops the listener, the rest are not reported.
  GlobalKeyListener listener([&](int vk, int modifiers) {
    received_.push_back({vk, modifiers});
    listener.Stop();
  });
  ASSERT_TRUE(listener.Start(desktop_.name()));
  Press({"key", "a", "b", "c"});
  EXPECT_EQ(MainKeys(), (std::vector<KeyDown>{{65, 0}}));
  EXPECT_FALSE(listener.listening());

  // Stopped from a repeat of a held key: no further repeats.
  received_.clear();
  int repeats_left = 3;
  GlobalKeyListener repeating([&](int vk, int modifiers) {
    received_.push_back({vk, modifiers});
    if (--repeats_left == 0) repeating.Stop();
  });
  ASSERT_TRUE(repeating.Start(desktop_.name()));
  Press({"keydown", "F10", "sleep", "0.8", "keyup", "F10"});
  EXPECT_EQ(MainKeys().size(), 3u);
}

TEST_F(GlobalKeyListenerTest, ListenerEndedWhileAKeyRepeatsLeavesNoTimerBehind) {
  XDisplayPtr keyboard(XOpenDisplay(desktop_.name().c_str()));
  ASSERT_TRUE(keyboard);
  XkbSetAutoRepeatRate(keyboard.get(), XkbUseCoreKbd, 100, 20);
  XSync(keyboard.get(), False);
  auto listener = std::make_unique<GlobalKeyListener>(Recorder());
  ASSERT_TRUE(listener->Start(desktop_.name()));
  const pid_t xdotool = desktop_.Spawn({"xdotool", "keydown", "F10", "sleep", "1", "keyup", "F10"});
  ASSERT_TRUE(SpinUntil([&] { return received_.size() > 1; }, 10s)) << "F10 did not repeat";
  listener.reset();
  const std::size_t reported = received_.size();
  // A timer left behind would report into the destroyed listener's handler, within a few of the
  // keyboard's repeat intervals (20 ms) of the time it had left.
  EXPECT_TRUE(desktop_.WaitSpinning(xdotool));
  SpinFor(300ms);
  EXPECT_GT(reported, 1u);
  EXPECT_EQ(received_.size(), reported);
}

TEST_F(GlobalKeyListenerTest, UnknownDisplayGivesAListenerThatDoesNotListen) {
  GlobalKeyListener listener(Recorder());
  EXPECT_FALSE(listener.Start(":4077"));
  EXPECT_FALSE(listener.listening());
  listener.Stop();
}

// Under a window manager, with another application's window active: the listener hears the
// keys, and that application receives them as well (nothing is swallowed).
TEST(GlobalKeyListenerUnderWindowManager, HearsKeysTypedIntoAnotherApplication) {
  PrivateDesktop desktop(/*window_manager=*/true);
  if (desktop.name().empty()) GTEST_SKIP() << "Xvfb could not be started";

  // The other application: a plain X window of a connection apart, counting its key presses.
  XDisplayPtr other(XOpenDisplay(desktop.name().c_str()));
  ASSERT_TRUE(other);
  Display* x = other.get();
  const Window window =
      XCreateSimpleWindow(x, DefaultRootWindow(x), 100, 100, 300, 200, 0, 0, WhitePixel(x, DefaultScreen(x)));
  XSelectInput(x, window, KeyPressMask | FocusChangeMask);
  XStoreName(x, window, "other application");
  XMapWindow(x, window);
  XSync(x, False);

  std::vector<KeyDown> received;
  GlobalKeyListener listener([&](int vk, int modifiers) {
    if (!IsModifierKey(vk)) received.push_back({vk, modifiers});
  });
  ASSERT_TRUE(listener.Start(desktop.name()));

  // Asked of the window manager as a pager would ask, until it has taken the window in hand.
  Window focus = 0;
  for (int attempt = 0; attempt < 50 && focus != window; ++attempt) {
    desktop.RunSpinning({"xdotool", "windowactivate", "--sync", std::to_string(window)});
    int revert = 0;
    XGetInputFocus(x, &focus, &revert);
  }
  ASSERT_EQ(focus, window) << "the window manager did not activate the other application";

  PressAndMark(desktop, {"key", "ctrl+shift+q", "F10"}, received);
  EXPECT_EQ(received, (std::vector<KeyDown>{{81, 6}, {121, 0}, {kMarkKey, 0}}));

  int presses_seen = 0;
  XSync(x, False);
  XEvent event;
  while (XCheckWindowEvent(x, window, KeyPressMask, &event)) {
    const KeySym keysym = XkbKeycodeToKeysym(x, static_cast<KeyCode>(event.xkey.keycode), 0, 0);
    if (keysym == XK_q || keysym == XK_F10) ++presses_seen;
  }
  EXPECT_EQ(presses_seen, 2) << "the focused application did not get its keys";
}

}  // namespace
}  // namespace ylcs
