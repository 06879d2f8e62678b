/*
 * Fetches the notice text from the client service, lets DecideNotice judge it against the stored
 * notice, the stored enable flag and today's local date, and stores a notice that is to be shown.
 * The dialog chooses a layout from the record in OnInitDialog, skins itself and places its four
 * labels, then runs on two timers: the show timer hides the window after 11 seconds and starts the
 * pause timer, and the pause timer counts one more showing and starts the show timer again, until
 * the record's count of showings is reached. A click on a text label opens the record's link and
 * records a dismissal.
 */
#include "program/notice/pop_info_dlg.h"

#include <glib.h>

#include <memory>

#include "platform/file_ops.h"
#include "platform/folders.h"
#include "platform/handles.h"
#include "platform/http.h"
#include "platform/server_config.h"
#include "platform/window_shape.h"
#include "program/app/settings.h"

namespace ylcs {

namespace {

// These ids must match both the template's control entries and the bindings in DoDataExchange, or
// the labels are made as anonymous controls the dialog cannot reach.
constexpr int kPictureId = 1019;
constexpr int kTitleId = 1020;
constexpr int kContentId = 1021;
constexpr int kLinkId = 1022;

constexpr int kShowTimerId = 1;
constexpr unsigned kShowMs = 11000;
constexpr int kPauseTimerId = 2;
// 40 * 60 * 1000 = 2,400,000 ms, which fits easily in an unsigned int.
constexpr unsigned kPauseMs = 40 * 60 * 1000;

constexpr const char* kNoticePath = "/notice/ylcskelvo.txt";
constexpr const char* kPictureFile = "PopWnd.jpg";
constexpr std::size_t kPictureChunk = 512;

constexpr Rgb kTitleColour{19, 43, 67};
constexpr Rgb kTextColour{30, 39, 46};
constexpr Rgb kHoverColour{22, 122, 235};

LocalDate Today() {
  const GDateTimePtr now(g_date_time_new_now_local());
  return LocalDate{g_date_time_get_year(now.get()), g_date_time_get_month(now.get()),
                   g_date_time_get_day_of_month(now.get())};
}

// SS_NOTIFY makes the label report clicks as STN_CLICKED, which OnCommand turns into opening the
// link; the hover colour marks it as clickable without an underline.
void MakeLink(CStaticEx& label, const Rgb& colour) {
  label.m_clrText = colour;
  label.m_bLink = true;
  label.m_bUnderline = false;
  label.m_clrHover = kHoverColour;
  label.m_bHoverColor = true;
  label.ModifyStyle(0, SS_NOTIFY);
}

// A rectangle of zero or negative width hides the label, so PlaceNoticeLabels can leave a label
// out of a layout by giving it an empty place.
void Place(CStaticEx& label, const Rect& rect) {
  if (rect.width() <= 0) {
    label.ShowWindow(false);
    return;
  }
  label.MoveWindow(rect);
  label.ShowWindow(true);
}

}  // namespace

const DialogTemplate& PopInfoDlgTemplate() {
  static const DialogTemplate kTemplate{
      .id = 160,
      .cx = 167,
      .cy = 124,
      .ex_style = WS_EX_TOOLWINDOW,
      .controls =
          {
              {kPictureId, ControlKind::Static, "Pic", 10, 44, 50, 52},
              {kTitleId, ControlKind::Static, "Title", 67, 31, 87, 10},
              {kContentId, ControlKind::Static, "Content", 67, 44, 89, 10},
              {kLinkId, ControlKind::Static, "详细>>", 130, 109, 28, 8},
          },
  };
  return kTemplate;
}

std::optional<NoticeRecord> FetchNotice() {
  const auto text = HttpGetText(GetServerConfig().ServiceUrl(kNoticePath), UrlCheck::PortalHostsOnly);
  // DecideNotice gets the raw fetch result, so a failed fetch (no text) is judged there like any
  // other input.
  NoticeDecision decision = DecideNotice(text, ReadPopInfo(), ReadPopEnable(), Today());
  if (!decision.show) return std::nullopt;
  // Only a notice chosen for showing is stored as the last one, and the enable flag is set back to
  // true for it.
  WritePopInfo(*text);
  WritePopEnable(true);
  return std::move(decision.record);
}

// Without a notice record_ keeps its default value; the dialog is still created, then hidden and
// minimized in OnInitDialog.
CPopInfoDlg::CPopInfoDlg(CWnd* owner, std::optional<NoticeRecord> notice)
    : CDlgEx(PopInfoDlgTemplate(), owner), owner_(owner), show_(notice.has_value()) {
  if (notice) record_ = std::move(*notice);
}

CPopInfoDlg::~CPopInfoDlg() = default;

void CPopInfoDlg::DoDataExchange(CDataExchange& dx) {
  dx.Control(kPictureId, m_stcPic);
  dx.Control(kTitleId, m_stcTitle);
  dx.Control(kContentId, m_stcContent);
  dx.Control(kLinkId, m_stcLink);
}

bool CPopInfoDlg::OnInitDialog() {
  CDlgEx::OnInitDialog();
  KeepPlacement();
  // The layout must be chosen before ApplyLayout, which reads layout_ for the skin, the label
  // places and the content.
  layout_ = ChooseNoticeLayout(record_);
  ApplyLayout();

  const Rect work = GetWorkArea();
  const Rect window = GetWindowRect();
  if (show_) {
    // Anchored to the work area's bottom-right corner: with a work area ending at (1920, 1040) and
    // a 300 x 200 window, the window spans (1620, 840) to (1920, 1040).
    MoveWindow({work.right - window.width(), work.bottom - window.height(), work.right, work.bottom});
    // Above everything, but the keys stay with the game; and shown only once the main window is
    // known to be visible (the boss key may have hidden it meanwhile).
    SetTopMost(true);
    ShowWithoutActivating();
  } else {
    // With nothing to show, the window is hidden and a minimize command is posted;
    // PreTranslateMessage handles a minimize for this window as Close(false), which ends the
    // dialog without recording a dismissal.
    ShowWindow(false);
    PostMessage(WM_SYSCOMMAND, SC_MINIMIZE);
  }
  // The show timer starts in both cases, so the showing count is checked even when nothing was
  // decided to show.
  SetTimer(kShowTimerId, kShowMs);
  return true;
}

void CPopInfoDlg::ApplyLayout() {
  m_nCaptionHeight = 0;
  m_nBtnSpacing = 0;
  m_bShowTitle = false;
  m_bShowIcon = false;
  if (layout_ == NoticeLayout::PictureOnly) {
    m_nBorder = 0;
    m_nBtnRightMargin = 0;
    m_nBtnTop = 1;
    close_image_ = LoadSkinImage(145);
    SetSkin({.close = close_image_, .background = LoadSkinImage(146), .resize_to_background = true});
    // The see-through parts of the background (the key colour) are cut out of the window.
    if (GdkWindow* window = widget() ? gtk_widget_get_window(widget()) : nullptr) {
      const CairoRegionPtr shape = RegionFromAlpha(m_bmpBackground.surface(), 1);
      ApplyWindowShape(window, shape.get());
    }
  } else {
    m_nBorder = 3;
    m_nBtnRightMargin = 3;
    m_nBtnTop = 3;
    close_image_ = LoadSkinImage(144);
    // Both framed layouts use the same close image with a 3-pixel border and differ only in
    // background.
    SetSkin({.close = close_image_,
             .background = LoadSkinImage(layout_ == NoticeLayout::PictureAndText ? 143 : 147),
             .resize_to_background = true});
  }
  const Rect client = GetClientRect();
  const NoticeLabelPlaces places = PlaceNoticeLabels(layout_, client.width(), client.height());
  Place(m_stcPic, places.picture);
  Place(m_stcTitle, places.title);
  Place(m_stcContent, places.text);
  Place(m_stcLink, places.link);
  // Without a notice the labels are placed but get no text, picture or link behaviour.
  if (!show_) return;

  if (layout_ != NoticeLayout::TextOnly) {
    // In PictureAndText the picture goes into the picture label; in PictureOnly the content label
    // carries it instead.
    ShowPicture(layout_ == NoticeLayout::PictureAndText ? m_stcPic : m_stcContent);
  }
  if (layout_ == NoticeLayout::PictureOnly) {
    // The picture itself is the link in PictureOnly: the content label is made clickable but gets
    // no hover colour, since it shows no text.
    m_stcContent.m_bLink = true;
    m_stcContent.m_bUnderline = false;
    m_stcContent.ModifyStyle(0, SS_NOTIFY);
    return;
  }
  m_stcTitle.m_strText = record_.title;
  m_stcTitle.m_nFontWeight = 700;
  MakeLink(m_stcTitle, kTitleColour);
  m_stcContent.m_strText = NoticeBodyText(record_.text, layout_);
  MakeLink(m_stcContent, kTextColour);
  MakeLink(m_stcLink, kTextColour);
  // The labels are redrawn so the new text, weight and colours appear at once.
  for (CStaticEx* label : {&m_stcTitle, &m_stcContent, &m_stcLink}) label->Invalidate();
}

void CPopInfoDlg::ShowPicture(CStaticEx& label) {
  const std::string file = ProgramFolder() + kPictureFile;
  // A failed download leaves the previous picture, if any, to be shown.
  FileFetch fetch;
  fetch.chunk_size = kPictureChunk;
  fetch.url_check = UrlCheck::PortalHostsOnly;
  // The result of the download is not checked: the file is overwritten in place and whatever is on
  // disk afterwards is loaded.
  HttpGetFile(record_.picture, file, fetch);
  int width = 0;
  int height = 0;
  picture_ = LoadImageFileBitmap(file, &width, &height);
  label.SetImage(picture_);
  label.m_strText.clear();
  label.Invalidate();
}

// Example with three showings: the first runs at start (showings_done_ = 1); after 11 s it is
// hidden for 40 minutes, the pause makes it 2 and shows again, the same for 3, and the third show
// timer finds 3 not below 3 and ends the dialog.
void CPopInfoDlg::OnTimer(int id) {
  if (id == kShowTimerId) {
    KillTimer(kShowTimerId);
    if (showings_done_ < NoticeShowings(record_)) {
      SetTimer(kPauseTimerId, kPauseMs);
      ShowWindow(false);
    } else {
      EndDialog(IDCANCEL);
      // Running out of showings writes the flag as true, so a notice left alone is not treated as
      // dismissed.
      WritePopEnable(true);
    }
    return;
  }
  if (id == kPauseTimerId) {
    ++showings_done_;
    KillTimer(kPauseTimerId);
    SetTimer(kShowTimerId, kShowMs);
    // The showing is counted and the show timer restarted even when the owner is hidden, so a
    // showing missed under the boss key is not made up later.
    if (owner_ && owner_->IsWindowVisible()) {
      ShowWindow(true);
      SetTopMost(true);
    }
    return;
  }
  CDlgEx::OnTimer(id);
}

void CPopInfoDlg::Close(bool dismissed) {
  EndDialog(IDCANCEL);
  KillTimer(kShowTimerId);
  // A dismissal writes the enable flag as false; a close without dismissal leaves the flag as it
  // was.
  if (dismissed) WritePopEnable(false);
}

bool CPopInfoDlg::OnCommand(int id, unsigned code) {
  // The picture label never gets SS_NOTIFY, so only the title, content and link labels can send
  // this click.
  if ((id == kTitleId || id == kContentId || id == kLinkId) && code == STN_CLICKED) {
    if (!record_.link.empty()) OpenWithDefaultHandler(record_.link);
    Close(true);
    return true;
  }
  return CDlgEx::OnCommand(id, code);
}

bool CPopInfoDlg::PreTranslateMessage(const Msg& msg) {
  // Only system commands aimed at this dialog are taken: a close dismisses the notice, a minimize
  // merely ends it.
  if (msg.message == WM_SYSCOMMAND && msg.window == this) {
    if (msg.wparam == SC_CLOSE) {
      Close(true);
      return true;
    }
    if (msg.wparam == SC_MINIMIZE) {
      Close(false);
      return true;
    }
  }
  return CDlgEx::PreTranslateMessage(msg);
}

void CPopInfoDlg::ShowIfOwnerVisible() {
  if (show_ && owner_ && owner_->IsWindowVisible()) ShowWindow(true);
}

}  // namespace ylcs
