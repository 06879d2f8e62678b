#pragma once
// The keys the main window and a game frame answer themselves, each window's as a table read top
// to bottom: the first row whose key matches decides. Everything else goes on as the toolkit
// handles it (a game page gets its keys untouched).

#include <cstdint>
#include <span>

#include "rules/app/settings_values.h"

namespace ylcs {

// A key as a window's key handling sees it.
struct KeyPress {
  unsigned message = 0;      // WM_KEYDOWN, WM_SYSKEYDOWN (Alt held, F10, the Alt key) or WM_CHAR
  int code = 0;              // the virtual key; for WM_CHAR the character typed
  int modifiers = 0;         // kModAlt, kModCtrl, kModShift held
  std::int32_t lparam = 0;   // the key's scan code in the high word; kSynthesizedMarker when the
                             // program made the key up itself
  std::uint32_t keysym = 0;  // the key's first-level symbol, where known
};

// Which presses a row takes.
enum class KeyEvents {
  KeyDown,     // WM_KEYDOWN only
  AnyKeyDown,  // WM_KEYDOWN or WM_SYSKEYDOWN
  Character,   // WM_CHAR
};

enum class KeyPattern {
  WindowSwitchKey,  // the player's window-switch key, pressed (never one the program made up)
  Escape,
  Space,
  F5,  // with any modifiers
  // Ctrl+D from the D key itself: as a character, character 4 with the D key's scan code; as a
  // key, the D key with Ctrl and without Alt. Another key that types the same character is not it.
  CtrlD,
};

template <typename Action>
struct KeyBinding {
  KeyEvents events;
  KeyPattern key;
  Action action;
  bool only_with_tabs = false;  // the main window answers it only while it holds a tab
};

enum class MainWindowKey {
  None,  // not the main window's: the dialog's own key handling goes on
  ShowNextTab,
  Swallow,           // the main window takes the key and does nothing (no Escape closes it)
  HandFavoritesKey,  // the shown tab (or the game list) opens the favourites
  HandReloadKey,     // the shown tab (or the game list) reloads its page
};

inline constexpr KeyBinding<MainWindowKey> kMainWindowKeys[] = {
    {KeyEvents::AnyKeyDown, KeyPattern::WindowSwitchKey, MainWindowKey::ShowNextTab},
    {KeyEvents::KeyDown, KeyPattern::Escape, MainWindowKey::Swallow},
    {KeyEvents::KeyDown, KeyPattern::Space, MainWindowKey::Swallow},
    {KeyEvents::Character, KeyPattern::CtrlD, MainWindowKey::HandFavoritesKey, true},
    {KeyEvents::KeyDown, KeyPattern::F5, MainWindowKey::HandReloadKey, true},
};

enum class GameFrameKey {
  None,              // the page's
  HandToMainWindow,  // the window-switch key: the main window shows its next tab
  OpenFavorites,
  Reload,
};

// In this order: the window-switch key wins even when it is Ctrl+D or F5.
inline constexpr KeyBinding<GameFrameKey> kGameFrameKeys[] = {
    {KeyEvents::AnyKeyDown, KeyPattern::WindowSwitchKey, GameFrameKey::HandToMainWindow},
    {KeyEvents::AnyKeyDown, KeyPattern::CtrlD, GameFrameKey::OpenFavorites},
    {KeyEvents::AnyKeyDown, KeyPattern::F5, GameFrameKey::Reload},
};

// Whether a press is the key a row names; `window_switch_key` is the player's current setting.
bool MatchesKey(KeyEvents events, KeyPattern key, const KeyPress& press, HotKey window_switch_key);

// The action of the first row of `table` that matches, or `none`.
template <typename Action>
Action KeyActionOf(std::span<const KeyBinding<Action>> table, const KeyPress& press, HotKey window_switch_key,
                   bool has_tabs, Action none) {
  for (const KeyBinding<Action>& row : table) {
    if (row.only_with_tabs && !has_tabs) continue;
    if (MatchesKey(row.events, row.key, press, window_switch_key)) return row.action;
  }
  return none;
}

inline MainWindowKey MainWindowKeyOf(const KeyPress& press, HotKey window_switch_key, bool has_tabs) {
  return KeyActionOf<MainWindowKey>(kMainWindowKeys, press, window_switch_key, has_tabs, MainWindowKey::None);
}

inline GameFrameKey GameFrameKeyOf(const KeyPress& press, HotKey window_switch_key) {
  return KeyActionOf<GameFrameKey>(kGameFrameKeys, press, window_switch_key, true, GameFrameKey::None);
}

}  // namespace ylcs
