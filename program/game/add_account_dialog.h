#pragma once
// The prompt under the main window's link "登录其他账号": log the next account in as a further
// tab of this window, or in a new window. It only reports the answer to the main window.

#include <functional>

#include "program/ui/btn_ex.h"
#include "program/ui/dlg_ex.h"
#include "program/ui/static_ex.h"

namespace ylcs {

const DialogTemplate& AddAccountDlgTemplate();

class CAddAccDlg : public CDlgEx {
 public:
  // `on_answer` is told true for a further tab, false for a new window.
  CAddAccDlg(CWnd* parent, std::function<void(bool new_tab)> on_answer);

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  bool OnInitDialog() override;
  bool OnCommand(int id, unsigned code) override;
  void OnActivate(bool active) override;
  // The prompt cannot be dragged: everything is client area.
  HitCode OnNcHitTest(Point) override { return HitCode::Client; }

 private:
  void Answer(bool new_tab);

  std::function<void(bool new_tab)> on_answer_;

  CStaticEx m_stcQuestion;
  CBtnEx m_btnYes;
  CBtnEx m_btnNo;
  SkinImage button_strip_;
};

}  // namespace ylcs
