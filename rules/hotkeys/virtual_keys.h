#pragma once
// Keys as the settings store them: Windows virtual-key codes with modifier bits, so that a
// "Statistic.ini" means the same keys wherever it was written. X key symbols are translated into
// those codes here (plain numbers, no X headers); names and the assignable set are the program's
// own tables.

#include <cstdint>
#include <string>

#include "rules/app/settings_values.h"

namespace ylcs {

inline constexpr int VK_TAB = 9;
inline constexpr int VK_RETURN = 13;
inline constexpr int VK_MENU = 18;  // the Alt key
inline constexpr int VK_ESCAPE = 27;
inline constexpr int VK_SPACE = 32;
inline constexpr int VK_F5 = 116;
inline constexpr int VK_F10 = 121;

// Ctrl+D as a key message carries it: the character 4 (WM_CHAR's wParam) and the D key's scan
// code in the high word of lParam, with no further flag. Only the D key itself opens the
// favourites, not another key that types the same character.
inline constexpr std::uint32_t kCtrlDCharacter = 4;
inline constexpr int kCtrlDScanCode = 0x20;
constexpr bool IsCtrlDCharacter(std::uint64_t character, std::int64_t lparam) {
  return character == kCtrlDCharacter &&
         ((static_cast<std::uint32_t>(lparam) >> 16) & 0xFFFFu) == static_cast<std::uint32_t>(kCtrlDScanCode);
}

// The virtual-key code of a key, from the X key symbol of its first level (no modifier held) and
// the Num Lock state; 0 for keys without a code. Symbols of the second level of a US layout give
// the code of their key too ("!" gives the code of "1", "Tab" and "ISO_Left_Tab" both give Tab).
// A numeric-keypad key gives its digit code (96 to 105, 110 for the point) while Num Lock is on and
// its cursor-block code while it is off, whichever of its two symbols is passed.
int VirtualKeyOfKeysym(std::uint32_t keysym, bool num_lock);

// Display name of a code ("" for codes without a name).
std::string KeyName(int virtual_key);
// "无" for no key, else "Ctrl  +  ", "Shift  +  ", "Alt  +  " as set, then the key's name.
std::string FormatHotKey(HotKey key);
// The key as a desktop portal's shortcut trigger: the modifiers "CTRL", "SHIFT", "ALT" as set,
// then the key's XKB key symbol name, joined by "+" ("F10", "CTRL+q", "SHIFT+KP_Add"). Empty for
// no key and for a code without a key symbol of its own.
std::string PortalTrigger(HotKey key);
// Whether a code may be the main key of a shortcut (Tab only for the window-switch key).
bool IsAssignableKey(int virtual_key, bool window_switch_key);
// A key press matches when code and modifier bits are both equal; code 0 never matches.
bool MatchesHotKey(HotKey key, int virtual_key, int modifiers);

}  // namespace ylcs
