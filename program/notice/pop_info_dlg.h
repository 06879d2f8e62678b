#pragma once
// CPopInfoDlg: the notice pop-up in the bottom-right corner of the work area. It fetches the
// client service's notice, decides (rules/notice) whether it is new, valid and not dismissed,
// shows it for 11 seconds, again every 40 minutes up to the notice's count of showings, and
// records a dismissal in the settings file. The main window creates it once per run through
// ShowNoticeIfDue and hides it with the boss key through HideNotice.

#include <string>

#include "program/ui/dlg_ex.h"
#include "program/ui/static_ex.h"
#include "rules/notice/notice_record.h"

namespace ylcs {

const DialogTemplate& PopInfoDlgTemplate();

class CPopInfoDlg : public CDlgEx {
 public:
  explicit CPopInfoDlg(CWnd* owner);
  ~CPopInfoDlg() override;

  // Whether the notice was found worth showing (known once the window is created).
  bool decided_to_show() const { return show_; }
  NoticeLayout layout() const { return layout_; }

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  bool OnInitDialog() override;
  void OnTimer(int id) override;
  bool OnCommand(int id, unsigned code) override;
  bool PreTranslateMessage(const Msg& msg) override;

 private:
  bool Decide();
  void ApplyLayout();
  void ShowPicture(CStaticEx& label);
  void Close(bool dismissed);

  CWnd* owner_;
  bool show_ = false;
  NoticeRecord record_;
  NoticeLayout layout_ = NoticeLayout::TextOnly;
  SkinImage close_image_;
  SkinImage picture_;
  CStaticEx m_stcPic;
  CStaticEx m_stcTitle;
  CStaticEx m_stcContent;
  CStaticEx m_stcLink;
};

// Creates the pop-up, owned by `owner`, the first time it is called in this process: it shows
// the notice when it is due and the owner is visible. Later calls do nothing.
void ShowNoticeIfDue(CWnd* owner);
// Hides the pop-up (the boss key); it shows again at its next showing.
void HideNotice();
// Closes and destroys the pop-up (before its owner goes).
void DestroyNotice();

}  // namespace ylcs
