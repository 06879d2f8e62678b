#pragma once
// "添加收藏": saves the game page as an Internet Shortcut file in ~/Favorites under a name the
// player chooses (the page title to begin with), so the page can be opened again from a browser.
// A plain dialog in a frame of the desktop's own, owned by the main window.

#include <cstdint>
#include <string>

#include "program/ui/btn_ex.h"
#include "program/ui/controls.h"
#include "program/ui/dialog.h"
#include "program/ui/static_ex.h"

namespace ylcs {

class CFavDlg : public CDialog {
 public:
  CFavDlg(std::string default_name, std::string page_address, CWnd* parent = nullptr);

  // The folder the favourite goes into (~/Favorites).
  static std::string FavoritesFolder();

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  bool OnInitDialog() override;
  // "收藏" or Enter: writes the file, then closes. Cancel, Escape and the close box write nothing.
  void OnOK() override;

 private:
  class CPushButton : public CBtnEx {
   protected:
    void OnPaint(cairo_t* cr) override;
  };

  std::string default_name_;
  std::string page_address_;
  CStaticEx m_stcIcon;
  CEdit m_edtName;
  CPushButton m_btnOk;
  CPushButton m_btnCancel;
};

// The dialog template (159).
const DialogTemplate& FavDlgTemplate();

}  // namespace ylcs
