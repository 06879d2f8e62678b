/*
 * These tests drive ShortcutCapture through sequences of key-downs in the boss, switch and sound
 * edits. The texts it produces and the keys it remembers are then handed to PlanSave, and the
 * tests check the conflict flag and the writes it plans. Each case starts from a capture freshly
 * loaded with kDefaults, so no state carries over between cases. A second test feeds PlanSave
 * texts the dialog did not produce, and a third pins the system-key rule of IsSystemKey.
 */
#include "rules/hotkeys/key_capture.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace ylcs {
namespace {

// These are the codes of the modifier keys themselves. Their bits in Press::modifiers differ, as
// the cases show: Alt is 1, Ctrl is 2 and Shift is 4, so Ctrl+Shift is 6 and Ctrl+Alt is 3.
constexpr int kCtrl = 17, kShift = 16, kAlt = 18;
constexpr ShortcutEdit kBoss = ShortcutEdit::Boss, kSwitch = ShortcutEdit::WindowSwitch,
                       kSound = ShortcutEdit::Sound;

// One key-down: where the focus is, the key, and the modifier bits the key event reports
// (a modifier key's own press is not among them yet).
struct Press {
  // When this is nullopt, the press happens outside all three edits.
  std::optional<ShortcutEdit> focus;
  int virtual_key;
  int modifiers = 0;
};

struct Written {
  ShortcutEdit edit;
  HotKey value;
};

struct Case {
  const char* name;
  std::vector<Press> presses;
  // Only the last press of a case is checked for this.
  bool last_consumed;                // whether the last key-down was kept from the edit
  std::array<std::string, 3> texts;  // the edits' texts afterwards
  bool conflict;
  // An entry missing for an edit means saving writes nothing under that edit's key.
  std::vector<Written> written;  // what saving writes, in edit order
};

// The stored shortcuts of a fresh settings file: F10, Ctrl + Tab, Ctrl + Q.
const std::array<HotKey, 3> kDefaults{HotKey{0, 121}, HotKey{2, 9}, HotKey{2, 81}};
// These are the texts Load gives for kDefaults, with two blanks on each side of every "+".
const std::string kBossText = "F10", kSwitchText = "Ctrl  +  Tab", kSoundText = "Ctrl  +  Q";
const std::vector<Written> kDefaultsWritten{{kBoss, {0, 121}}, {kSwitch, {2, 9}}, {kSound, {2, 81}}};

// Starts from the stored defaults and replaces the entry for `edit` with `value`. When `value` is
// nullopt, the entry for that edit is dropped instead. For example, DefaultsWith(kSound,
// std::nullopt) yields only the boss entry {0,121} and the switch entry {2,9}.
std::vector<Written> DefaultsWith(ShortcutEdit edit, std::optional<HotKey> value) {
  std::vector<Written> written;
  for (const Written& w : kDefaultsWritten) {
    if (w.edit != edit) {
      written.push_back(w);
    } else if (value) {
      written.push_back({edit, *value});
    }
  }
  return written;
}

TEST(KeyCapture, PressesInTheEditsAndWhatSavingWrites) {
  const Case cases[] = {
      {"Ctrl+Shift+K in the boss edit",
       {{kBoss, kCtrl}, {kBoss, kShift, 2}, {kBoss, 'K', 6}},
       true,
       {"Ctrl  +  Shift  +  K", kSwitchText, kSoundText},
       false,
       DefaultsWith(kBoss, HotKey{6, 75})},
      {"only Ctrl held in the sound edit: unfinished, left as stored",
       {{kSound, kCtrl}},
       true,
       {kBossText, kSwitchText, "Ctrl  +  "},
       false,
       DefaultsWith(kSound, std::nullopt)},
      {"Backspace in the switch edit clears it, Ctrl held or not",
       {{kSwitch, kCtrl}, {kSwitch, 8, 2}},
       true,
       {kBossText, "无", kSoundText},
       false,
       DefaultsWith(kSwitch, HotKey{0, 0})},
      {"F12 in the boss edit clears it",
       {{kBoss, 123}},
       true,
       {"无", kSwitchText, kSoundText},
       false,
       DefaultsWith(kBoss, HotKey{0, 0})},
      {"F12 in the sound edit clears it",
       {{kSound, 123}},
       true,
       {kBossText, kSwitchText, "无"},
       false,
       DefaultsWith(kSound, HotKey{0, 0})},
      {"F12 in the switch edit shows only the held Ctrl",
       {{kSwitch, kCtrl}, {kSwitch, 123, 2}},
       true,
       {kBossText, "Ctrl  +  ", kSoundText},
       false,
       DefaultsWith(kSwitch, std::nullopt)},
      {"Shift+Tab in the switch edit is taken",
       {{kSwitch, kShift}, {kSwitch, 9, 4}},
       true,
       {kBossText, "Shift  +  Tab", kSoundText},
       false,
       DefaultsWith(kSwitch, HotKey{4, 9})},
      {"Tab in the boss edit gives an empty text, nothing saved for it",
       {{kBoss, 9}},
       true,
       {"", kSwitchText, kSoundText},
       false,
       DefaultsWith(kBoss, std::nullopt)},
      {"Ctrl+Tab in the sound edit shows only the held Ctrl",
       {{kSound, kCtrl}, {kSound, 9, 2}},
       true,
       {kBossText, kSwitchText, "Ctrl  +  "},
       false,
       DefaultsWith(kSound, std::nullopt)},
      {"Alt+X alone: Alt is taken, X is a system key and passes",
       {{kBoss, kAlt}, {kBoss, 'X', 1}},
       false,
       {"Alt  +  ", kSwitchText, kSoundText},
       false,
       DefaultsWith(kBoss, std::nullopt)},
      {"Ctrl+Alt+X is taken",
       {{kSound, kCtrl}, {kSound, kAlt, 2}, {kSound, 'X', 3}},
       true,
       {kBossText, kSwitchText, "Ctrl  +  Alt  +  X"},
       false,
       DefaultsWith(kSound, HotKey{3, 88})},
      {"Alt+F10 is taken although Alt is held alone",
       {{kSwitch, kAlt}, {kSwitch, 121, 1}},
       true,
       {kBossText, "Alt  +  F10", kSoundText},
       false,
       DefaultsWith(kSwitch, HotKey{1, 121})},
      {"two edits cleared at once are a conflict",
       {{kBoss, 8}, {kSound, 46}},
       true,
       {"无", kSwitchText, "无"},
       true,
       {}},
      {"the boss edit set to the sound key is a conflict",
       {{kBoss, kCtrl}, {kBoss, 'Q', 2}},
       true,
       {kSoundText, kSwitchText, kSoundText},
       true,
       {}},
      {"the Windows keys clear; punctuation keys are taken",
       {{kBoss, 'K'}, {kBoss, ' '}, {kSound, 92}, {kBoss, kShift}, {kBoss, 'J', 4}, {kBoss, 0xBA, 4}},
       true,
       {"Shift  +  ;", kSwitchText, "无"},
       false,
       {{kBoss, {4, 186}}, {kSwitch, {2, 9}}, {kSound, {0, 0}}}},
      {"Escape and Enter in an edit change nothing",
       {{kBoss, 27}, {kSwitch, 13, 2}},
       true,
       {kBossText, kSwitchText, kSoundText},
       false,
       kDefaultsWritten},
      {"Enter outside the edits is swallowed too",
       {{std::nullopt, 13}},
       true,
       {kBossText, kSwitchText, kSoundText},
       false,
       kDefaultsWritten},
      {"a letter outside the edits passes",
       {{std::nullopt, 'A'}},
       false,
       {kBossText, kSwitchText, kSoundText},
       false,
       kDefaultsWritten},
  };
  // A new capture is made for each case, and the assert confirms Load's texts before any press.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShortcutCapture capture;
    std::array<std::string, 3> texts = capture.Load(kDefaults);
    ASSERT_EQ(texts, (std::array<std::string, 3>{kBossText, kSwitchText, kSoundText}));
    CaptureOutcome outcome;
    for (const Press& press : c.presses) {
      outcome = capture.OnKeyDown({press.virtual_key, press.modifiers}, press.focus);
      // A returned text replaces the text of the focused edit, indexed by the enum value,
      // mimicking what the dialog shows. Presses whose outcome has no text leave all the texts
      // unchanged.
      if (outcome.text) texts[static_cast<std::size_t>(*press.focus)] = *outcome.text;
    }
    EXPECT_EQ(outcome.consumed, c.last_consumed);
    EXPECT_EQ(texts, c.texts);

    // The remembered keys are passed in the same boss, switch, sound order as the texts.
    const SavePlan plan =
        PlanSave(texts, {capture.remembered(kBoss), capture.remembered(kSwitch), capture.remembered(kSound)});
    EXPECT_EQ(plan.conflict, c.conflict);
    // Every conflict case expects an empty list of writes, so a conflict saves nothing at all.
    ASSERT_EQ(plan.writes.size(), c.written.size());
    for (std::size_t i = 0; i < c.written.size(); ++i) {
      EXPECT_EQ(plan.writes[i].edit, c.written[i].edit) << i;
      EXPECT_EQ(plan.writes[i].value, c.written[i].value) << i;
    }
  }
}

// Texts the dialog did not make itself: the modifiers are read from the words, the key is the
// remembered one, and the example labels' single-blank form saves like the capture's.
TEST(KeyCapture, SavingReadsModifiersBackFromTheTexts) {
  // Worked through: "Shift + Alt + Z" with remembered key 90 gives Shift 4 | Alt 1 = 5, so {5,90}.
  // The "例如: " prefix is passed over, so the second text gives {2,9}. "无 Ctrl" with remembered key
  // 81 is expected to give {2,0}.
  const SavePlan plan = PlanSave({"Shift + Alt + Z", "例如: Ctrl + Tab", "无 Ctrl"}, {90, 9, 81});
  ASSERT_FALSE(plan.conflict);
  ASSERT_EQ(plan.writes.size(), 3u);
  EXPECT_EQ(plan.writes[0].value, (HotKey{5, 90}));
  EXPECT_EQ(plan.writes[1].value, (HotKey{2, 9}));
  EXPECT_EQ(plan.writes[2].value, (HotKey{2, 0}));
  // These are the settings-file keys under which each edit's value is written.
  EXPECT_EQ(SettingsKeyOf(ShortcutEdit::Boss), "ShortKey");
  EXPECT_EQ(SettingsKeyOf(ShortcutEdit::WindowSwitch), "AltWndKey");
  EXPECT_EQ(SettingsKeyOf(ShortcutEdit::Sound), "SndKey");
}

TEST(KeyCapture, SystemKeysAreAltWithoutCtrlAndF10) {
  // Alt held alone (1) or with Shift (5) makes X a system key, while Alt with Ctrl (3) does not.
  // F10 (121) with no modifier is a system key. The Alt key itself (18) is one only while Ctrl is
  // not held, and the Ctrl key (17) with Alt held is not one.
  const std::pair<KeyDown, bool> cases[] = {
      {{'X', 1}, true}, {{'X', 5}, true}, {{'X', 3}, false}, {{121, 0}, true},
      {{18, 0}, true},  {{18, 2}, false}, {{'X', 0}, false}, {{17, 1}, false},
  };
  for (const auto& [key, system] : cases) {
    EXPECT_EQ(IsSystemKey(key), system) << key.virtual_key << " " << key.modifiers;
  }
}

}  // namespace
}  // namespace ylcs
