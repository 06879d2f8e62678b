#pragma once
// CDownGameDlg: downloads the installer of another game client of the maker's and starts it, when
// its signature holds under the pinned release key (platform/signature_check.h); it is written into
// a folder made for it alone and removed with that folder.
// The installer's address comes from the game's configuration file on the client service; a
// worker fetches both and reports to the dialog through its poster, so the window only changes on
// the UI thread. Cancel and the close box stop the transfer and wait for the worker; Escape never
// closes the dialog.

#include <string>
#include <thread>

#include "platform/http.h"
#include "program/ui/btn_ex.h"
#include "program/ui/dlg_ex.h"
#include "program/ui/img_progress.h"
#include "program/ui/static_ex.h"

namespace ylcs {

const DialogTemplate& DownGameDlgTemplate();
// The percentage label: its text for a share of the installer ("已加载  57%"), and its font's height.
std::string DownloadPercentText(int percent);
inline constexpr int kPercentLabelFontHeight = 16;

class CDownGameDlg : public CDlgEx {
 public:
  CDownGameDlg(std::string game_code, CWnd* parent);
  ~CDownGameDlg() override;

  // The installer's path: a folder of its own in the temporary folder, then the game code and
  // ".exe" (empty when the folder could not be made).
  const std::string& installer_path() const { return installer_path_; }

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  bool OnInitDialog() override;
  bool PreTranslateMessage(const Msg& msg) override;
  bool OnCommand(int id, unsigned code) override;
  void OnClose() override;
  std::intptr_t WindowProc(unsigned message, std::uintptr_t wparam, std::intptr_t lparam) override;

 private:
  void Download(const WindowPoster& poster);
  // Stops the transfer, waits for the worker, and ends the dialog with IDCANCEL.
  void CancelDownload();
  void Finish(bool started);

  std::string game_code_;
  std::string config_url_;
  std::string installer_folder_;
  std::string installer_path_;
  TransferHandles handles_;
  std::thread worker_;

  CImgProgress m_progress;
  CBtnEx m_btnOk;
  CBtnEx m_btnCancel;
  CStaticEx m_label;
  SkinImage button_strip_;
};

}  // namespace ylcs
