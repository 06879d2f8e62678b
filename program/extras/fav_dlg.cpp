#include "program/extras/fav_dlg.h"

#include <glib.h>

#include <memory>

#include "platform/folders.h"
#include "platform/idle_call.h"
#include "platform/skin_image.h"
#include "program/extras/favorites_opener.h"
#include "rules/extras/favorites.h"

namespace ylcs {

namespace {

constexpr int kNameEditId = 1018;
constexpr int kIconId = 155;
constexpr int kIconSize = 32;

}  // namespace

// A push button of a plain dialog: a raised face with a frame under the button's text.
void CFavDlg::CPushButton::OnPaint(cairo_t* cr) {
  const int w = m_rcWindow.width();
  const int h = m_rcWindow.height();
  const double shade = CurrentFrame() == ButtonFrame::Pressed ? 0.85 : m_bHover ? 0.97 : 0.93;
  cairo_set_source_rgb(cr, shade, shade, shade);
  cairo_rectangle(cr, 0, 0, w, h);
  cairo_fill(cr);
  cairo_set_line_width(cr, 1);
  cairo_set_source_rgb(cr, 0.68, 0.68, 0.68);
  cairo_rectangle(cr, 0.5, 0.5, w - 1, h - 1);
  cairo_stroke(cr);
  CBtnEx::OnPaint(cr);
}

namespace {}  // namespace

const DialogTemplate& FavDlgTemplate() {
  static const DialogTemplate kTemplate{
      .id = 159,
      .cx = 316,
      .cy = 97,
      .style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_FIXEDSYS,
      .font_points = 9,
      .caption = "添加收藏",
      .controls =
          {
              {kIconId, ControlKind::Static, "", 22, 9, 21, 20},
              {-1, ControlKind::Static, "将该游戏添加到本地收藏夹，可通过IE直接打开游戏页", 56, 15, 250, 10},
              {-1, ControlKind::Static, "收藏名称：", 56, 42, 46, 10},
              {kNameEditId, ControlKind::Edit, "", 102, 40, 200, 14},
              {IDOK, ControlKind::Button, "收藏", 196, 72, 50, 14},
              {IDCANCEL, ControlKind::Button, "取消", 252, 72, 50, 14},
          },
  };
  return kTemplate;
}

CFavDlg::CFavDlg(std::string default_name, std::string page_address, CWnd* parent)
    : CDialog(FavDlgTemplate(), parent),
      default_name_(std::move(default_name)),
      page_address_(std::move(page_address)) {}

std::string CFavDlg::FavoritesFolder() { return std::string(g_get_home_dir()) + "/Favorites"; }

void CFavDlg::DoDataExchange(CDataExchange& dx) {
  dx.Control(kIconId, m_stcIcon);
  dx.Control(kNameEditId, m_edtName);
  dx.Control(IDOK, m_btnOk);
  dx.Control(IDCANCEL, m_btnCancel);
}

bool CFavDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // A normal dialog frame: the desktop draws the caption and the close box.
  gtk_window_set_decorated(gtk_window(), TRUE);
  gtk_window_set_type_hint(gtk_window(), GDK_WINDOW_TYPE_HINT_DIALOG);
  SetProgramIcon();
  const GObjectPtr<GdkPixbuf> icon = LoadProgramIcon(kIconSize);
  m_stcIcon.SetImage(ImageToKeyedBitmap(icon.get()));
  m_edtName.SetWindowText(default_name_);
  m_edtName.SetFocus();
  m_edtName.SetSel(0, -1);
  return false;
}

void CFavDlg::OnOK() {
  const std::string name = m_edtName.GetWindowText();
  // The dialog closes in every case; a name that cannot be a file in the folder writes nothing.
  CDialog::OnOK();
  const auto path = FavoriteFilePath(FavoritesFolder(), name);
  if (!path || !MakeFolders(FavoritesFolder())) return;
  const std::string text = FavoriteFileText(page_address_);
  g_file_set_contents(path->c_str(), text.data(), static_cast<gssize>(text.size()), nullptr);
}

void FavoritesOpener::OpenLater(const std::string& title, const std::string& address, std::uint32_t owner) {
  if (pending_ || open_) return;
  // The frame that holds the opener outlives the dialog: its end ends the dialog's run first.
  RunWhenIdle(pending_, [this, title, address, owner] {
    open_ = true;
    CFavDlg dialog(title, address);
    if (owner != 0) dialog.SetForeignOwner(owner);
    dialog.DoModal();
    open_ = false;
  });
}

}  // namespace ylcs
