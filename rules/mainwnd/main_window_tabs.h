#pragma once
// What the main window does with its game tabs, decided in one place: each event (a frame
// arrives, a new tab is asked for, a tab or the window is closed, a login is given up) returns
// the effects the window carries out, in order. Questions to the player are effects too; their
// answers come back as events.

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "rules/mainwnd/game_tabs.h"

namespace ylcs {

enum class TabAction {
  ToggleMaximize,      // the program's own maximise (the first frame of the window)
  StartMuteTimer,      // the 400 ms mute broadcast
  AddTrayIcon,         // the notification-area icon (the first frame of the window)
  AdoptHall,           // frame: the hall frame, adopted and placed
  HideFrames,          // hide every tab and the hall
  AdoptTab,            // frame: adopt as a new tab
  ShowTab,             // frame: show this tab, hide the others and the hall
  ForgetLogin,         // let go of the stored login process
  TerminateLogin,      // end the stored login process
  ApplyMinimumSize,    // the minimum size follows the tab count
  InvalidateStrip,     // value: repaint the strip for this many tabs
  InvalidateTab,       // value: repaint this tab
  InvalidateCloseBox,  // value: repaint this tab's close box
  ResetStrip,          // forget hover and press on the strip
  AskCloseAccount,     // value: tab, text: the question; answer with CloseTabAnswered
  AskCloseWindow,      // text: the question; answer with CloseWindowAnswered
  ShowNotice,          // text: a notice with OK
  StartLogin,          // value: start a login child with this tab count
  StartNewWindow,      // start the program again: a further main window
  CloseFrame,          // frame: ask it to close and give it back to the desktop, drop its socket
  ReleaseHall,         // frame: give the hall frame back to the desktop
  StopKeyListener,     // the global keys are no longer heard
  RemoveTrayIcon,
  StopMuteTimer,
  EndWindow,  // end the main window's run
};

struct TabEffect {
  // NOLINTNEXTLINE(google-explicit-constructor): effects are written as {action, frame, ...}
  TabEffect(TabAction a, std::uint32_t f = 0, int v = 0, std::string t = {})
      : action(a), frame(f), value(v), text(std::move(t)) {}
  TabAction action;
  std::uint32_t frame;
  int value;
  std::string text;
  friend bool operator==(const TabEffect&, const TabEffect&) = default;
};
using TabEffects = std::vector<TabEffect>;

inline constexpr int kMaxTabsPerWindow = 3;
inline constexpr const char* kCloseWindowQuestion = "窗口即将关闭，确定要退出游戏？";
inline constexpr const char* kCloseAccountQuestion = "确定要退出账号：";
inline constexpr const char* kTabLimitMessage = "当前窗体只支持3个游戏页";

class MainWindowTabs {
 public:
  // A login child was started; its process is the stored login process.
  void LoginStarted() { login_stored_ = true; }
  // A child's game frame (or the hall frame) is ready; frame 0 or after shutdown: nothing.
  TabEffects FrameReady(std::uint32_t frame, bool hall, pid_t child);
  // The prompt's answer: 1 a further tab, 0 a new window, anything else nothing.
  TabEffects AddAccount(std::uintptr_t answer);
  // The strip asks to close tab `index`: the account question, or with one tab the window's.
  TabEffects CloseTab(int index);
  TabEffects CloseTabAnswered(int index, bool yes);
  // The window's close (its button, the desktop): the question.
  TabEffects CloseWindow() const;
  TabEffects CloseWindowAnswered(bool yes);
  // The system close command: `cancelled_login` when a login child gave up. Nothing when the
  // window's own handling (the question) should follow.
  std::optional<TabEffects> SystemClose(bool cancelled_login);
  // The one way out: the login ended, the keys let go, every tab closed, the tray icon removed,
  // the window ended. Every further call: nothing.
  TabEffects Shutdown();

  GameTabs& tabs() { return tabs_; }
  const GameTabs& tabs() const { return tabs_; }
  int current() const { return current_; }
  void SetCurrent(int index) {
    if (index >= 0 && index < tabs_.count()) current_ = index;
  }
  std::uint32_t hall() const { return hall_; }
  bool shut_down() const { return shut_down_; }

 private:
  GameTabs tabs_;
  int current_ = 0;
  std::uint32_t hall_ = 0;
  bool login_stored_ = false;
  bool shut_down_ = false;
};

}  // namespace ylcs
