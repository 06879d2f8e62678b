/*
 * Turns each window event into an ordered list of effects while keeping the tab model: the tab
 * list, the current tab index, the hall frame, whether a login process is stored, and whether
 * shutdown has happened. Questions go out as AskCloseAccount or AskCloseWindow effects, and their
 * answers must come back through CloseTabAnswered or CloseWindowAnswered. Once Shutdown has run,
 * shut_down_ stays set. After that, the frame, account, tab and window events give no effects
 * beyond a strip reset, so late events cannot act on a window that is ending.
 */
#include "rules/mainwnd/main_window_tabs.h"

#include <algorithm>

namespace ylcs {

TabEffects MainWindowTabs::FrameReady(std::uint32_t frame, bool hall, pid_t child) {
  if (shut_down_ || frame == 0) return {};
  TabEffects effects;
  // Every frame while there is no tab, a hall frame included, toggles the maximised state.
  if (tabs_.count() == 0) {
    effects.push_back({TabAction::ToggleMaximize});
    effects.push_back({TabAction::StartMuteTimer});
    effects.push_back({TabAction::AddTrayIcon});
  }
  if (hall) {
    hall_ = frame;
    effects.push_back({TabAction::AdoptHall, frame});
    return effects;
  }
  // The new frame becomes a tab, and the value AddFrame gives becomes current_. The stored login
  // process has turned into this tab, so the flag is cleared together with the ForgetLogin effect
  // below, and SystemClose will not ask to forget it again.
  current_ = tabs_.AddFrame(child, frame);
  login_stored_ = false;
  effects.push_back({TabAction::HideFrames});
  effects.push_back({TabAction::AdoptTab, frame});
  effects.push_back({TabAction::ShowTab, frame});
  effects.push_back({TabAction::ForgetLogin});
  effects.push_back({TabAction::ApplyMinimumSize});
  // The strip is repainted for the count after the addition, e.g. 2 when this frame joins one
  // existing tab.
  effects.push_back({TabAction::InvalidateStrip, 0, tabs_.count()});
  return effects;
}

TabEffects MainWindowTabs::AddAccount(std::uintptr_t answer) {
  if (shut_down_) return {};
  if (answer == 1) {
    // The limit holds for a request; logins already under way may still end as tabs.
    if (tabs_.count() >= kMaxTabsPerWindow) return {{TabAction::ShowNotice, 0, 0, kTabLimitMessage}};
    // The login child is told the current count, e.g. 2 when two tabs are open; at 3 tabs the
    // notice above is given instead.
    return {{TabAction::StartLogin, 0, tabs_.count()}};
  }
  if (answer == 0) return {{TabAction::StartNewWindow}};
  return {};
}

TabEffects MainWindowTabs::CloseTab(int index) {
  if (shut_down_ || index < 0 || index >= tabs_.count()) return {};
  if (tabs_.count() < 2) {
    // With a single tab, the account question is skipped: the strip is reset, the close box
    // repainted, and the window question follows. CloseWindow cannot be empty here because
    // shut_down_ was checked above.
    return {{TabAction::ResetStrip}, {TabAction::InvalidateCloseBox, 0, index}, CloseWindow().front()};
  }
  return {{TabAction::AskCloseAccount, 0, index, kCloseAccountQuestion + tabs_.at(index).caption + " ?"}};
}

TabEffects MainWindowTabs::CloseTabAnswered(int index, bool yes) {
  // An index that is gone by the time the answer arrives still clears hover and press on the
  // strip.
  if (shut_down_ || index < 0 || index >= tabs_.count()) return {{TabAction::ResetStrip}};
  if (!yes) return {{TabAction::InvalidateTab, 0, index}, {TabAction::ResetStrip}};
  // The last tab is never removed here; closing it goes through the window question in CloseTab.
  if (tabs_.count() < 2) return {{TabAction::ResetStrip}};
  const std::uint32_t closed = tabs_.at(index).frame;
  tabs_.Remove(index);
  // The tab that slid into the closed slot becomes current, or the new last tab does: closing
  // index 2 of 3 leaves 2 tabs and current_ 1.
  current_ = std::min(index, tabs_.count() - 1);
  // The remaining tab is shown before the closed frame goes. The strip is repainted for the old
  // count (count + 1) so the vacated slot is cleared too.
  return {{TabAction::ShowTab, tabs_.at(current_).frame},
          {TabAction::CloseFrame, closed},
          {TabAction::ApplyMinimumSize},
          {TabAction::InvalidateStrip, 0, tabs_.count() + 1},
          {TabAction::ResetStrip}};
}

TabEffects MainWindowTabs::CloseWindow() const {
  if (shut_down_) return {};
  return {{TabAction::AskCloseWindow, 0, 0, kCloseWindowQuestion}};
}

TabEffects MainWindowTabs::CloseWindowAnswered(bool yes) { return yes ? Shutdown() : TabEffects{}; }

std::optional<TabEffects> MainWindowTabs::SystemClose(bool cancelled_login) {
  if (cancelled_login) {
    // A login given up with no tab open leaves nothing to keep the window, so it ends without a
    // question.
    if (tabs_.count() == 0) return Shutdown();
    // With tabs open, only the stored login is let go; the window and its tabs stay.
    if (login_stored_) {
      login_stored_ = false;
      return TabEffects{{TabAction::ForgetLogin}};
    }
    return std::nullopt;
  }
  // Closed while only the first login is open: end it, no question.
  if (tabs_.count() == 0) return Shutdown();
  return std::nullopt;
}

TabEffects MainWindowTabs::Shutdown() {
  if (shut_down_) return {};
  // Set before the effects are built, so a second call returns none and the window is never ended
  // twice.
  shut_down_ = true;
  // TerminateLogin is sent whether or not a login is stored, and the flag is cleared with it.
  TabEffects effects{{TabAction::TerminateLogin}};
  login_stored_ = false;
  effects.push_back({TabAction::StopKeyListener});
  for (const GameTab& tab : tabs_.tabs()) effects.push_back({TabAction::CloseFrame, tab.frame});
  // The hall frame ends by itself once this window is gone; it only must not go down with it.
  if (hall_ != 0) effects.push_back({TabAction::ReleaseHall, hall_});
  effects.push_back({TabAction::RemoveTrayIcon});
  effects.push_back({TabAction::StopMuteTimer});
  effects.push_back({TabAction::EndWindow});
  return effects;
}

}  // namespace ylcs
