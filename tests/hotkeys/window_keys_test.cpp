// The keys the main window and a game frame answer themselves, without a display: which row of
// each window's key table a press meets first.

#include "rules/hotkeys/window_keys.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "rules/app/program_messages.h"
#include "rules/hotkeys/virtual_keys.h"

namespace ylcs {
namespace {

// Laid out as a Windows key message's lparam: a repeat count of 1 in the low bits and the scan
// code from bit 16, so kScanD is 0x200001; the F and F5 values differ only in the scan code.
constexpr std::int32_t kScanD = static_cast<std::int32_t>(1u | (0x20u << 16));
constexpr std::int32_t kScanF = static_cast<std::int32_t>(1u | (0x21u << 16));
constexpr std::int32_t kScanF5 = static_cast<std::int32_t>(1u | (0x3Fu << 16));
// Ctrl+Tab, the same key as the window-switch key's stored default "2,9".
constexpr HotKey kCtrlTab{.modifiers = kModCtrl, .virtual_key = VK_TAB};

struct MainWindowCase {
  const char* what;
  KeyPress press;
  HotKey switch_key;
  // Whether the main window has a tab yet; F5 and Ctrl+D need one, while the switch key, Escape
  // and Space answer without.
  bool has_tabs;
  MainWindowKey expected;
};

// The switch key is tried first, so an F5 set as the switch key shows the next tab, unless its
// lparam is kSynthesizedMarker, the menu's own F5, which goes on to reload. Ctrl+D counts only as
// the control character 4 arriving with D's scan code; the D key going down is not it. Alt+Escape
// and Alt+F5 miss, as does the switch key with an extra Shift.
TEST(WindowKeys, TheMainWindowAnswersItsKeysInTheOrderOfItsTable) {
  const MainWindowCase cases[] = {
      {"the switch key", {WM_KEYDOWN, VK_TAB, kModCtrl, 1}, kCtrlTab, true, MainWindowKey::ShowNextTab},
      {"the switch key with Alt",
       {WM_SYSKEYDOWN, 'Q', kModAlt, 1},
       {.modifiers = kModAlt, .virtual_key = 'Q'},
       true,
       MainWindowKey::ShowNextTab},
      {"the switch key before the first tab",
       {WM_KEYDOWN, VK_TAB, kModCtrl, 1},
       kCtrlTab,
       false,
       MainWindowKey::ShowNextTab},
      {"the switch key with other modifiers",
       {WM_KEYDOWN, VK_TAB, kModCtrl | kModShift, 1},
       kCtrlTab,
       true,
       MainWindowKey::None},
      {"F5 as the switch key",
       {WM_KEYDOWN, VK_F5, 0, kScanF5},
       {.virtual_key = VK_F5},
       true,
       MainWindowKey::ShowNextTab},
      {"the menu's own F5 while F5 is the switch key",
       {WM_KEYDOWN, VK_F5, 0, kSynthesizedMarker},
       {.virtual_key = VK_F5},
       true,
       MainWindowKey::HandReloadKey},
      {"Escape", {WM_KEYDOWN, VK_ESCAPE, 0, 1}, kCtrlTab, false, MainWindowKey::Swallow},
      {"Space", {WM_KEYDOWN, VK_SPACE, 0, 1}, kCtrlTab, true, MainWindowKey::Swallow},
      {"Alt+Escape", {WM_SYSKEYDOWN, VK_ESCAPE, kModAlt, 1}, kCtrlTab, true, MainWindowKey::None},
      {"F5", {WM_KEYDOWN, VK_F5, 0, kScanF5}, kCtrlTab, true, MainWindowKey::HandReloadKey},
      {"F5 without a tab", {WM_KEYDOWN, VK_F5, 0, kScanF5}, kCtrlTab, false, MainWindowKey::None},
      {"Alt+F5", {WM_SYSKEYDOWN, VK_F5, kModAlt, kScanF5}, kCtrlTab, true, MainWindowKey::None},
      {"Ctrl+D typed", {WM_CHAR, 4, kModCtrl, kScanD}, kCtrlTab, true, MainWindowKey::HandFavoritesKey},
      {"Ctrl+D without a tab", {WM_CHAR, 4, kModCtrl, kScanD}, kCtrlTab, false, MainWindowKey::None},
      {"character 4 from another key", {WM_CHAR, 4, kModCtrl, kScanF}, kCtrlTab, true, MainWindowKey::None},
      {"the D key going down", {WM_KEYDOWN, 'D', kModCtrl, kScanD, 'd'}, kCtrlTab, true, MainWindowKey::None},
      {"no switch key set", {WM_KEYDOWN, 0, 0, 1}, HotKey{}, true, MainWindowKey::None},
  };
  for (const MainWindowCase& c : cases) {
    EXPECT_EQ(MainWindowKeyOf(c.press, c.switch_key, c.has_tabs), c.expected) << c.what;
  }
}

struct GameFrameCase {
  const char* what;
  KeyPress press;
  HotKey switch_key;
  GameFrameKey expected;
};

// Unlike the main window, a frame takes Ctrl+D as a key going down: it needs D's scan code and the
// character d (D with Shift), allows Shift but not Alt, and F5 reloads with or without Alt. The
// switch key is tried before both, so a switch key of Ctrl+D or F5 is handed to the main window
// instead.
TEST(WindowKeys, AGameFrameHandsOnTheSwitchKeyFirstAndKeepsCtrlDAndF5) {
  const GameFrameCase cases[] = {
      {"the switch key", {WM_KEYDOWN, VK_TAB, kModCtrl, 1}, kCtrlTab, GameFrameKey::HandToMainWindow},
      {"Ctrl+D as the switch key",
       {WM_KEYDOWN, 'D', kModCtrl, kScanD, 'd'},
       {.modifiers = kModCtrl, .virtual_key = 'D'},
       GameFrameKey::HandToMainWindow},
      {"F5 as the switch key",
       {WM_KEYDOWN, VK_F5, 0, kScanF5},
       {.virtual_key = VK_F5},
       GameFrameKey::HandToMainWindow},
      {"Ctrl+D", {WM_KEYDOWN, 'D', kModCtrl, kScanD, 'd'}, kCtrlTab, GameFrameKey::OpenFavorites},
      {"Ctrl+Shift+D",
       {WM_KEYDOWN, 'D', kModCtrl | kModShift, kScanD, 'D'},
       kCtrlTab,
       GameFrameKey::OpenFavorites},
      {"Ctrl+Alt+D", {WM_SYSKEYDOWN, 'D', kModCtrl | kModAlt, kScanD, 'd'}, kCtrlTab, GameFrameKey::None},
      {"Ctrl with the key where a layout puts D elsewhere",
       {WM_KEYDOWN, 'D', kModCtrl, kScanF, 'd'},
       kCtrlTab,
       GameFrameKey::None},
      {"the D key's place typing another letter",
       {WM_KEYDOWN, 'E', kModCtrl, kScanD, 'e'},
       kCtrlTab,
       GameFrameKey::None},
      {"D alone", {WM_KEYDOWN, 'D', 0, kScanD, 'd'}, kCtrlTab, GameFrameKey::None},
      {"F5", {WM_KEYDOWN, VK_F5, 0, kScanF5}, kCtrlTab, GameFrameKey::Reload},
      {"Alt+F5", {WM_SYSKEYDOWN, VK_F5, kModAlt, kScanF5}, kCtrlTab, GameFrameKey::Reload},
      {"a letter", {WM_KEYDOWN, 'A', 0, 1, 'a'}, kCtrlTab, GameFrameKey::None},
  };
  for (const GameFrameCase& c : cases) {
    EXPECT_EQ(GameFrameKeyOf(c.press, c.switch_key), c.expected) << c.what;
  }
}

}  // namespace
}  // namespace ylcs
