#include "rules/hotkeys/key_capture.h"

#include "rules/hotkeys/virtual_keys.h"

namespace ylcs {

namespace {

constexpr int kVkBack = 8;
constexpr int kVkShift = 16;
constexpr int kVkControl = 17;
constexpr int kVkDelete = 46;
constexpr int kVkLeftWindows = 91;
constexpr int kVkRightWindows = 92;
constexpr int kVkF12 = 123;

bool IsClearingKey(int vk, ShortcutEdit edit) {
  if (vk == kVkBack || vk == kVkDelete || vk == kVkLeftWindows || vk == kVkRightWindows) return true;
  // F12 cannot be assigned; in the boss and sound edits it clears instead.
  return vk == kVkF12 && edit != ShortcutEdit::WindowSwitch;
}

bool Contains(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

// A shortcut text that is empty or ends with a blank: modifiers without a main key.
bool IsUnfinished(const std::string& text) { return text.empty() || text.back() == ' '; }

}  // namespace

std::string_view SettingsKeyOf(ShortcutEdit edit) {
  switch (edit) {
    case ShortcutEdit::Boss: return kBossKey;
    case ShortcutEdit::WindowSwitch: return kWindowSwitchKey;
    case ShortcutEdit::Sound: return kSoundKey;
  }
  return kBossKey;
}

int HeldModifiers(const KeyDown& key) {
  switch (key.virtual_key) {
    case kVkControl: return key.modifiers | kModCtrl;
    case kVkShift: return key.modifiers | kModShift;
    case VK_MENU: return key.modifiers | kModAlt;
    default: return key.modifiers;
  }
}

bool IsSystemKey(const KeyDown& key) {
  const int held = HeldModifiers(key);
  const bool alt = (held & kModAlt) != 0;
  const bool ctrl = (held & kModCtrl) != 0;
  return (alt && !ctrl) || key.virtual_key == VK_F10;
}

std::string CaptureText(int modifiers, const std::string& key_name) {
  std::string text;
  if (modifiers & kModCtrl) text += "Ctrl  +  ";
  if (modifiers & kModShift) text += "Shift  +  ";
  if (modifiers & kModAlt) text += "Alt  +  ";
  return text + key_name;
}

std::array<std::string, 3> ShortcutCapture::Load(const std::array<HotKey, 3>& stored) {
  std::array<std::string, 3> texts;
  for (ShortcutEdit edit : kShortcutEdits) {
    remembered_[Index(edit)] = stored[Index(edit)].virtual_key;
    texts[Index(edit)] = FormatHotKey(stored[Index(edit)]);
  }
  return texts;
}

CaptureOutcome ShortcutCapture::OnKeyDown(const KeyDown& key, std::optional<ShortcutEdit> focused) {
  // Keys pressed with Alt alone are system keys (menus, window commands): not shortcuts to take,
  // except F10 and the Alt key itself.
  if (IsSystemKey(key) && key.virtual_key != VK_F10 && key.virtual_key != VK_MENU) return {};
  // The dialog never closes on Enter or Escape, wherever the focus is.
  if (key.virtual_key == VK_ESCAPE || key.virtual_key == VK_RETURN) return {true, std::nullopt};
  if (!focused) return {};

  const ShortcutEdit edit = *focused;
  if (IsClearingKey(key.virtual_key, edit)) return {true, std::string(kNoKeyText)};

  std::string name;
  if (IsAssignableKey(key.virtual_key, edit == ShortcutEdit::WindowSwitch)) {
    remembered_[Index(edit)] = key.virtual_key;
    name = KeyName(key.virtual_key);
  }
  return {true, CaptureText(HeldModifiers(key), name)};
}

SavePlan PlanSave(const std::array<std::string, 3>& texts, const std::array<int, 3>& remembered) {
  SavePlan plan;
  // Two edits that show the same text (two cleared ones too) would be one key for two actions.
  if (texts[0] == texts[1] || texts[0] == texts[2] || texts[1] == texts[2]) {
    plan.conflict = true;
    return plan;
  }
  for (ShortcutEdit edit : kShortcutEdits) {
    const auto i = static_cast<std::size_t>(edit);
    const std::string& text = texts[i];
    if (IsUnfinished(text)) continue;
    HotKey value;
    value.virtual_key = Contains(text, kNoKeyText) ? 0 : remembered[i];
    if (Contains(text, "Ctrl")) value.modifiers += kModCtrl;
    if (Contains(text, "Shift")) value.modifiers += kModShift;
    if (Contains(text, "Alt")) value.modifiers += kModAlt;
    plan.writes.push_back({edit, value});
  }
  return plan;
}

}  // namespace ylcs
