/*
 * Tests the main window's tab rules as pure decisions. Each event method of MainWindowTabs returns
 * a list of TabEffects (an action with an optional frame, index or text) and does not act itself.
 * The table therefore compares the returned list and the tab count afterwards. WindowWith builds
 * the starting state by adding captions and frames, then optionally records a login. The cases
 * cover frames arriving, the new-tab answers, closing tabs and the window, and the system close; a
 * last test checks that once Shutdown has run, every event returns nothing.
 */
#include "rules/mainwnd/main_window_tabs.h"

#include <gtest/gtest.h>

#include <functional>

namespace ylcs {
namespace {

using A = TabAction;

// A window with `tabs` tabs (frames 11, 12, ...; captions "t1", "t2", ...), a login stored or not.
MainWindowTabs WindowWith(int tabs, bool login_stored = false) {
  // The effects returned while building are dropped; only the state they leave matters to the
  // cases.
  MainWindowTabs window;
  for (int i = 1; i <= tabs; ++i) {
    // Tab i gets caption key 100+i and frame 10+i. For i=2 that is key 102, caption "t2" and frame
    // 12, which is why the cases name frames 11, 12, 13.
    window.tabs().AddCaption(100 + i, "t" + std::to_string(i));
    // The false hall flag makes each frame a tab. The key matches the caption's, so FrameReady
    // pairs the frame with that caption.
    window.FrameReady(static_cast<std::uint32_t>(10 + i), false, 100 + i);
  }
  // A stored login is what the closing cases see as TerminateLogin at the head of their effects.
  // With no stored login, SystemClose(true) on a window with tabs returns no value at all.
  if (login_stored) window.LoginStarted();
  return window;
}

// One row of the decision table, built on a fresh window of `tabs` tabs.
struct Case {
  const char* name;
  int tabs;
  bool login_stored;
  // Runs the event under test on the window and returns its effects. SystemClose's rows
  // dereference its optional, so those rows must be ones where it returns a value.
  std::function<TabEffects(MainWindowTabs&)> event;
  TabEffects expected;
  // The tab count after the event. A hall frame never adds to it, and closing the window leaves it
  // unchanged.
  int tabs_after;
};

TEST(MainWindowTabs, EveryDecisionAsATable) {
  const std::vector<Case> cases = {
      {"first frame maximises and starts the mute broadcast",
       0,
       true,
       [](MainWindowTabs& w) { return w.FrameReady(11, false, 101); },
       {{A::ToggleMaximize},
        {A::StartMuteTimer},
        {A::AddTrayIcon},
        {A::HideFrames},
        {A::AdoptTab, 11},
        {A::ShowTab, 11},
        {A::ForgetLogin},
        {A::ApplyMinimumSize},
        {A::InvalidateStrip, 0, 1}},
       1},
      {"a further frame becomes the current last tab",
       2,
       true,
       [](MainWindowTabs& w) { return w.FrameReady(13, false, 103); },
       {{A::HideFrames},
        {A::AdoptTab, 13},
        {A::ShowTab, 13},
        {A::ForgetLogin},
        {A::ApplyMinimumSize},
        {A::InvalidateStrip, 0, 3}},
       3},
      {"a hall frame before any tab toggles the maximise too",
       0,
       false,
       [](MainWindowTabs& w) { return w.FrameReady(50, true, 150); },
       {{A::ToggleMaximize}, {A::StartMuteTimer}, {A::AddTrayIcon}, {A::AdoptHall, 50}},
       0},
      {"a hall frame with tabs is only adopted",
       1,
       false,
       [](MainWindowTabs& w) { return w.FrameReady(50, true, 150); },
       {{A::AdoptHall, 50}},
       1},
      {"frame 0 is no frame", 1, false, [](MainWindowTabs& w) { return w.FrameReady(0, false, 102); }, {}, 1},
      {"logins already under way end as tabs beyond three",
       3,
       false,
       [](MainWindowTabs& w) { return w.FrameReady(14, false, 104); },
       {{A::HideFrames},
        {A::AdoptTab, 14},
        {A::ShowTab, 14},
        {A::ForgetLogin},
        {A::ApplyMinimumSize},
        {A::InvalidateStrip, 0, 4}},
       4},
      {"new tab with two tabs starts a login",
       2,
       false,
       [](MainWindowTabs& w) { return w.AddAccount(1); },
       {{A::StartLogin, 0, 2}},
       2},
      {"new tab with three tabs is refused",
       3,
       false,
       [](MainWindowTabs& w) { return w.AddAccount(1); },
       {{A::ShowNotice, 0, 0, kTabLimitMessage}},
       3},
      {"new window", 3, false, [](MainWindowTabs& w) { return w.AddAccount(0); }, {{A::StartNewWindow}}, 3},
      {"other answers do nothing", 1, false, [](MainWindowTabs& w) { return w.AddAccount(2); }, {}, 1},
      {"closing the only tab asks about the window",
       1,
       false,
       [](MainWindowTabs& w) { return w.CloseTab(0); },
       {{A::ResetStrip}, {A::InvalidateCloseBox, 0, 0}, {A::AskCloseWindow, 0, 0, kCloseWindowQuestion}},
       1},
      {"closing one of two asks about its account",
       2,
       false,
       [](MainWindowTabs& w) { return w.CloseTab(1); },
       {{A::AskCloseAccount, 0, 1, std::string(kCloseAccountQuestion) + "t2 ?"}},
       2},
      {"a tab out of range closes nothing", 2, false, [](MainWindowTabs& w) { return w.CloseTab(2); }, {}, 2},
      {"No keeps the tab",
       2,
       false,
       [](MainWindowTabs& w) { return w.CloseTabAnswered(0, false); },
       {{A::InvalidateTab, 0, 0}, {A::ResetStrip}},
       2},
      {"Yes on the last tab shows the one before",
       3,
       false,
       [](MainWindowTabs& w) { return w.CloseTabAnswered(2, true); },
       {{A::ShowTab, 12},
        {A::CloseFrame, 13},
        {A::ApplyMinimumSize},
        {A::InvalidateStrip, 0, 3},
        {A::ResetStrip}},
       2},
      {"Yes on the first tab shows the next one at its index",
       3,
       false,
       [](MainWindowTabs& w) { return w.CloseTabAnswered(0, true); },
       {{A::ShowTab, 12},
        {A::CloseFrame, 11},
        {A::ApplyMinimumSize},
        {A::InvalidateStrip, 0, 3},
        {A::ResetStrip}},
       2},
      {"the window's close asks",
       2,
       false,
       [](MainWindowTabs& w) { return w.CloseWindow(); },
       {{A::AskCloseWindow, 0, 0, kCloseWindowQuestion}},
       2},
      {"No to the window's question does nothing",
       2,
       false,
       [](MainWindowTabs& w) { return w.CloseWindowAnswered(false); },
       {},
       2},
      {"Yes ends the login, closes every tab and ends the window",
       2,
       true,
       [](MainWindowTabs& w) { return w.CloseWindowAnswered(true); },
       {{A::TerminateLogin},
        {A::StopKeyListener},
        {A::CloseFrame, 11},
        {A::CloseFrame, 12},
        {A::RemoveTrayIcon},
        {A::StopMuteTimer},
        {A::EndWindow}},
       2},
      {"the first login given up ends the window",
       0,
       true,
       [](MainWindowTabs& w) { return *w.SystemClose(true); },
       {{A::TerminateLogin}, {A::StopKeyListener}, {A::RemoveTrayIcon}, {A::StopMuteTimer}, {A::EndWindow}},
       0},
      {"a further login given up only lets go of it",
       1,
       true,
       [](MainWindowTabs& w) { return *w.SystemClose(true); },
       {{A::ForgetLogin}},
       1},
      {"closed while the first login is open: no question",
       0,
       true,
       [](MainWindowTabs& w) { return *w.SystemClose(false); },
       {{A::TerminateLogin}, {A::StopKeyListener}, {A::RemoveTrayIcon}, {A::StopMuteTimer}, {A::EndWindow}},
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new window per row keeps one case's state out of the next.
    MainWindowTabs window = WindowWith(c.tabs, c.login_stored);
    // Whole lists are compared, so the order of actions is part of the rule: for example
    // HideFrames comes before AdoptTab, and ShowTab of the neighbour comes before CloseFrame of
    // the closed tab.
    EXPECT_EQ(c.event(window), c.expected);
    EXPECT_EQ(window.tabs().count(), c.tabs_after);
  }
}

TEST(MainWindowTabs, SystemCloseLeavesTheQuestionToTheWindow) {
  // With tabs, the close goes on to the window's question; a login given up with no stored
  // process too.
  MainWindowTabs window = WindowWith(1);
  // With one tab, neither kind of system close decides anything itself: the empty optional leaves
  // the caller to ask the window's question. Contrast the zero-tab rows, which end the window at
  // once.
  EXPECT_FALSE(window.SystemClose(false).has_value());
  EXPECT_FALSE(window.SystemClose(true).has_value());
}

TEST(MainWindowTabs, AfterShutdownNothingMoreHappens) {
  MainWindowTabs window = WindowWith(2, true);
  // The hall frame is adopted but is not a tab, so Shutdown releases it after closing tab frames
  // 11 and 12.
  const std::uint32_t hall = 50;
  window.FrameReady(hall, true, 150);
  const TabEffects end = window.Shutdown();
  EXPECT_EQ(end, (TabEffects{{A::TerminateLogin},
                             {A::StopKeyListener},
                             {A::CloseFrame, 11},
                             {A::CloseFrame, 12},
                             {A::ReleaseHall, hall},
                             {A::RemoveTrayIcon},
                             {A::StopMuteTimer},
                             {A::EndWindow}}));
  // After the first Shutdown the window is marked shut down. A second Shutdown and every further
  // event then return an empty list, so nothing can reopen or close frames twice.
  EXPECT_TRUE(window.shut_down());
  EXPECT_TRUE(window.Shutdown().empty());
  EXPECT_TRUE(window.FrameReady(13, false, 103).empty());
  EXPECT_TRUE(window.AddAccount(1).empty());
  EXPECT_TRUE(window.CloseTab(0).empty());
  EXPECT_TRUE(window.CloseWindow().empty());
}

}  // namespace
}  // namespace ylcs
