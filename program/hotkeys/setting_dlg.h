#pragma once
// CSettingDlg: the modal dialog in which the player sets the three shortcuts (boss key,
// window-switch key, sound key) by pressing them. Each edit takes the key-downs while it has the
// focus (rules/hotkeys/key_capture.h) and shows the combination. "确定" writes the finished
// shortcuts to Statistic.ini and tells the main window of every running copy of the program to
// read them again; "取消" writes nothing.
//
//   CSettingDlg dialog(main_window);
//   dialog.DoModal();

#include <array>

#include "program/ui/btn_ex.h"
#include "program/ui/controls.h"
#include "program/ui/dlg_ex.h"
#include "program/ui/static_ex.h"
#include "rules/hotkeys/key_capture.h"

namespace ylcs {

class CSettingDlg : public CDlgEx {
 public:
  explicit CSettingDlg(CWnd* parent);

  // The dialog template (158).
  static const DialogTemplate& Template();

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  bool OnInitDialog() override;
  bool PreTranslateMessage(const Msg& msg) override;
  void OnOK() override;

 private:
  // The shortcut edit that has the keyboard focus, if any.
  std::optional<ShortcutEdit> FocusedEdit() const;
  CEdit& EditOf(ShortcutEdit edit);

  CGroupBox m_grpBoss, m_grpSwitch, m_grpSound;
  CStaticEx m_stcBossPrompt, m_stcBossExample;
  CStaticEx m_stcSwitchPrompt, m_stcSwitchExample;
  CStaticEx m_stcSoundPrompt, m_stcSoundExample;
  CEdit m_editBoss, m_editSwitch, m_editSound;
  CBtnEx m_btnOk, m_btnCancel;
  SkinImage close_strip_;
  SkinImage button_strip_;
  ShortcutCapture capture_;
};

// Tells the main window of every running copy (this one's included) that the shortcuts changed:
// WM_HOTKEYS_CHANGED, posted, topmost window first. The number of windows told.
int NotifyHotKeysChanged();

}  // namespace ylcs
