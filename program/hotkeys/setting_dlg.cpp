/*
 * Builds the shortcut settings dialog from a template of three alike groups and two buttons, and
 * binds each control id to its member. OnInitDialog hands the stored keys to capture_ and fills
 * the edits with the texts it returns. PreTranslateMessage passes each key-down in a focused edit
 * to capture_ and shows the combination it reports, while typed characters never reach the edits.
 * OnOK builds a save plan from the edits' texts and capture_'s remembered values, refuses a
 * conflicting plan, and otherwise writes the keys and tells every main window.
 */
#include "program/hotkeys/setting_dlg.h"

#include <cstdlib>
#include <string>

#include "platform/handles.h"
#include "platform/keys.h"
#include "platform/main_windows.h"
#include "platform/message_transport.h"
#include "program/app/settings.h"
#include "program/ui/message_box.h"
#include "rules/app/program_messages.h"
#include "rules/ui/dialog_results.h"

namespace ylcs {

namespace {

constexpr int kOk = 1, kCancel = 2;
// These ids join the template to the members: MakeTemplate gives each control its id and
// DoDataExchange binds the member by the same id, so a change must be made in both places.
constexpr int kBossGroup = 1017, kBossPrompt = 1006, kBossEdit = 1007, kBossExample = 1008;
constexpr int kSwitchGroup = 1012, kSwitchPrompt = 1009, kSwitchEdit = 1010, kSwitchExample = 1011;
constexpr int kSoundGroup = 1013, kSoundPrompt = 1016, kSoundEdit = 1014, kSoundExample = 1015;

// The group boxes' background: the client colour of the dialog's skin.
constexpr Rgb kGroupBackground{231, 241, 247};

constexpr std::uint32_t kEditStyle = WS_CHILD | WS_VISIBLE;

// One group of the template: box, prompt, edit and example, `top` dialog units down.
void AddGroup(std::vector<ControlTemplate>& controls, int top, int group, const char* title, int prompt,
              const char* prompt_text, int edit, int example, const char* example_text) {
  // For the boss group at top 24 these offsets put the prompt at 37, the edit from 49 to 62 and
  // the example at 65, inside a box that ends at 80; the next group starts at 84, 60 units down.
  controls.push_back({group, ControlKind::GroupBox, title, 10, top, 186, 56});
  controls.push_back({prompt, ControlKind::Static, prompt_text, 20, top + 13, 160, 10});
  controls.push_back({edit, ControlKind::Edit, "", 20, top + 25, 120, 13, kEditStyle});
  controls.push_back({example, ControlKind::Static, example_text, 20, top + 41, 160, 10});
}

DialogTemplate MakeTemplate() {
  // The buttons sit at y 210, below the last group's box, which ends at 144 + 56 = 200.
  DialogTemplate t{.id = 158, .cx = 206, .cy = 233};
  AddGroup(t.controls, 24, kBossGroup, "老板键设置", kBossPrompt, "请输入老板键", kBossEdit, kBossExample,
           "例如: Ctrl + X");
  AddGroup(t.controls, 84, kSwitchGroup, "窗口切换键设置", kSwitchPrompt, "请输入窗口切换键", kSwitchEdit,
           kSwitchExample, "例如: Ctrl + Tab");
  AddGroup(t.controls, 144, kSoundGroup, "声音键设置", kSoundPrompt, "请输入声音键", kSoundEdit,
           kSoundExample, "例如: Ctrl + Q");
  t.controls.push_back({kOk, ControlKind::Button, "确定", 98, 210, 42, 14});
  t.controls.push_back({kCancel, ControlKind::Button, "取消", 148, 210, 42, 14});
  return t;
}

// An edit as small as its template rectangle, in the dialog's font (a GTK entry is taller by
// default and uses the desktop's font).
void StyleShortcutEdit(CEdit& edit) {
  // The absolute value is taken so that a negative font height still gives a positive size, e.g.
  // -12 becomes 12px.
  const std::string css =
      "entry { min-height: 0; padding: 0 3px; font-family: \"Microsoft YaHei\", "
      "\"WenQuanYi Micro Hei\", \"Noto Sans CJK SC\", sans-serif; font-size: " +
      std::to_string(std::abs(edit.GetFont().height)) + "px; }";
  auto provider = GObjectPtr<GtkCssProvider>::Adopt(gtk_css_provider_new());
  gtk_css_provider_load_from_data(provider.get(), css.c_str(), -1, nullptr);
  gtk_style_context_add_provider(gtk_widget_get_style_context(edit.widget()),
                                 GTK_STYLE_PROVIDER(provider.get()), GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

}  // namespace

const DialogTemplate& CSettingDlg::Template() {
  // Built once, on the first call, and shared by every dialog made after it.
  static const DialogTemplate t = MakeTemplate();
  return t;
}

CSettingDlg::CSettingDlg(CWnd* parent) : CDlgEx(Template(), parent) {}

void CSettingDlg::DoDataExchange(CDataExchange& dx) {
  dx.Control(kBossGroup, m_grpBoss);
  dx.Control(kBossPrompt, m_stcBossPrompt);
  dx.Control(kBossEdit, m_editBoss);
  dx.Control(kBossExample, m_stcBossExample);
  dx.Control(kSwitchGroup, m_grpSwitch);
  dx.Control(kSwitchPrompt, m_stcSwitchPrompt);
  dx.Control(kSwitchEdit, m_editSwitch);
  dx.Control(kSwitchExample, m_stcSwitchExample);
  dx.Control(kSoundGroup, m_grpSound);
  dx.Control(kSoundPrompt, m_stcSoundPrompt);
  dx.Control(kSoundEdit, m_editSound);
  dx.Control(kSoundExample, m_stcSoundExample);
  dx.Control(kOk, m_btnOk);
  dx.Control(kCancel, m_btnCancel);
}

bool CSettingDlg::OnInitDialog() {
  CDlgEx::OnInitDialog();
  UseTightCaption();
  SetTitle("设置");
  close_strip_ = LoadSkinImage(132);
  SetSkin({.close = close_strip_, .background = LoadSkinImage(131), .stretch_background = true});

  button_strip_ = LoadSkinImage(133);
  m_btnOk.SetImage(button_strip_, false);
  m_btnCancel.SetImage(button_strip_, false);

  for (CGroupBox* group : {&m_grpBoss, &m_grpSwitch, &m_grpSound}) {
    group->m_clrText = {0, 0, 0};
    group->m_clrBackground = kGroupBackground;
  }

  // The texts come back in the order the keys are given here, and the loop indexes them by the
  // ShortcutEdit value, so both orders must agree.
  const std::array<std::string, 3> texts =
      capture_.Load({ReadBossKey(), ReadWindowSwitchKey(), ReadSoundKey()});
  for (ShortcutEdit edit : kShortcutEdits) {
    StyleShortcutEdit(EditOf(edit));
    EditOf(edit).SetWindowText(texts[static_cast<std::size_t>(edit)]);
  }
  // The boss edit has the focus from the start, so the first key pressed is captured without a
  // click.
  m_editBoss.SetFocus();
  return true;
}

CEdit& CSettingDlg::EditOf(ShortcutEdit edit) {
  switch (edit) {
    case ShortcutEdit::Boss: return m_editBoss;
    case ShortcutEdit::WindowSwitch: return m_editSwitch;
    case ShortcutEdit::Sound: return m_editSound;
  }
  // Reached only for a value outside the three named ones.
  return m_editBoss;
}

std::optional<ShortcutEdit> CSettingDlg::FocusedEdit() const {
  if (m_editBoss.HasFocus()) return ShortcutEdit::Boss;
  if (m_editSwitch.HasFocus()) return ShortcutEdit::WindowSwitch;
  if (m_editSound.HasFocus()) return ShortcutEdit::Sound;
  return std::nullopt;
}

bool CSettingDlg::PreTranslateMessage(const Msg& msg) {
  const std::optional<ShortcutEdit> focused = FocusedEdit();
  // The edits show what was pressed, never what a key types.
  if (msg.message == WM_CHAR) return focused.has_value();
  if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) return CDlgEx::PreTranslateMessage(msg);

  // Modifiers come from the event's own state when it carries one, and from the keyboard's present
  // state otherwise.
  const int keyboard = msg.key != nullptr ? ModifierBitsOf(msg.key->state) : CurrentModifierBits();
  const CaptureOutcome outcome = capture_.OnKeyDown({static_cast<int>(msg.wparam), keyboard}, focused);
  if (!outcome.consumed) return CDlgEx::PreTranslateMessage(msg);
  if (outcome.text && focused) {
    CEdit& edit = EditOf(*focused);
    edit.SetWindowText(*outcome.text);
    // The length is counted in characters, not bytes, so a text with multibyte characters still
    // puts the selection's start right after its last character.
    const int length = static_cast<int>(g_utf8_strlen(outcome.text->c_str(), -1));
    edit.SetSel(length, -1);
    edit.ScrollCaret();
  }
  return true;
}

void CSettingDlg::OnOK() {
  std::array<std::string, 3> texts;
  std::array<int, 3> remembered{};
  for (ShortcutEdit edit : kShortcutEdits) {
    texts[static_cast<std::size_t>(edit)] = EditOf(edit).GetWindowText();
    remembered[static_cast<std::size_t>(edit)] = capture_.remembered(edit);
  }
  const SavePlan plan = PlanSave(texts, remembered);
  // On a conflict nothing is written and the dialog stays open for another try.
  if (plan.conflict) {
    ShowMessageBox(GetSafeXid(), std::string(kHotKeyConflictMessage), kMessageTitle, MB_OK);
    return;
  }
  // Only the planned writes are made, which may be fewer than three; the main windows are told
  // after all of them, so they read the finished set.
  for (const SavePlan::Write& write : plan.writes) WriteHotKey(SettingsKeyOf(write.edit), write.value);
  NotifyHotKeysChanged();
  EndDialog(IDOK);
}

int NotifyHotKeysChanged() {
  // Counts only the windows to which the post succeeded.
  int told = 0;
  for (WindowId window : FindMainWindows()) {
    if (PostToMainWindow(window, to_main_window::HotkeysChanged{})) ++told;
  }
  return told;
}

}  // namespace ylcs
