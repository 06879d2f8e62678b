#include "rules/hotkeys/virtual_keys.h"

#include <array>
#include <cstdint>

namespace ylcs {

namespace {

struct KeysymCode {
  std::uint32_t keysym;
  int code;
};

// Keys whose code does not depend on Num Lock, by X key symbol (the values of X11/keysymdef.h).
constexpr std::array<KeysymCode, 71> kKeysymCodes{{
    {0xff08, 8},    // BackSpace
    {0xff09, 9},    // Tab
    {0xfe20, 9},    // ISO_Left_Tab (Shift+Tab)
    {0xff0d, 13},   // Return
    {0xff8d, 13},   // KP_Enter
    {0xff13, 19},   // Pause
    {0xff1b, 27},   // Escape
    {0x0020, 32},   // space
    {0xff55, 33},   // Prior (Page Up)
    {0xff56, 34},   // Next (Page Down)
    {0xff57, 35},   // End
    {0xff50, 36},   // Home
    {0xff51, 37},   // Left
    {0xff52, 38},   // Up
    {0xff53, 39},   // Right
    {0xff54, 40},   // Down
    {0xff61, 44},   // Print
    {0xff63, 45},   // Insert
    {0xffff, 46},   // Delete
    {0xff67, 93},   // Menu (the application key)
    {0xff7f, 144},  // Num_Lock
    {0xff14, 145},  // Scroll_Lock
    // Modifiers: left and right are not told apart (except the Windows keys); the right Alt of
    // layouts that make it AltGr is still Alt.
    {0xffe1, 16},  // Shift_L
    {0xffe2, 16},  // Shift_R
    {0xffe3, 17},  // Control_L
    {0xffe4, 17},  // Control_R
    {0xffe5, 20},  // Caps_Lock
    {0xffe7, 18},  // Meta_L (Alt with Shift on some maps)
    {0xffe8, 18},  // Meta_R
    {0xffe9, 18},  // Alt_L
    {0xffea, 18},  // Alt_R
    {0xfe03, 18},  // ISO_Level3_Shift (AltGr)
    {0xffeb, 91},  // Super_L
    {0xffec, 92},  // Super_R
    // Keypad operators, the same with and without Num Lock.
    {0xffaa, 106},  // KP_Multiply
    {0xffab, 107},  // KP_Add
    {0xffac, 108},  // KP_Separator
    {0xffad, 109},  // KP_Subtract
    {0xffaf, 111},  // KP_Divide
    // Punctuation keys of a US layout, both levels.
    {0x3b, 186},  // ;
    {0x3a, 186},  // :
    {0x3d, 187},  // =
    {0x2b, 187},  // +
    {0x2c, 188},  // ,
    {0x3c, 188},  // <
    {0x2d, 189},  // -
    {0x5f, 189},  // _
    {0x2e, 190},  // .
    {0x3e, 190},  // >
    {0x2f, 191},  // /
    {0x3f, 191},  // ?
    {0x60, 192},  // `
    {0x7e, 192},  // ~
    {0x5b, 219},  // [
    {0x7b, 219},  // {
    {0x5c, 220},  // backslash
    {0x7c, 220},  // |
    {0x5d, 221},  // ]
    {0x7d, 221},  // }
    {0x27, 222},  // '
    {0x22, 222},  // "
    // The second level of the digit keys of a US layout.
    {0x29, 48},  // )
    {0x21, 49},  // !
    {0x40, 50},  // @
    {0x23, 51},  // #
    {0x24, 52},  // $
    {0x25, 53},  // %
    {0x5e, 54},  // ^
    {0x26, 55},  // &
    {0x2a, 56},  // *
    {0x28, 57},  // (
}};

// A keypad key has a cursor-block symbol (Num Lock off) and a digit symbol (Num Lock on); which
// one X reports depends on the level asked for, so both lead to the same key.
struct KeypadKey {
  std::uint32_t cursor_keysym;
  std::uint32_t digit_keysym;
  int cursor_code;
  int digit_code;
};

constexpr std::array<KeypadKey, 11> kKeypadKeys{{
    {0xff9e, 0xffb0, 45, 96},   // KP_Insert / KP_0
    {0xff9c, 0xffb1, 35, 97},   // KP_End / KP_1
    {0xff99, 0xffb2, 40, 98},   // KP_Down / KP_2
    {0xff9b, 0xffb3, 34, 99},   // KP_Next / KP_3
    {0xff96, 0xffb4, 37, 100},  // KP_Left / KP_4
    {0xff9d, 0xffb5, 12, 101},  // KP_Begin / KP_5 (Clear without Num Lock)
    {0xff98, 0xffb6, 39, 102},  // KP_Right / KP_6
    {0xff95, 0xffb7, 36, 103},  // KP_Home / KP_7
    {0xff97, 0xffb8, 38, 104},  // KP_Up / KP_8
    {0xff9a, 0xffb9, 33, 105},  // KP_Prior / KP_9
    {0xff9f, 0xffae, 46, 110},  // KP_Delete / KP_Decimal
}};

// The keys with a name of their own: the name the settings show, and XKB's name of the key's
// symbol (the first level of a US layout; empty for a modifier, which is no shortcut's key).
// Digits, letters, keypad digits and function keys are named by rule.
struct NamedKey {
  int code;
  const char* name;
  const char* keysym_name;
};

constexpr std::array<NamedKey, 39> kNamedKeys{{
    {8, "Back", "BackSpace"},
    {9, "Tab", "Tab"},
    {13, "Enter", "Return"},
    {16, "Shift", ""},
    {17, "Ctrl", ""},
    {18, "Alt", ""},
    {19, "Pause Break", "Pause"},
    {20, "Caps", "Caps_Lock"},
    {27, "Esc", "Escape"},
    {33, "Page Up", "Page_Up"},
    {34, "Page Down", "Page_Down"},
    {35, "End", "End"},
    {36, "Home", "Home"},
    {37, "Left", "Left"},
    {38, "Up", "Up"},
    {39, "Right", "Right"},
    {40, "Down", "Down"},
    {45, "Insert", "Insert"},
    {46, "Del", "Delete"},
    {91, "LWin", ""},
    {92, "RWin", ""},
    {106, "Num *", "KP_Multiply"},
    {107, "Num +", "KP_Add"},
    {109, "Num -", "KP_Subtract"},
    {110, "Num Del", "KP_Decimal"},
    {111, "Num /", "KP_Divide"},
    {144, "Num Lock", "Num_Lock"},
    {145, "Scroll Lock", "Scroll_Lock"},
    {186, ";", "semicolon"},
    {187, "+", "equal"},
    {188, ",", "comma"},
    {189, "-", "minus"},
    {190, ".", "period"},
    {191, "/", "slash"},
    {192, "`", "grave"},
    {219, "[", "bracketleft"},
    {220, "\\", "backslash"},
    {221, "]", "bracketright"},
    {222, "'", "apostrophe"},
}};

const NamedKey* FindNamedKey(int vk) {
  for (const NamedKey& key : kNamedKeys) {
    if (key.code == vk) return &key;
  }
  return nullptr;
}

constexpr std::uint32_t kKeysymF1 = 0xffbe;
constexpr std::uint32_t kKeysymF24 = 0xffd5;
constexpr int kCodeF1 = 112;

}  // namespace

int VirtualKeyOfKeysym(std::uint32_t keysym, bool num_lock) {
  if (keysym >= '0' && keysym <= '9') return static_cast<int>(keysym);
  if (keysym >= 'A' && keysym <= 'Z') return static_cast<int>(keysym);
  if (keysym >= 'a' && keysym <= 'z') return static_cast<int>(keysym - 'a' + 'A');
  if (keysym >= kKeysymF1 && keysym <= kKeysymF24) return static_cast<int>(keysym - kKeysymF1) + kCodeF1;
  for (const KeypadKey& key : kKeypadKeys) {
    if (keysym == key.cursor_keysym || keysym == key.digit_keysym)
      return num_lock ? key.digit_code : key.cursor_code;
  }
  for (const KeysymCode& entry : kKeysymCodes) {
    if (entry.keysym == keysym) return entry.code;
  }
  return 0;
}

std::string KeyName(int vk) {
  if (const NamedKey* key = FindNamedKey(vk)) return key->name;
  if ((vk >= 48 && vk <= 57) || (vk >= 65 && vk <= 90)) return std::string(1, static_cast<char>(vk));
  if (vk >= 96 && vk <= 105) return "Num " + std::string(1, static_cast<char>('0' + vk - 96));
  if (vk >= 112 && vk <= 123) return "F" + std::to_string(vk - 111);
  return "";
}

std::string FormatHotKey(HotKey key) {
  if (key.virtual_key == 0) return "无";
  std::string text;
  if (key.modifiers & kModCtrl) text += "Ctrl  +  ";
  if (key.modifiers & kModShift) text += "Shift  +  ";
  if (key.modifiers & kModAlt) text += "Alt  +  ";
  return text + KeyName(key.virtual_key);
}

namespace {

// XKB's name of the key symbol a code stands for (the first level of a US layout).
std::string KeysymName(int vk) {
  if (const NamedKey* key = FindNamedKey(vk)) return key->keysym_name;
  if (vk >= 48 && vk <= 57) return std::string(1, static_cast<char>(vk));
  if (vk >= 65 && vk <= 90) return std::string(1, static_cast<char>(vk - 'A' + 'a'));
  if (vk >= 96 && vk <= 105) return "KP_" + std::string(1, static_cast<char>('0' + vk - 96));
  if (vk >= 112 && vk <= 123) return "F" + std::to_string(vk - 111);
  return "";
}

}  // namespace

std::string PortalTrigger(HotKey key) {
  std::string name = KeysymName(key.virtual_key);
  if (name.empty()) return "";
  std::string trigger;
  if (key.modifiers & kModCtrl) trigger += "CTRL+";
  if (key.modifiers & kModShift) trigger += "SHIFT+";
  if (key.modifiers & kModAlt) trigger += "ALT+";
  return trigger + name;
}

bool IsAssignableKey(int vk, bool window_switch_key) {
  if (vk == VK_TAB) return window_switch_key;
  return (vk >= 112 && vk <= 122) || (vk >= 48 && vk <= 57) || (vk >= 65 && vk <= 90) ||
         (vk >= 33 && vk <= 40) || vk == 45 || vk == 20 || (vk >= 96 && vk <= 107) ||
         (vk >= 109 && vk <= 111) || vk == 144 || (vk >= 186 && vk <= 192) || (vk >= 219 && vk <= 222);
}

bool MatchesHotKey(HotKey key, int vk, int modifiers) {
  return key.virtual_key != 0 && key.virtual_key == vk && key.modifiers == modifiers;
}

}  // namespace ylcs
