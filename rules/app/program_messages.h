#pragma once
// The messages the program's windows exchange across processes, with their traditional numbers.
// The general window messages (keys, system commands) are in rules/ui/window_vocabulary.h.

#include <cstdint>
#include <optional>
#include <variant>

#include "rules/ui/window_vocabulary.h"

namespace ylcs {

// WM_USER + 1 and + 3 are free: the tray icon's clicks reach the main window as calls, and a
// post of either number is dropped like any other the window does not take.
inline constexpr unsigned WM_GAMEFRAME_READY = WM_USER + 2;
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

inline constexpr unsigned WM_COPYDATA = 0x4A;
// The longest text a copy-data request carries; longer texts are refused, never sent in part.
inline constexpr long kMaxCopyDataBytes = 64L * 1024;

// lParam of the messages the program makes up itself, to tell them from real input.
inline constexpr std::int32_t kSynthesizedMarker = 7531;

// A message as it travels between processes: its number and its two parameters.
struct PostedItems {
  std::uint32_t message = 0;
  std::uint32_t wparam = 0;
  std::int32_t lparam = 0;
};

// What a main window takes from other processes, each with what it carries. Any other number may
// come from any client of the display (commands of its menus, its timers) and is dropped.
namespace to_main_window {
struct FrameReady {  // a game frame announces itself (WM_GAMEFRAME_READY)
  std::uint32_t frame = 0;
  bool game_list = false;
};
struct LoginGivenUp {};  // a login child ended without a game (WM_SYSCOMMAND, SC_CLOSE, the marker)
struct SystemClose {};   // the window is asked to close (WM_SYSCOMMAND, SC_CLOSE, 0)
struct HandedKey {       // a key a frame hands on, the window-switch key (WM_KEYDOWN, WM_SYSKEYDOWN)
  bool alt = false;
  int virtual_key = 0;
  std::int32_t lparam = 0;
};
struct HotkeysChanged {};  // a settings dialog saved new keys
struct AddAccount {        // log in another account: in a new tab, or in a new window
  bool new_tab = false;
};
struct KeyAction {  // what a press of the boss or the sound key does, from /bosskey or /soundkey
  std::uint32_t action = 0;
};
}  // namespace to_main_window
using MainWindowMessage =
    std::variant<to_main_window::FrameReady, to_main_window::LoginGivenUp, to_main_window::SystemClose,
                 to_main_window::HandedKey, to_main_window::HotkeysChanged, to_main_window::AddAccount,
                 to_main_window::KeyAction>;

// What a game frame takes from its main window.
namespace to_frame {
struct Close {};  // close, and end the process (WM_SYSCOMMAND, SC_CLOSE)
struct SetMute {  // repeated every 400 ms
  bool muted = false;
};
struct ReloadHotkeys {};
struct ClearBrowserData {};
struct ReloadKey {  // F5 handed on; the marker when it came from the main window's menu
  std::int32_t lparam = 0;
};
struct FavoritesKey {  // Ctrl+D handed on (WM_CHAR)
  std::int32_t lparam = 0;
};
}  // namespace to_frame
using FrameMessage = std::variant<to_frame::Close, to_frame::SetMute, to_frame::ReloadHotkeys,
                                  to_frame::ClearBrowserData, to_frame::ReloadKey, to_frame::FavoritesKey>;

PostedItems Encode(const MainWindowMessage& message);
PostedItems Encode(const FrameMessage& message);
// The message the items carry, or nothing for a number (or a parameter) the receiver never takes.
std::optional<MainWindowMessage> DecodeMainWindowMessage(const PostedItems& items);
std::optional<FrameMessage> DecodeFrameMessage(const PostedItems& items);

}  // namespace ylcs
