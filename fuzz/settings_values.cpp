// Counter and hotkey values as "Statistic.ini" holds them (any editor, or a damaged file, may
// have written anything), and the shortcut texts the settings dialog saves from.
#include <array>
#include <cstdint>
#include <string>

#include "fuzz_input.h"
#include "rules/app/settings_values.h"
#include "rules/hotkeys/key_capture.h"
#include "rules/hotkeys/virtual_keys.h"

using namespace ylcs;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input input(data, size);
  const std::string_view stored = input.Text();

  // The next counter value reads back as itself, so counting goes on from what was written (up to
  // the largest signed value, where a count stops as it always did).
  const std::uint32_t next = NextCounterValue(stored);
  if (next < 0x7FFFFFFFu) fuzz::Require(NextCounterValue(FormatCounter(next)) == next + 1u);

  // A hotkey written from what was read reads back the same.
  const HotKey key = ParseHotKeyValue(stored);
  fuzz::Require(ParseHotKeyValue(FormatHotKeyValue(key)) == key);
  FormatHotKey(key);
  KeyName(key.virtual_key);
  IsAssignableKey(key.virtual_key, input.Byte() & 1);
  MatchesHotKey(key, key.virtual_key, key.modifiers);

  // The dialog: stored keys, key-downs, then saving whatever texts the edits hold.
  ShortcutCapture capture;
  capture.Load({key, ParseHotKeyValue(input.Text()), ParseHotKeyValue(input.Text())});
  for (int i = 0; i < 8 && !input.empty(); ++i) {
    const std::uint32_t keysym = input.Word();
    const std::uint8_t flags = input.Byte();
    const KeyDown down{VirtualKeyOfKeysym(keysym, flags & 1), (flags >> 1) & 7};
    const std::uint8_t focus = flags >> 4;
    capture.OnKeyDown(down, focus < 3 ? std::optional(static_cast<ShortcutEdit>(focus)) : std::nullopt);
  }
  const std::array<std::string, 3> texts{std::string(input.Text()), std::string(input.Text()),
                                         std::string(input.Text())};
  const SavePlan plan =
      PlanSave(texts, {capture.remembered(ShortcutEdit::Boss), capture.remembered(ShortcutEdit::WindowSwitch),
                       capture.remembered(ShortcutEdit::Sound)});
  if (plan.conflict) fuzz::Require(plan.writes.empty());
  fuzz::Require(plan.writes.size() <= 3);
  return 0;
}
