// Key presses translated on a virtual display of the test's own (its Num Lock is toggled here):
// events built on the display's real key map, and real keys typed with xdotool into a dialog,
// the path every window of the program takes.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/handles.h"
#include "platform/keys.h"
#include "program/ui/dialog.h"
#include "program/ui/toolkit.h"
#include "rules/hotkeys/virtual_keys.h"

// X headers last (the display environment brings them too): their macros clash with ordinary names.
#include <X11/X.h>
#include <gdk/gdkx.h>

#include "display_environment.h"
#include "platform/x11_handles.h"

namespace ylcs {
namespace {

unsigned NumLockMask() { return NumLockMaskOf(GDK_DISPLAY_XDISPLAY(gdk_display_get_default())); }

// The key code that gives `keyval` in the display's key map, at the lowest group and level that
// has it (0 when none does).
guint16 KeycodeOf(guint keyval) {
  GdkKeymapKey* keys = nullptr;
  gint count = 0;
  guint16 keycode = 0;
  if (gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(gdk_display_get_default()), keyval, &keys,
                                        &count)) {
    const GdkKeymapKey* best = nullptr;
    for (gint i = 0; i < count; ++i) {
      if (best == nullptr || keys[i].group < best->group ||
          (keys[i].group == best->group && keys[i].level < best->level)) {
        best = &keys[i];
      }
    }
    if (best != nullptr) keycode = static_cast<guint16>(best->keycode);
  }
  g_free(keys);
  return keycode;
}

TEST(KeyStrokes, NumLockIsAModifierOfTheKeyMap) {
  const unsigned mask = NumLockMask();
  EXPECT_EQ(mask, static_cast<unsigned>(Mod2Mask));  // where the default key map puts it
  EXPECT_EQ(mask & (ShiftMask | ControlMask | Mod1Mask | LockMask), 0u);
}

TEST(KeyStrokes, EventsOfTheDisplaysKeyMapGiveTheStoredCodes) {
  const guint num = NumLockMask();
  struct Case {
    guint keyval;  // locates the key
    guint state;
    int code;
    int modifiers;
    guint first_level;  // the key's symbol without modifiers
  };
  const Case cases[] = {
      {GDK_KEY_KP_End, 0, 35, 0, GDK_KEY_KP_End},
      {GDK_KEY_KP_End, num, 97, 0, GDK_KEY_KP_End},
      {GDK_KEY_KP_End, num | GDK_SHIFT_MASK, 97, kModShift, GDK_KEY_KP_End},
      {GDK_KEY_KP_Begin, 0, 12, 0, GDK_KEY_KP_Begin},
      {GDK_KEY_KP_Begin, num, 101, 0, GDK_KEY_KP_Begin},
      {GDK_KEY_KP_Delete, 0, 46, 0, GDK_KEY_KP_Delete},
      {GDK_KEY_KP_Delete, num | GDK_CONTROL_MASK, 110, kModCtrl, GDK_KEY_KP_Delete},
      {GDK_KEY_KP_Add, 0, 107, 0, GDK_KEY_KP_Add},
      {GDK_KEY_KP_Enter, num, 13, 0, GDK_KEY_KP_Enter},
      {GDK_KEY_End, num, 35, 0, GDK_KEY_End},  // the cursor block ignores Num Lock
      {GDK_KEY_Tab, GDK_SHIFT_MASK | GDK_CONTROL_MASK, 9, kModCtrl | kModShift, GDK_KEY_Tab},
      {GDK_KEY_1, GDK_SHIFT_MASK, 49, kModShift, GDK_KEY_1},
      {GDK_KEY_semicolon, GDK_SHIFT_MASK | num, 186, kModShift, GDK_KEY_semicolon},
      {GDK_KEY_apostrophe, 0, 222, 0, GDK_KEY_apostrophe},
      {GDK_KEY_q, GDK_CONTROL_MASK | GDK_LOCK_MASK, 81, kModCtrl, GDK_KEY_q},
      {GDK_KEY_F10, GDK_MOD1_MASK, 121, kModAlt, GDK_KEY_F10},
      {GDK_KEY_Alt_L, 0, 18, 0, GDK_KEY_Alt_L},
      {GDK_KEY_Control_R, 0, 17, 0, GDK_KEY_Control_R},
      {GDK_KEY_Shift_R, 0, 16, 0, GDK_KEY_Shift_R},
      {GDK_KEY_Super_L, 0, 91, 0, GDK_KEY_Super_L},
  };
  for (const auto& c : cases) {
    const guint16 keycode = KeycodeOf(c.keyval);
    ASSERT_NE(keycode, 0) << gdk_keyval_name(c.keyval);
    GdkEventKey event{};
    event.type = GDK_KEY_PRESS;
    event.state = c.state;
    event.hardware_keycode = keycode;
    event.keyval = c.keyval;
    const KeyStroke key = KeyStrokeOf(&event);
    const std::string what = std::string(gdk_keyval_name(c.keyval)) + " state " + std::to_string(c.state);
    EXPECT_EQ(key.virtual_key, c.code) << what;
    EXPECT_EQ(key.modifiers, c.modifiers) << what;
    EXPECT_EQ(key.keysym, c.first_level) << what;
    EXPECT_EQ(key.scan_code, keycode - 8) << what;
    // The key message parameter: repeat count 1, the scan code, the context bit while Alt is held.
    EXPECT_EQ(key.lparam, 1 | ((keycode - 8) << 16) | ((c.modifiers & kModAlt) ? 1 << 29 : 0)) << what;
  }
}

// The global key listener reads keys on a connection of its own, through Xlib: every key of
// the key map gives the same code there as in a window, with Num Lock off and on.
TEST(KeyStrokes, AConnectionOfItsOwnGivesTheSameCodesAsAWindow) {
  const XDisplayPtr own(XOpenDisplay(testing::DisplayEnvironment::display.c_str()));
  ASSERT_NE(own, nullptr);
  const unsigned num = NumLockMask();
  ASSERT_EQ(NumLockMaskOf(own.get()), num);
  int with_code = 0;
  for (guint16 keycode = 8; keycode <= 255; ++keycode) {
    for (const guint state : {0u, num, num | GDK_SHIFT_MASK, static_cast<guint>(GDK_CONTROL_MASK)}) {
      GdkEventKey event{};
      event.type = GDK_KEY_PRESS;
      event.state = state;
      event.hardware_keycode = keycode;
      const int in_window = KeyStrokeOf(&event).virtual_key;
      EXPECT_EQ(VirtualKeyOfXKeycode(own.get(), keycode, state, 0), in_window)
          << "key code " << keycode << " state " << state;
      with_code += in_window != 0 ? 1 : 0;
    }
  }
  EXPECT_GT(with_code, 4 * 90);  // letters, digits, F keys, keypad, punctuation, modifiers at least
  EXPECT_EQ(VirtualKeyOfXKeycode(own.get(), KeycodeOf(GDK_KEY_KP_Home), num, 0), 103);
  EXPECT_EQ(VirtualKeyOfXKeycode(own.get(), 256, 0, 0), 0);
  EXPECT_EQ(VirtualKeyOfXKeycode(nullptr, KeycodeOf(GDK_KEY_a), 0, 0), 0);
}

// With a second, Cyrillic layout active, letters and punctuation keep their codes from the first
// layout, in a window and on a connection of its own alike.
TEST(KeyStrokes, ASecondLayoutKeepsTheCodesOfTheFirst) {
  const std::string command = "setxkbmap -display " + testing::DisplayEnvironment::display + " -layout us,ru";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const auto deadline = g_get_monotonic_time() + gint64{5} * G_USEC_PER_SEC;
  while (KeycodeOf(GDK_KEY_Cyrillic_ef) == 0 && g_get_monotonic_time() < deadline) {
    g_main_context_iteration(nullptr, FALSE);
    g_usleep(10000);
  }
  ASSERT_NE(KeycodeOf(GDK_KEY_Cyrillic_ef), 0);  // the key map now has the second group
  const XDisplayPtr own(XOpenDisplay(testing::DisplayEnvironment::display.c_str()));
  ASSERT_NE(own, nullptr);
  struct Case {
    guint keyval;  // of the first group: locates the key
    int code;
  };
  for (const Case c : {Case{GDK_KEY_a, 65}, Case{GDK_KEY_q, 81}, Case{GDK_KEY_semicolon, 186},
                       Case{GDK_KEY_bracketleft, 219}, Case{GDK_KEY_1, 49}, Case{GDK_KEY_F10, 121}}) {
    GdkEventKey event{};
    event.type = GDK_KEY_PRESS;
    event.hardware_keycode = KeycodeOf(c.keyval);
    event.group = 1;
    const KeyStroke key = KeyStrokeOf(&event);
    EXPECT_EQ(key.virtual_key, c.code) << gdk_keyval_name(c.keyval);
    EXPECT_EQ(key.keysym, c.keyval) << gdk_keyval_name(c.keyval);
    EXPECT_EQ(VirtualKeyOfXKeycode(own.get(), event.hardware_keycode, 0, 1), c.code)
        << gdk_keyval_name(c.keyval);
  }
}

// A dialog that records the key messages it is handed.
class CKeyLogDlg : public CDialog {
 public:
  CKeyLogDlg()
      : CDialog({600, 0, 0, 120, 60, WS_POPUP | WS_SYSMENU | DS_SETFONT | DS_FIXEDSYS, 0, 8, "键", {}}) {}
  std::function<void(CKeyLogDlg&)> on_init;
  std::vector<std::pair<unsigned, int>> keys;  // message, code

 protected:
  bool OnInitDialog() override {
    CDialog::OnInitDialog();
    if (on_init) on_init(*this);
    return true;
  }
  bool PreTranslateMessage(const Msg& msg) override {
    if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN)
      keys.emplace_back(msg.message, static_cast<int>(msg.wparam));
    return false;
  }
};

// Types on the test display without waiting, so the dialog's main loop keeps turning.
void TypeAsync(const std::string& xdotool_args) {
  const std::string command = "DISPLAY=" + testing::DisplayEnvironment::display + " xdotool " + xdotool_args;
  gchar* argv[] = {const_cast<gchar*>("/bin/sh"), const_cast<gchar*>("-c"),
                   const_cast<gchar*>(command.c_str()), nullptr};
  ASSERT_TRUE(g_spawn_async(nullptr, argv, nullptr, G_SPAWN_DEFAULT, nullptr, nullptr, nullptr, nullptr));
}

// The keypad's "1" and "." keys typed with Num Lock on and off, in a dialog (the main window's
// path; the game frames take the same translation): "End" and "Num 1", "Del" and "Num Del".
TEST(KeyStrokes, TypedKeypadKeysFollowNumLockInADialog) {
  GdkKeymap* keymap = gdk_keymap_get_for_display(gdk_display_get_default());
  ASSERT_FALSE(gdk_keymap_get_num_lock_state(keymap));  // a fresh display starts with Num Lock off
  CKeyLogDlg dlg;
  dlg.on_init = [](CKeyLogDlg& d) {
    d.SetWindowPosition(0, 0);
    TypeAsync(
        "mousemove 40 40 sleep 0.3 key KP_End key Num_Lock key KP_End key KP_Delete key Num_Lock key "
        "KP_Delete "
        "key F10 key Escape");
  };
  const GSourceId watchdog(g_timeout_add(
      8000,
      [](gpointer d) -> gboolean {
        static_cast<CDialog*>(d)->EndDialog(-99);
        return G_SOURCE_CONTINUE;
      },
      &dlg));
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  const std::vector<std::pair<unsigned, int>> expected = {
      {WM_KEYDOWN, 35},  {WM_KEYDOWN, 144}, {WM_KEYDOWN, 97},        {WM_KEYDOWN, 110},
      {WM_KEYDOWN, 144}, {WM_KEYDOWN, 46},  {WM_SYSKEYDOWN, VK_F10}, {WM_KEYDOWN, VK_ESCAPE},
  };
  EXPECT_EQ(dlg.keys, expected);
}

}  // namespace
}  // namespace ylcs

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new ylcs::testing::DisplayEnvironment("640x480x24"));
  return RUN_ALL_TESTS();
}
