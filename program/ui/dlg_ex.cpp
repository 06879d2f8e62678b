/*
 * The skinned dialog on top of CDialog. OnInitDialog strips the frame styles and records the work
 * area as the limit of a maximised window, together with a first restore rectangle. SetSkin then
 * takes the background and button strips, creates the caption buttons along the right of the
 * caption and cuts the window's corners. Painting, hit testing and double clicks all read the same
 * border and caption height, so the drawing and the dragging always agree. Maximise switches
 * between the work area and m_rcRestore, which user moves keep current while the window is not
 * maximised.
 */
#include "program/ui/dlg_ex.h"

#include <cstdlib>
#include <utility>

#include "program/ui/skin_window.h"

namespace ylcs {

namespace {
// Tooltips of the caption buttons; the maximise button switches between the last two as its state
// changes.
constexpr const char* kTipClose = "关闭";
constexpr const char* kTipMinimize = "最小化";
constexpr const char* kTipMaximize = "最大化";
constexpr const char* kTipRestore = "还原";
}  // namespace

CDlgEx::CDlgEx(DialogTemplate dialog_template, CWnd* parent) : CDialog(std::move(dialog_template), parent) {}

CDlgEx::~CDlgEx() = default;

// The base runs first, so the window and its controls exist. The starting restore rectangle gives
// a restore something to return to even when the user has not moved the window yet.
bool CDlgEx::OnInitDialog() {
  CDialog::OnInitDialog();
  ModifyStyle(WS_CAPTION | DS_MODALFRAME, WS_MINIMIZEBOX);
  ModifyStyleEx(WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE, 0);
  const Rect work = GetWorkArea();
  m_nMaxWidth = work.width();
  m_nMaxHeight = work.height();
  m_rcRestore = InitialRestoreRect(work);
  return true;
}

// The skin is taken by value. Its background and its maximise and restore strips are moved into
// members, while close and minimise only reach their buttons. Resizing to the background comes
// before the corner region and the button places, so both use the new size.
bool CDlgEx::SetSkin(DialogSkin skin) {
  const SkinImage& close = skin.close;
  const SkinImage& minimize = skin.minimize;
  SkinImage& maximize = skin.maximize;
  m_bStretchBackground = skin.stretch_background;
  m_bmpBackground = std::move(skin.background);
  if (skin.resize_to_background && m_bmpBackground)
    SetWindowSize(m_bmpBackground.width(), m_bmpBackground.height());
  BuildCornerRegion(*this);

  // Close, maximise and minimise from the right; a button already there keeps its place in the row.
  auto frame_size = [](const SkinImage& strip, const CBtnEx& existing) {
    // A strip holds kButtonFrames frames side by side, so one frame is its width divided by that
    // count; with 4 frames, a 120 x 25 strip gives 30 x 25.
    if (strip) return Point{strip.width() / kButtonFrames, strip.height()};
    // Without a strip, an existing button keeps its slot size in the row; a button never created
    // counts as 0 x 0.
    const Rect r = existing.IsWindow() ? existing.GetWindowRect() : Rect{};
    return Point{r.width(), r.height()};
  };
  const CaptionButtonPlaces places = PlaceCaptionButtons(
      GetClientRect().width(), m_nBtnRightMargin, m_nBtnTop, m_nBtnSpacing, frame_size(close, m_btnClose),
      frame_size(maximize, m_btnMax), frame_size(minimize, m_btnMin));
  if (close) {
    CreateCaptionButton(places.close, m_btnClose, close, kCaptionCloseId);
    m_btnClose.SetTooltip(kTipClose);
  }
  if (maximize) {
    CreateCaptionButton(places.maximize, m_btnMax, maximize, kCaptionMaximizeId);
    m_btnMax.SetTooltip(kTipMaximize);
    // The maximise strip is moved only after CreateCaptionButton has used it; the restore strip is
    // kept only when there is a maximise button.
    m_bmpMaximize = std::move(maximize);
    m_bmpRestore = std::move(skin.restore);
  }
  if (minimize) {
    CreateCaptionButton(places.minimize, m_btnMin, minimize, kCaptionMinimizeId);
    m_btnMin.SetTooltip(kTipMinimize);
  }
  Invalidate();
  return true;
}

void CDlgEx::CreateCaptionButton(const Rect& place, CBtnEx& button, const SkinImage& strip, int id) {
  button.Create("", WS_CHILD | WS_VISIBLE, place, this, id);
  button.SetImage(strip, false);
}

// The magnitude is taken because the stored height may be negative.
int CDlgEx::TitleFontHeight() const { return std::abs(GetFont().height); }

Point CDlgEx::TitlePosition() const {
  return {CaptionTitleX(m_nBorder, icon_drawn()), CaptionTitleY(m_nCaptionHeight, TitleFontHeight())};
}

// Call before SetSkin so that the buttons are placed with these values.
void CDlgEx::UseTightCaption() {
  m_nCaptionHeight = 30;
  m_nBorder = 4;
  m_nBtnRightMargin = 0;
  m_nBtnTop = 0;
  m_nBtnSpacing = 0;
}

// Only the title strip is repainted: from the title's left to the client's right edge, as tall as
// the text measured at the title weight.
void CDlgEx::SetTitle(const std::string& title) {
  SetWindowText(title);
  FontSpec font = GetFont();
  font.weight = m_nTitleWeight;
  const TextLayout layout(font);
  const Point title_at = TitlePosition();
  InvalidateRect({title_at.x, title_at.y, GetClientRect().width(), title_at.y + layout.Measure(title).y});
}

bool CDlgEx::OnEraseBkgnd(cairo_t* cr) {
  if (!m_bmpBackground) return CDialog::OnEraseBkgnd(cr);
  const Rect client = GetClientRect();
  PaintSkinBackground(cr, m_bmpBackground, client.width(), client.height(), m_nBorder, m_nCaptionHeight,
                      m_bStretchBackground);
  if (icon_drawn()) {
    GdkPixbuf* icon = GetSmallIcon();
    cairo_save(cr);
    cairo_translate(cr, m_nBorder, CaptionIconY(m_nCaptionHeight));
    // Scales any icon size to 16 x 16; a 32 x 32 icon is drawn at 0.5.
    cairo_scale(cr, 16.0 / gdk_pixbuf_get_width(icon), 16.0 / gdk_pixbuf_get_height(icon));
    gdk_cairo_set_source_pixbuf(cr, icon, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
  }
  if (m_bShowTitle) {
    FontSpec font = GetFont();
    font.weight = m_nTitleWeight;
    const TextLayout layout(font);
    const Point at = TitlePosition();
    const std::string title = GetWindowText();
    const Point size = layout.Measure(title);
    SetSourceRgb(cr, m_clrTitle);
    layout.Draw(cr, title, {at.x, at.y, at.x + size.x, at.y + size.y}, {});
  }
  return true;
}

HitCode CDlgEx::OnNcHitTest(Point p) {
  const Rect client = GetClientRect();
  return HitTest({client.width(), client.height(), m_nBorder, m_nCaptionHeight, m_bResizable, m_bMaximized},
                 p.x, p.y);
}

void CDlgEx::OnNcLButtonDown(HitCode hit, Point point) {
  // Caption presses drag, border presses resize; where the user leaves the window is the
  // rectangle a restore returns to (recorded as the window reports its moves, OnMove / OnSize).
  CDialog::OnNcLButtonDown(hit, point);
}

void CDlgEx::OnNcLButtonDblClk(HitCode hit, Point point) {
  if (hit == HitCode::Caption && m_bResizable) {
    ToggleMaximize();
    return;
  }
  CDialog::OnNcLButtonDblClk(hit, point);
}

// When maximised, a double click in the caption band (0 <= y < caption height) restores the
// window. A caption height of -1 makes any client double click toggle. The base handler runs in
// both cases.
void CDlgEx::OnLButtonDblClk(Point point) {
  if ((m_bMaximized && point.y >= 0 && point.y < m_nCaptionHeight) || m_nCaptionHeight == -1)
    ToggleMaximize();
  CDialog::OnLButtonDblClk(point);
}

bool CDlgEx::OnCommand(int id, unsigned code) {
  switch (id) {
    case kCaptionCloseId: OnCaptionClose(); return true;
    case kCaptionMinimizeId: OnCaptionMinimize(); return true;
    case kCaptionMaximizeId: ToggleMaximize(); return true;
    default: return CDialog::OnCommand(id, code);
  }
}

// Posting sends the press through PreTranslateMessage and then along the close box's path,
// SC_CLOSE -> WM_CLOSE -> OnClose -> OnCancel.
void CDlgEx::OnCaptionClose() { PostMessage(WM_SYSCOMMAND, SC_CLOSE, 0); }

void CDlgEx::OnCaptionMinimize() { PostMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0); }

// MoveWindow is a programmatic move, so user_moved() is false and the OnMove / OnSize it causes
// leave m_rcRestore alone. The maximised rectangle is bounded by m_nMaxWidth and m_nMaxHeight.
void CDlgEx::ToggleMaximize() {
  if (m_bMaximized) {
    MoveWindow(m_rcRestore, true);
    ShowMaximizeState(false);
  } else {
    MoveWindow(MaximizedRect(GetWorkArea(), m_nMaxWidth, m_nMaxHeight), true);
    ShowMaximizeState(true);
  }
  // The button moved away from under the pointer.
  m_btnMax.m_bHover = false;
  m_btnMax.m_bTracking = false;
  m_bMaximized = !m_bMaximized;
}

void CDlgEx::ShowMaximizeState(bool maximized) {
  if (!m_btnMax.IsWindow()) return;
  m_btnMax.SetImage(maximized ? m_bmpRestore : m_bmpMaximize, false);
  m_btnMax.SetTooltip(maximized ? kTipRestore : kTipMaximize);
}

// A dialog without a background has no corner region or skinned caption row to redo. Only user
// resizes of a window that is not maximised update the restore rectangle.
void CDlgEx::OnSize(int width, int height) {
  CDialog::OnSize(width, height);
  if (!m_bmpBackground) return;
  BuildCornerRegion(*this);
  Invalidate();
  LayoutCaptionButtons();
  if (user_moved() && !m_bMaximized) m_rcRestore = GetWindowRect();
}

void CDlgEx::OnMove(int x, int y) {
  CDialog::OnMove(x, y);
  if (user_moved() && !m_bMaximized) m_rcRestore = GetWindowRect();
}

// The buttons keep their order, sizes and tops; the row follows the right edge.
void CDlgEx::LayoutCaptionButtons() {
  auto size = [](const CBtnEx& button) {
    const Rect r = button.IsWindow() ? button.GetWindowRect() : Rect{};
    return Point{r.width(), r.height()};
  };
  const CaptionButtonPlaces places =
      PlaceCaptionButtons(GetClientRect().width(), m_nBtnRightMargin, 0, m_nBtnSpacing, size(m_btnClose),
                          size(m_btnMax), size(m_btnMin));
  const std::pair<CBtnEx*, Rect> moves[] = {
      {&m_btnClose, places.close}, {&m_btnMax, places.maximize}, {&m_btnMin, places.minimize}};
  for (const auto& [button, place] : moves) {
    if (!button->IsWindow()) continue;
    const Rect r = button->GetWindowRect();
    // Only the left and right edges come from the new places; each button keeps its own top and
    // bottom, which is why PlaceCaptionButtons was given a top of 0.
    button->MoveWindow({place.left, r.top, place.right, r.bottom}, true);
  }
}

}  // namespace ylcs
