#pragma once
// The messages the program's windows exchange across processes, with their traditional numbers.
// The general window messages (keys, system commands) are in rules/ui/window_messages.h.

#include <cstdint>

#include "rules/ui/window_messages.h"

namespace ylcs {

inline constexpr unsigned WM_TRAYICON = WM_USER + 1;
inline constexpr unsigned WM_GAMEFRAME_READY = WM_USER + 2;
inline constexpr unsigned WM_SHOW_TRAYMENU = WM_USER + 3;
inline constexpr unsigned WM_HOTKEYS_CHANGED = WM_USER + 4;
inline constexpr unsigned WM_SET_MUTE = WM_USER + 5;
inline constexpr unsigned WM_ADD_ACCOUNT = WM_USER + 6;
inline constexpr unsigned WM_RELOAD_HOTKEYS = WM_USER + 7;
// To a game frame: clear the web engine's caches (its process runs the engine; the main window's
// never loads it).
inline constexpr unsigned WM_CLEAR_BROWSER_DATA = WM_USER + 8;
// To a main window: do what a press of the boss key (wParam kBossKeyAction) or of the sound key
// (kSoundKeyAction) does. Sent by a start of the program with /bosskey or /soundkey, for desktops
// whose keys the program does not see while another program has the focus.
inline constexpr unsigned WM_KEY_ACTION = WM_USER + 9;
inline constexpr std::uint32_t kBossKeyAction = 1;
inline constexpr std::uint32_t kSoundKeyAction = 2;

// What a main window takes from other processes: a frame's announcement, the close of a login
// given up, a key a frame hands on, new keys from a settings dialog, a new login, a key's action
// from the command a desktop's key binding runs (no more than the key itself could do, which any
// client of the display may press). Other numbers (commands of its menus, timers, the tray's) may
// come from any client of the display and are dropped.
constexpr bool IsMessageFromPeers(unsigned message) {
  return message == WM_GAMEFRAME_READY || message == WM_SYSCOMMAND || message == WM_KEYDOWN ||
         message == WM_SYSKEYDOWN || message == WM_HOTKEYS_CHANGED || message == WM_ADD_ACCOUNT ||
         message == WM_KEY_ACTION;
}

inline constexpr unsigned WM_COPYDATA = 0x4A;
// The longest text a copy-data request carries; longer texts are refused, never sent in part.
inline constexpr long kMaxCopyDataBytes = 64L * 1024;

// lParam of the messages the program makes up itself, to tell them from real input.
inline constexpr std::int32_t kSynthesizedMarker = 7531;

}  // namespace ylcs
