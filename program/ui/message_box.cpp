/*
 * Builds and runs the skinned message box. Setup stores the type, text, title and images before
 * the dialog runs. OnInitDialog applies the tight caption and skin, sizes the window with
 * LayoutMessageBox from the measured text and the button image, and makes the first button, plus a
 * second one when the layout gives it a width. OnPaint draws the text block line by line, centred
 * horizontally. A button press ends the dialog with MessageBoxResult for the box's type.
 * ShowMessageBox supplies the program's skin images, and writes to stderr instead when there is no
 * toolkit.
 */
#include "program/ui/message_box.h"

#include <cstdio>
#include <string_view>
#include <utility>

#include "program/ui/toolkit.h"

namespace ylcs {

namespace {

// A line as drawn: the carriage return before a line feed is not drawn.
std::string_view WithoutCarriageReturn(std::string_view line) {
  // For example, "a\r\nb" is split at the '\n', so the first piece is "a\r" and is drawn as "a".
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

}  // namespace

const DialogTemplate& MessageBoxTemplate() {
  static const DialogTemplate kTemplate{.id = 130, .cx = 187, .cy = 94};
  return kTemplate;
}

CMessageBox::CMessageBox(CWnd* parent) : CDlgEx(MessageBoxTemplate(), parent) {}

// This must run before DoModal, because OnInitDialog reads every field it sets. The text colour is
// reset to black on each call.
void CMessageBox::Setup(int type, const std::string& text, const std::string& title, SkinImage background,
                        SkinImage close_image, SkinImage button1_image, SkinImage button2_image) {
  m_nType = type;
  m_strText = text;
  m_strTitle = title;
  m_hBackground = std::move(background);
  m_hCloseImage = std::move(close_image);
  m_hButton1Image = std::move(button1_image);
  m_hButton2Image = std::move(button2_image);
  m_clrText = {0, 0, 0};
}

bool CMessageBox::OnInitDialog() {
  // The base dialog is set up first. UseTightCaption has to come before SetSkin, because SetSkin
  // places the caption buttons with the caption settings in force.
  CDlgEx::OnInitDialog();
  UseTightCaption();
  SetSkin({.close = m_hCloseImage, .background = m_hBackground, .stretch_background = true});
  SetTitle(m_strTitle);
  m_nLines = CountMessageLines(m_strText);

  const TextLayout font(GetFont());
  const Point text = font.Measure(m_strText);
  // The button image is a strip of kButtonFrames frames side by side, so one frame's width is the
  // strip width divided by that count.
  const int fw = m_hButton1Image.width() / kButtonFrames;
  const int fh = m_hButton1Image.height();
  const MessageBoxLayout layout = LayoutMessageBox(text.x, text.y, m_nLines, fw, fh, m_nType);
  SetWindowSize(layout.width, layout.height);

  const MessageBoxCaptions captions = MessageBoxButtonCaptions(m_nType);
  // The caption is assigned to m_strText after Create, and then Invalidate repaints the button
  // with it.
  m_btn1.Create(captions.first, WS_CHILD | WS_VISIBLE, layout.button1, this, kMessageBoxButton1);
  m_btn1.SetImage(m_hButton1Image, true);
  m_btn1.m_strText = captions.first;
  m_btn1.Invalidate();
  // The second button is made only when the layout for this type gives it a non-zero width.
  if (layout.button2.width() > 0) {
    m_btn2.Create(captions.second, WS_CHILD | WS_VISIBLE, layout.button2, this, kMessageBoxButton2);
    m_btn2.SetImage(m_hButton2Image, true);
    m_btn2.m_strText = captions.second;
    m_btn2.Invalidate();
  }
  return true;
}

bool CMessageBox::OnCommand(int id, unsigned code) {
  if (id == kMessageBoxButton1 || id == kMessageBoxButton2) {
    // Only the two message buttons end the dialog here. Other ids, such as the caption buttons, go
    // on to CDlgEx.
    EndDialog(MessageBoxResult(m_nType, id));
    return true;
  }
  return CDlgEx::OnCommand(id, code);
}

void CMessageBox::OnPaint(cairo_t* cr) {
  const TextLayout font(GetFont());
  const Point text = font.Measure(m_strText);
  const int x = (GetClientRect().width() - text.x) / 2;
  // The measured height covers all the lines, so one line's height is an even share of it. For
  // example, 48 px over 3 lines gives 16 px, and the tops are kMessageBoxTextTop, then plus 16
  // plus kMessageBoxLineGap, and so on.
  const int line_height = text.y / m_nLines;
  SetSourceRgb(cr, m_clrText);
  int top = kMessageBoxTextTop;
  std::string_view rest = m_strText;
  while (true) {
    const std::size_t end = rest.find('\n');
    const std::string_view line = WithoutCarriageReturn(rest.substr(0, end));
    font.Draw(cr, line, {x, top, x + text.x, top + line_height}, {});
    // The last piece has no '\n' after it; it is drawn and then the loop stops.
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
    top += line_height + kMessageBoxLineGap;
  }
}

int DoMessageBox(std::uint32_t owner, const std::string& text, const std::string& title, int type,
                 SkinImage background, SkinImage close_image, SkinImage button1_image,
                 SkinImage button2_image) {
  CMessageBox box(nullptr);
  box.SetForeignOwner(owner);
  box.Setup(type, text, title, std::move(background), std::move(close_image), std::move(button1_image),
            std::move(button2_image));
  const int result = box.DoModal();
  // A -1 from DoModal is reported to the caller as IDCANCEL.
  return result == -1 ? IDCANCEL : result;
}

int ShowMessageBox(std::uint32_t owner, const std::string& text, const std::string& title, int type) {
  if (!HasToolkit()) {
    // Without a toolkit, the message appears as "title: text" on stderr and counts as a cancel.
    std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
    return IDCANCEL;
  }
  return DoMessageBox(owner, text, title, type, LoadSkinImage(131), LoadSkinImage(132), LoadSkinImage(133),
                      LoadSkinImage(133));
}

}  // namespace ylcs
