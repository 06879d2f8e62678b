/*
 * Translates GDK key events and raw X key codes into the program's key codes through one shared
 * rule, TranslateKey, which each path feeds with its own lookup of a key's first-level symbol in a
 * given group. KeyStrokeOf reads a GDK event through TranslateGdkKey, then adds modifier bits, the
 * scan code and the packed key-message parameter. VirtualKeyOfXKeycode does the same lookup
 * through XKB on a separate Xlib connection. The Num Lock bit is found for each connection by
 * NumLockMaskOf, with Mod2 when the modifier map has none.
 */
#include "platform/keys.h"

#include "rules/app/settings_values.h"
#include "rules/hotkeys/virtual_keys.h"

// X headers last: their macros (None, Bool, ...) clash with ordinary names.
#include <X11/XKBlib.h>
#include <X11/keysym.h>
#include <gdk/gdkx.h>

namespace ylcs {

namespace {

// A symbol and its virtual-key code; a code of 0 means the symbol has no virtual key.
struct KeyTranslation {
  std::uint32_t keysym = 0;
  int virtual_key = 0;
};

// The rule both paths share: the first level of the key in its group, else in the first group.
template <typename FirstLevelKeysym>
KeyTranslation TranslateKey(FirstLevelKeysym first_level_keysym, int group, bool num_lock) {
  KeyTranslation key;
  key.keysym = first_level_keysym(group);
  key.virtual_key = VirtualKeyOfKeysym(key.keysym, num_lock);
  // With a second, non-Latin layout active (group 1), a letter's group-1 symbol maps to no code,
  // so group 0's symbol and code replace both fields; if group 0 also gives 0, the group's own
  // symbol stays, with code 0.
  if (key.virtual_key == 0 && group != 0) {
    const std::uint32_t first_group = first_level_keysym(0);
    const int code = VirtualKeyOfKeysym(first_group, num_lock);
    if (code != 0) key = {first_group, code};
  }
  return key;
}

KeyTranslation TranslateGdkKey(GdkDisplay* display, guint keycode, guint state, gint group) {
  GdkKeymap* keymap = gdk_keymap_get_for_display(display);
  // On X the Num Lock bit comes from the display's modifier map; elsewhere GDK's Mod2 bit is
  // assumed.
  const unsigned num_lock_mask = GDK_IS_X11_DISPLAY(display)
                                     ? NumLockMaskOf(gdk_x11_display_get_xdisplay(display))
                                     : static_cast<unsigned>(GDK_MOD2_MASK);
  auto first_level = [&](gint in_group) -> std::uint32_t {
    guint keyval = 0;
    // State 0 asks for the unmodified level, so Shift or Num Lock never changes the symbol; a
    // failed translation gives symbol 0.
    if (!gdk_keymap_translate_keyboard_state(keymap, keycode, static_cast<GdkModifierType>(0), in_group,
                                             &keyval, nullptr, nullptr, nullptr)) {
      return 0;
    }
    return keyval;
  };
  return TranslateKey(first_level, group, (state & num_lock_mask) != 0);
}

}  // namespace

unsigned NumLockMaskOf(_XDisplay* display) {
  // XkbKeysymToModifiers gives the modifier bits bound to Num Lock, or 0 when none is, which falls
  // back to Mod2Mask.
  const unsigned mask = display != nullptr ? XkbKeysymToModifiers(display, XK_Num_Lock) : 0;
  return mask != 0 ? mask : Mod2Mask;
}

int VirtualKeyOfXKeycode(_XDisplay* display, unsigned keycode, unsigned state, int group) {
  // X key codes fit in 8 bits; a larger value would wrap in the KeyCode cast, so it gives 0.
  if (display == nullptr || keycode > 255) return 0;
  auto first_level = [&](int in_group) -> std::uint32_t {
    const KeySym keysym = XkbKeycodeToKeysym(display, static_cast<KeyCode>(keycode), in_group, 0);
    return keysym == NoSymbol ? 0 : static_cast<std::uint32_t>(keysym);
  };
  return TranslateKey(first_level, group, (state & NumLockMaskOf(display)) != 0).virtual_key;
}

int ModifierBitsOf(guint state) {
  int bits = 0;
  if (state & GDK_CONTROL_MASK) bits |= kModCtrl;
  if (state & GDK_SHIFT_MASK) bits |= kModShift;
  // Mod1 is read as Alt; every other modifier, Num Lock's Mod2 included, is dropped.
  if (state & GDK_MOD1_MASK) bits |= kModAlt;
  return bits;
}

int CurrentModifierBits() {
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr) return 0;
  return ModifierBitsOf(gdk_keymap_get_modifier_state(gdk_keymap_get_for_display(display)));
}

bool IsLeftButtonDown() {
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr) return false;
  GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(display));
  GdkModifierType mask{};
  gdk_device_get_state(pointer, gdk_get_default_root_window(), nullptr, &mask);
  return (mask & GDK_BUTTON1_MASK) != 0;
}

KeyStroke KeyStrokeOf(const GdkEventKey* event) {
  KeyStroke press;
  press.modifiers = ModifierBitsOf(event->state);
  GdkDisplay* display =
      event->window != nullptr ? gdk_window_get_display(event->window) : gdk_display_get_default();
  const KeyTranslation key = TranslateGdkKey(display, event->hardware_keycode, event->state, event->group);
  press.keysym = key.keysym;
  press.virtual_key = key.virtual_key;
  // X key codes are the PC scan codes plus 8.
  press.scan_code = event->hardware_keycode >= 8 ? event->hardware_keycode - 8 : 0;
  // Bit 0 is a repeat count of 1, bits 16 to 23 the scan code, bit 29 set when Alt is down: scan
  // code 30 with Alt gives 0x201E0001.
  press.lparam = static_cast<std::int32_t>(1u | (static_cast<unsigned>(press.scan_code & 0xFF) << 16) |
                                           ((press.modifiers & kModAlt) ? (1u << 29) : 0u));
  return press;
}

}  // namespace ylcs
