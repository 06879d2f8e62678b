#pragma once
// The notice: FetchNotice asks the client service for it and decides (rules/notice) whether it is
// new, valid and not dismissed; CPopInfoDlg, the pop-up in the bottom-right corner of the work
// area, shows what was decided for 11 seconds, again every 40 minutes up to the notice's count of
// showings, and records a dismissal in the settings file. The main window owns the pop-up: it
// makes it once per run and hides it with the boss key.

#include <optional>
#include <string>

#include "program/ui/dlg_ex.h"
#include "program/ui/static_ex.h"
#include "rules/notice/notice_record.h"

namespace ylcs {

const DialogTemplate& PopInfoDlgTemplate();

// Fetches the client service's notice (on the calling thread, the UI thread's) and decides it
// against the settings file; the notice to show, which is then written there as the one last
// shown, or nothing (none, malformed, not new, dismissed).
std::optional<NoticeRecord> FetchNotice();

class CPopInfoDlg : public CDlgEx {
 public:
  // `notice` is what FetchNotice decided; without one the pop-up shows nothing.
  CPopInfoDlg(CWnd* owner, std::optional<NoticeRecord> notice);
  ~CPopInfoDlg() override;

  // Whether there is a notice to show.
  bool decided_to_show() const { return show_; }
  // Shows the notice if there is one and the owner is visible (the boss key may have hidden it).
  void ShowIfOwnerVisible();
  NoticeLayout layout() const { return layout_; }

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  bool OnInitDialog() override;
  void OnTimer(int id) override;
  bool OnCommand(int id, unsigned code) override;
  bool PreTranslateMessage(const Msg& msg) override;

 private:
  void ApplyLayout();
  void ShowPicture(CStaticEx& label);
  void Close(bool dismissed);

  CWnd* owner_;
  bool show_ = false;
  NoticeRecord record_;
  int showings_done_ = 1;  // the current one included
  NoticeLayout layout_ = NoticeLayout::TextOnly;
  SkinImage close_image_;
  SkinImage picture_;
  CStaticEx m_stcPic;
  CStaticEx m_stcTitle;
  CStaticEx m_stcContent;
  CStaticEx m_stcLink;
};

}  // namespace ylcs
