#pragma once
// Key presses of GTK as the program's key codes: virtual-key code, modifier bits and the key
// message parameter of a Windows key event (repeat count 1, scan code, context bit for Alt).
// This is the one translation of keys: the main window, the dialogs and the game frames all
// take their codes from here, so a key has the same code wherever it is pressed.

#include <gdk/gdk.h>

#include <cstdint>

// Xlib's Display under its own name, so that this header needs no X headers.
struct _XDisplay;  // NOLINT(bugprone-reserved-identifier)

namespace ylcs {

struct KeyStroke {
  int virtual_key = 0;
  int modifiers = 0;        // Alt 1, Ctrl 2, Shift 4
  std::int32_t lparam = 0;  // as a key message would carry it
  int scan_code = 0;
  std::uint32_t keysym = 0;  // the key's symbol at its first level: no modifier, no Num Lock
};

KeyStroke KeyStrokeOf(const GdkEventKey* event);

// The virtual-key code of an X key code on an Xlib connection of its own (the global key
// listener's), under a modifier state in a keyboard group as XKB reports them: the same rule as
// KeyStrokeOf. The key's first-level symbol in that group gives the code, or in the first group
// when that one has none (letters keep their codes under a second, non-Latin layout); only the
// Num Lock bit of the state counts.
int VirtualKeyOfXKeycode(_XDisplay* display, unsigned keycode, unsigned state, int group);

// The modifier bit Num Lock sets on this connection (Mod2 where the modifier map has none).
unsigned NumLockMaskOf(_XDisplay* display);

// Modifier bits from an X or GDK modifier state.
int ModifierBitsOf(guint state);
// Modifier bits of the keyboard as it is now.
int CurrentModifierBits();
// Whether the left mouse button is down now.
bool IsLeftButtonDown();

}  // namespace ylcs
