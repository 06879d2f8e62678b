#pragma once
// The settings dialog's key capture: which key-downs the dialog takes for its three shortcut
// edits, what each edit then shows, and what saving the edits' texts writes.
//
// The user presses a shortcut in an edit; the edit shows it as "Ctrl  +  Shift  +  K". Only the
// main key's code is remembered per edit: the modifiers are read back from the text at saving,
// so a text that ends with a blank (only modifiers held) is an unfinished shortcut and is not
// saved. The example labels ("例如: Ctrl + X") use single blanks; only the texts this capture
// makes carry two.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rules/app/settings_values.h"

namespace ylcs {

// The three shortcut edits, in the order they are saved.
enum class ShortcutEdit { Boss = 0, WindowSwitch = 1, Sound = 2 };
inline constexpr std::array<ShortcutEdit, 3> kShortcutEdits{ShortcutEdit::Boss, ShortcutEdit::WindowSwitch,
                                                            ShortcutEdit::Sound};

// The text of an edit that holds no key.
inline constexpr std::string_view kNoKeyText = "无";
// The one failure the dialog reports when saving.
inline constexpr std::string_view kHotKeyConflictMessage = "热键冲突，请重新设置不同热键值";

// The settings key a shortcut edit is saved under.
std::string_view SettingsKeyOf(ShortcutEdit edit);

// A key-down as the dialog sees it: the key's code and the modifier bits of the keyboard as the
// key event reports them, which do not yet include a modifier key's own press.
struct KeyDown {
  int virtual_key = 0;
  int modifiers = 0;  // kModCtrl | kModShift | kModAlt
};

// The modifier bits held while the key goes down: the keyboard's bits plus the key's own bit
// when it is a modifier key.
int HeldModifiers(const KeyDown& key);

// Whether a key-down counts as a system key (WM_SYSKEYDOWN): Alt held without Ctrl, or F10.
bool IsSystemKey(const KeyDown& key);

// What the dialog does with a key-down.
struct CaptureOutcome {
  bool consumed = false;            // the key never reaches the focused control
  std::optional<std::string> text;  // the focused edit's new text
};

// The capture state: one remembered key code per edit.
class ShortcutCapture {
 public:
  // Before the dialog reads the stored shortcuts.
  ShortcutCapture() = default;

  // Takes the stored shortcuts as the remembered codes; the edits' first texts, in edit order.
  std::array<std::string, 3> Load(const std::array<HotKey, 3>& stored);

  // A key-down while `focused` (none: focus outside the three edits) has the focus.
  CaptureOutcome OnKeyDown(const KeyDown& key, std::optional<ShortcutEdit> focused);

  int remembered(ShortcutEdit edit) const { return remembered_[Index(edit)]; }

 private:
  static std::size_t Index(ShortcutEdit edit) { return static_cast<std::size_t>(edit); }
  std::array<int, 3> remembered_{121, 9, 83};
};

// "Ctrl  +  ", "Shift  +  ", "Alt  +  " for the held modifiers, then the key's name (empty for a
// key that cannot be assigned: the text then ends with a blank).
std::string CaptureText(int modifiers, const std::string& key_name);

// The result of saving the three texts.
struct SavePlan {
  bool conflict = false;  // two texts equal: nothing is written
  struct Write {
    ShortcutEdit edit;
    HotKey value;
  };
  std::vector<Write> writes;  // in edit order; unfinished texts are left out
};

// Decides what saving writes, from the edits' texts and their remembered codes (edit order).
SavePlan PlanSave(const std::array<std::string, 3>& texts, const std::array<int, 3>& remembered);

}  // namespace ylcs
