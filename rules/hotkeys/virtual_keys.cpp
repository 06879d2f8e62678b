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
  switch (vk) {
    case 8: return "Back";
    case 9: return "Tab";
    case 13: return "Enter";
    case 16: return "Shift";
    case 17: return "Ctrl";
    case 18: return "Alt";
    case 19: return "Pause Break";
    case 20: return "Caps";
    case 27: return "Esc";
    case 33: return "Page Up";
    case 34: return "Page Down";
    case 35: return "End";
    case 36: return "Home";
    case 37: return "Left";
    case 38: return "Up";
    case 39: return "Right";
    case 40: return "Down";
    case 45: return "Insert";
    case 46: return "Del";
    case 91: return "LWin";
    case 92: return "RWin";
    case 106: return "Num *";
    case 107: return "Num +";
    case 109: return "Num -";
    case 110: return "Num Del";
    case 111: return "Num /";
    case 144: return "Num Lock";
    case 145: return "Scroll Lock";
    case 186: return ";";
    case 187: return "+";
    case 188: return ",";
    case 189: return "-";
    case 190: return ".";
    case 191: return "/";
    case 192: return "`";
    case 219: return "[";
    case 220: return "\\";
    case 221: return "]";
    case 222: return "'";
    default: break;
  }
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
  switch (vk) {
    case 8: return "BackSpace";
    case 9: return "Tab";
    case 13: return "Return";
    case 19: return "Pause";
    case 20: return "Caps_Lock";
    case 27: return "Escape";
    case 33: return "Page_Up";
    case 34: return "Page_Down";
    case 35: return "End";
    case 36: return "Home";
    case 37: return "Left";
    case 38: return "Up";
    case 39: return "Right";
    case 40: return "Down";
    case 45: return "Insert";
    case 46: return "Delete";
    case 106: return "KP_Multiply";
    case 107: return "KP_Add";
    case 109: return "KP_Subtract";
    case 110: return "KP_Decimal";
    case 111: return "KP_Divide";
    case 144: return "Num_Lock";
    case 145: return "Scroll_Lock";
    case 186: return "semicolon";
    case 187: return "equal";
    case 188: return "comma";
    case 189: return "minus";
    case 190: return "period";
    case 191: return "slash";
    case 192: return "grave";
    case 219: return "bracketleft";
    case 220: return "backslash";
    case 221: return "bracketright";
    case 222: return "apostrophe";
    default: break;
  }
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
