/*
 * Decides whether a key press is the key a row of a window's key table names: the press's message
 * kind must first suit the row's events, then the pattern is tested on its code, modifiers, scan
 * code or symbol.
 */
#include "rules/hotkeys/window_keys.h"

#include "rules/app/program_messages.h"
#include "rules/hotkeys/virtual_keys.h"

namespace ylcs {

namespace {

bool TakesEvent(KeyEvents events, unsigned message) {
  switch (events) {
    case KeyEvents::KeyDown: return message == WM_KEYDOWN;
    case KeyEvents::AnyKeyDown: return message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
    case KeyEvents::Character: return message == WM_CHAR;
  }
  return false;
}

bool IsCtrlDKey(const KeyPress& press) {
  // Only bits 16 to 23 of lparam are read, so an lparam of 0x01200001 still gives scan code 0x20.
  const int scan_code = (static_cast<std::uint32_t>(press.lparam) >> 16) & 0xFF;
  return (press.modifiers & kModCtrl) != 0 && (press.modifiers & kModAlt) == 0 &&
         scan_code == kCtrlDScanCode && (press.keysym == 'd' || press.keysym == 'D');
}

}  // namespace

bool MatchesKey(KeyEvents events, KeyPattern key, const KeyPress& press, HotKey window_switch_key) {
  if (!TakesEvent(events, press.message)) return false;
  switch (key) {
    case KeyPattern::WindowSwitchKey:
      // A press the program made up itself never counts, even with the right code and modifiers.
      return press.lparam != kSynthesizedMarker &&
             MatchesHotKey(window_switch_key, press.code, press.modifiers);
    case KeyPattern::Escape: return press.code == VK_ESCAPE;
    case KeyPattern::Space: return press.code == VK_SPACE;
    case KeyPattern::F5: return press.code == VK_F5;
    case KeyPattern::CtrlD:
      // For WM_CHAR the code is the character typed, so it goes through the character test and not
      // the key test.
      return press.message == WM_CHAR ? IsCtrlDCharacter(static_cast<std::uint32_t>(press.code), press.lparam)
                                      : IsCtrlDKey(press);
  }
  return false;
}

}  // namespace ylcs
