// The hotkey model without a display: key names, the assignable keys, stored values shown as
// the settings dialog and the menu show them, and X key symbols translated into the stored codes.

#include "rules/hotkeys/virtual_keys.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace ylcs {
namespace {

// The 97 named codes, written out from the key-name table.
std::map<int, std::string> ExpectedNames() {
  // The names that do not belong to a run; the loops below add the digit, letter, keypad-digit and
  // function-key runs, whose names follow from the code.
  std::map<int, std::string> names = {
      {8, "Back"},       {9, "Tab"},          {13, "Enter"},        {16, "Shift"},  {17, "Ctrl"},
      {18, "Alt"},       {19, "Pause Break"}, {20, "Caps"},         {27, "Esc"},    {33, "Page Up"},
      {34, "Page Down"}, {35, "End"},         {36, "Home"},         {37, "Left"},   {38, "Up"},
      {39, "Right"},     {40, "Down"},        {45, "Insert"},       {46, "Del"},    {91, "LWin"},
      {92, "RWin"},      {106, "Num *"},      {107, "Num +"},       {109, "Num -"}, {110, "Num Del"},
      {111, "Num /"},    {144, "Num Lock"},   {145, "Scroll Lock"}, {186, ";"},     {187, "+"},
      {188, ","},        {189, "-"},          {190, "."},           {191, "/"},     {192, "`"},
      {219, "["},        {220, "\\"},         {221, "]"},           {222, "'"},
  };
  // A char key converts to its code point, so '0'..'9' fill codes 48 to 57 and 'A'..'Z' fill 65 to
  // 90, each named by its own character.
  for (char c = '0'; c <= '9'; ++c) names[c] = std::string(1, c);
  for (char c = 'A'; c <= 'Z'; ++c) names[c] = std::string(1, c);
  // Keypad digits sit at 96 to 105, so 96 + 7 = 103 is named "Num 7"; F1 to F12 then land on 112
  // to 123.
  for (int d = 0; d <= 9; ++d) names[96 + d] = "Num " + std::to_string(d);
  for (int f = 1; f <= 12; ++f) names[111 + f] = "F" + std::to_string(f);
  return names;
}

TEST(KeyNames, EveryCodeHasItsNameOrNone) {
  const auto expected = ExpectedNames();
  // 39 listed names plus 10 digits, 26 letters, 10 keypad digits and 12 function keys make 97, so
  // a slip in the table shows up here before the per-code checks.
  ASSERT_EQ(expected.size(), 97u);
  // Runs one past each end of 0..255, so codes outside that range are also checked to give an
  // empty name, as every unlisted code must.
  for (int vk = -1; vk <= 256; ++vk) {
    const auto it = expected.find(vk);
    EXPECT_EQ(KeyName(vk), it == expected.end() ? "" : it->second) << vk;
    EXPECT_LE(KeyName(vk).size(), 15u) << vk;
  }
  EXPECT_EQ(KeyName(108), "");  // the keypad separator has no name
}

TEST(KeyNames, AssignableKeysAreExactlyTheListedOnes) {
  // The expected set as ranges: F1 to F11 (112 to 122, so not F12), digits, letters, the cursor
  // block 33 to 40, Insert, Caps, the keypad 96 to 111 without 108, Num Lock and the punctuation
  // codes.
  auto listed = [](int vk) {
    return (vk >= 112 && vk <= 122) || (vk >= 48 && vk <= 57) || (vk >= 65 && vk <= 90) ||
           (vk >= 33 && vk <= 40) || vk == 45 || vk == 20 || (vk >= 96 && vk <= 107) ||
           (vk >= 109 && vk <= 111) || vk == 144 || (vk >= 186 && vk <= 192) || (vk >= 219 && vk <= 222);
  };
  for (int vk = 0; vk <= 256; ++vk) {
    EXPECT_EQ(IsAssignableKey(vk, false), listed(vk)) << vk;
    // With the second argument true, Tab (9) is accepted as well; every other code gets the same
    // answer either way.
    EXPECT_EQ(IsAssignableKey(vk, true), listed(vk) || vk == VK_TAB) << vk;
  }
  // Backspace, Delete, the Windows keys, Escape, Enter, Pause, Scroll Lock, the modifiers, F12,
  // the keypad separator: never, whichever key is being set.
  for (int vk : {8, 46, 91, 92, 27, 13, 19, 145, 16, 17, 18, 123, 108, 12, 0}) {
    EXPECT_FALSE(IsAssignableKey(vk, true)) << vk;
    EXPECT_FALSE(IsAssignableKey(vk, false)) << vk;
  }
}

TEST(HotKeyValues, StoredValuesShownAsTheUserSeesThem) {
  struct Case {
    const char* stored;
    // Written as {modifiers, virtual key}; the cases put Alt at 1, Ctrl at 2 and Shift at 4, so
    // "5,97" is Shift and Alt over Num 1.
    HotKey key;
    const char* shown;
  };
  // Two results stand for nothing: 无 when the value has no key, and an empty string when the key
  // has a code but no name, as "0,108" does.
  const Case cases[] = {
      {"0,121", {0, 121}, "F10"},                 // the boss key's default
      {"2,9", {2, 9}, "Ctrl  +  Tab"},            // the window-switch key's default
      {"2,81", {2, 81}, "Ctrl  +  Q"},            // the sound key's default
      {"6,65", {6, 65}, "Ctrl  +  Shift  +  A"},  // prefixes in the order Ctrl, Shift, Alt
      {"7,81", {7, 81}, "Ctrl  +  Shift  +  Alt  +  Q"},
      {"5,97", {5, 97}, "Shift  +  Alt  +  Num 1"},
      {"1,186", {1, 186}, "Alt  +  ;"},
      {"0,0", {0, 0}, "无"},
      {"121", {121, 0}, "无"},  // no comma: all of it is modifiers, no key
      {"2,0", {2, 0}, "无"},    // modifiers without a key are no shortcut
      {"0,108", {0, 108}, ""},  // a code without a name shows nothing
  };
  for (const auto& c : cases) {
    const HotKey key = ParseHotKeyValue(c.stored);
    EXPECT_EQ(key, c.key) << c.stored;
    // Names are joined with two spaces on each side of the plus sign, in the order Ctrl, Shift,
    // Alt and then the key.
    EXPECT_EQ(FormatHotKey(key), c.shown) << c.stored;
  }
}

// Stored keys as the triggers a desktop portal is offered: XKB key symbol names of the first
// level, modifiers in capitals; no key, or a code without a symbol, gives none.
TEST(HotKeyValues, StoredValuesWrittenAsPortalTriggers) {
  struct Case {
    const char* stored;
    const char* trigger;
  };
  // Letters give their lower-case symbol (81 gives "q"), keypad codes the KP_ names, punctuation
  // its symbol name (187 gives "equal"), and a code without a symbol, such as 255, gives an empty
  // trigger even with modifiers.
  const Case cases[] = {
      {"0,121", "F10"},
      {"2,81", "CTRL+q"},
      {"7,81", "CTRL+SHIFT+ALT+q"},
      {"6,75", "CTRL+SHIFT+k"},
      {"1,48", "ALT+0"},
      {"0,122", "F11"},
      {"4,107", "SHIFT+KP_Add"},
      {"0,96", "KP_0"},
      {"0,110", "KP_Decimal"},
      {"2,33", "CTRL+Page_Up"},
      {"0,40", "Down"},
      {"0,20", "Caps_Lock"},
      {"0,144", "Num_Lock"},
      {"2,186", "CTRL+semicolon"},
      {"0,187", "equal"},
      {"0,192", "grave"},
      {"0,222", "apostrophe"},
      {"0,219", "bracketleft"},
      {"2,9", "CTRL+Tab"},
      {"0,0", ""},
      {"2,0", ""},
      {"0,108", ""},
      {"2,255", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(PortalTrigger(ParseHotKeyValue(c.stored)), c.trigger) << c.stored;
}

// The sound key's default parses to Ctrl+Q (81) and the boss key's to F10 with no modifiers, as
// the calls below expect.
TEST(HotKeyValues, APressMatchesOnlyWithExactlyItsModifiers) {
  const HotKey ctrl_q = ParseHotKeyValue(kSoundKeyDefault);
  EXPECT_TRUE(MatchesHotKey(ctrl_q, 81, kModCtrl));
  // The whole modifier set is compared, so an extra Shift fails just as a missing Ctrl does.
  EXPECT_FALSE(MatchesHotKey(ctrl_q, 81, kModCtrl | kModShift));  // Ctrl+Shift+Q is not Ctrl+Q
  EXPECT_FALSE(MatchesHotKey(ctrl_q, 81, 0));
  EXPECT_FALSE(MatchesHotKey(ctrl_q, 87, kModCtrl));
  EXPECT_TRUE(MatchesHotKey(ParseHotKeyValue(kBossKeyDefault), VK_F10, 0));
  EXPECT_FALSE(MatchesHotKey(ParseHotKeyValue(kBossKeyDefault), VK_F10, kModAlt));
  // A press of code 0 with no modifiers equals the empty key field by field and still does not
  // match.
  EXPECT_FALSE(MatchesHotKey({0, 0}, 0, 0));  // no key never fires
}

// One keysym given to VirtualKeyOfKeysym with a Num Lock state, the code it must give (0 for none)
// and a label for the failure message.
struct KeysymCase {
  std::uint32_t keysym;
  bool num_lock;
  int code;
  const char* what;
};

void ExpectCodes(const std::vector<KeysymCase>& cases) {
  for (const auto& c : cases) {
    EXPECT_EQ(VirtualKeyOfKeysym(c.keysym, c.num_lock), c.code)
        << c.what << " (keysym 0x" << std::hex << c.keysym << (c.num_lock ? ", Num Lock on)" : ")");
  }
}

// The code follows Num Lock, not the symbol: KP_Insert and KP_0 come from one key, and both give
// 45 (Insert) with Num Lock off and 96 (Num 0) with it on. The operator keys, KP_Enter and
// Num_Lock give one code either way; KP_Begin with Num Lock off gives 12, a code with no name.
TEST(KeysymTranslation, KeypadFollowsNumLockWhicheverSymbolArrives) {
  ExpectCodes({
      {0xff9e, false, 45, "KP_Insert"},    {0xff9e, true, 96, "KP_Insert"},
      {0xffb0, true, 96, "KP_0"},          {0xffb0, false, 45, "KP_0"},
      {0xff9c, false, 35, "KP_End"},       {0xff9c, true, 97, "KP_End"},
      {0xffb1, true, 97, "KP_1"},          {0xff99, false, 40, "KP_Down"},
      {0xff99, true, 98, "KP_Down"},       {0xff9b, false, 34, "KP_Next"},
      {0xff9b, true, 99, "KP_Next"},       {0xff96, false, 37, "KP_Left"},
      {0xff96, true, 100, "KP_Left"},      {0xff9d, false, 12, "KP_Begin"},
      {0xff9d, true, 101, "KP_Begin"},     {0xff98, false, 39, "KP_Right"},
      {0xff98, true, 102, "KP_Right"},     {0xff95, false, 36, "KP_Home"},
      {0xff95, true, 103, "KP_Home"},      {0xff97, false, 38, "KP_Up"},
      {0xff97, true, 104, "KP_Up"},        {0xff9a, false, 33, "KP_Prior"},
      {0xff9a, true, 105, "KP_Prior"},     {0xffb9, true, 105, "KP_9"},
      {0xff9f, false, 46, "KP_Delete"},    {0xff9f, true, 110, "KP_Delete"},
      {0xffae, true, 110, "KP_Decimal"},   {0xffae, false, 46, "KP_Decimal"},
      {0xffaa, false, 106, "KP_Multiply"}, {0xffaa, true, 106, "KP_Multiply"},
      {0xffab, true, 107, "KP_Add"},       {0xffac, true, 108, "KP_Separator"},
      {0xffad, false, 109, "KP_Subtract"}, {0xffaf, true, 111, "KP_Divide"},
      {0xff8d, true, 13, "KP_Enter"},      {0xff7f, false, 144, "Num_Lock"},
      {0xff7f, true, 144, "Num_Lock"},
  });
}

// Shifted symbols give the code of their unshifted key on a US layout, so ':' gives 186 like ';',
// '!' 49 like '1' and ')' 48 like '0'; space gives 32.
TEST(KeysymTranslation, PunctuationAsOnAUsLayoutBothLevels) {
  ExpectCodes({
      {';', false, 186, ";"},   {':', false, 186, ":"}, {'=', false, 187, "="}, {'+', false, 187, "+"},
      {',', false, 188, ","},   {'<', false, 188, "<"}, {'-', false, 189, "-"}, {'_', false, 189, "_"},
      {'.', false, 190, "."},   {'>', false, 190, ">"}, {'/', false, 191, "/"}, {'?', false, 191, "?"},
      {'`', false, 192, "`"},   {'~', false, 192, "~"}, {'[', false, 219, "["}, {'{', false, 219, "{"},
      {'\\', false, 220, "\\"}, {'|', false, 220, "|"}, {']', false, 221, "]"}, {'}', false, 221, "}"},
      {'\'', false, 222, "'"},  {'"', true, 222, "\""}, {'!', false, 49, "!"},  {'@', false, 50, "@"},
      {'&', false, 55, "&"},    {'(', false, 57, "("},  {')', false, 48, ")"},  {' ', false, 32, "space"},
  });
}

// Left and right modifiers share one code, Meta_L and AltGr count as Alt (18), both cases of a
// letter give one code, ISO_Left_Tab counts as Tab, and non-Latin letters, KP_Equal and the void
// symbols give 0.
TEST(KeysymTranslation, ModifiersLettersDigitsFunctionAndCursorKeys) {
  ExpectCodes({
      {0xffe1, false, 16, "Shift_L"},
      {0xffe2, false, 16, "Shift_R"},
      {0xffe3, false, 17, "Control_L"},
      {0xffe4, false, 17, "Control_R"},
      {0xffe9, false, 18, "Alt_L"},
      {0xffea, false, 18, "Alt_R"},
      {0xffe7, false, 18, "Meta_L"},
      {0xfe03, false, 18, "AltGr"},
      {0xffeb, false, 91, "Super_L"},
      {0xffec, false, 92, "Super_R"},
      {0xffe5, false, 20, "Caps_Lock"},
      {0xff14, false, 145, "Scroll_Lock"},
      {0xff13, false, 19, "Pause"},
      {'a', false, 65, "a"},
      {'A', false, 65, "A"},
      {'q', true, 81, "q"},
      {'z', false, 90, "z"},
      {'0', false, 48, "0"},
      {'9', true, 57, "9"},
      {0xffbe, false, 112, "F1"},
      {0xffc2, false, 116, "F5"},
      {0xffc7, false, 121, "F10"},
      {0xffc9, true, 123, "F12"},
      {0xff08, false, 8, "BackSpace"},
      {0xff09, false, 9, "Tab"},
      {0xfe20, false, 9, "ISO_Left_Tab"},
      {0xff0d, false, 13, "Return"},
      {0xff1b, false, 27, "Escape"},
      {0xff55, true, 33, "Prior"},
      {0xff56, true, 34, "Next"},
      {0xff57, true, 35, "End"},
      {0xff50, true, 36, "Home"},
      {0xff51, true, 37, "Left"},
      {0xff52, true, 38, "Up"},
      {0xff53, true, 39, "Right"},
      {0xff54, true, 40, "Down"},
      {0xff63, true, 45, "Insert"},
      {0xffff, true, 46, "Delete"},
      // Keys without a code.
      {0x4e2d, false, 0, "a Chinese character"},
      {0xe9, false, 0, "eacute"},
      {0x6c1, false, 0, "Cyrillic_a"},
      {0xffbd, true, 0, "KP_Equal"},
      {0, false, 0, "NoSymbol"},
      {0xffffff, false, 0, "VoidSymbol"},
  });
}

}  // namespace
}  // namespace ylcs
