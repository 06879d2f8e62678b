// Every label of the skinned dialogs against the texts it can show, measured in the program's
// fonts: a text wider than its label is broken onto a further line, and on a one-line label that
// line is lost (the percentage's "%" fell off this way). No display: the fonts are measured alone.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/skin_image.h"
#include "platform/text_drawing.h"
#include "program/game/add_account_dialog.h"
#include "program/hotkeys/setting_dlg.h"
#include "program/mainwnd/main_window.h"
#include "program/net/down_game_dlg.h"
#include "program/notice/pop_info_dlg.h"
#include "rules/notice/notice_record.h"
#include "rules/ui/widget_geometry.h"

namespace ylcs {
namespace {

struct LabelCase {
  const char* where;
  const DialogTemplate* dialog;
  int id;
  int font_height;  // 0: the dialog's font
  std::vector<std::string> texts;
  Rect placed = {};     // where the window moves the label, if it does (pixels)
  int image_width = 0;  // a picture before the text takes its width and 6 pixels
};

const ControlTemplate* FindControl(const DialogTemplate& dialog, int id) {
  for (const ControlTemplate& control : dialog.controls) {
    if (control.id == id) return &control;
  }
  return nullptr;
}

int CountLines(const std::string& text) {
  int lines = 1;
  for (const char c : text) lines += c == '\n';
  return lines;
}

std::vector<std::string> PercentTexts() {
  std::vector<std::string> texts;
  for (int percent = 0; percent <= 100; ++percent) texts.push_back(DownloadPercentText(percent));
  return texts;
}

std::string TemplateText(const DialogTemplate& dialog, int id) {
  const ControlTemplate* control = FindControl(dialog, id);
  return control ? control->text : std::string();
}

TEST(LabelFit, EveryTextFitsTheWidthOfItsLabel) {
  const DialogTemplate& settings = CSettingDlg::Template();
  const DialogTemplate& add_account = AddAccountDlgTemplate();
  const LabelCase cases[] = {
      {"download percentage", &DownGameDlgTemplate(), 1024, kPercentLabelFontHeight, PercentTexts()},
      {"add-account question", &add_account, 1023, 0, {TemplateText(add_account, 1023)}},
  };
  std::vector<LabelCase> all(std::begin(cases), std::end(cases));
  // The settings dialog's prompts and examples show their template texts.
  for (const int id : {1006, 1008, 1009, 1011, 1016, 1015}) {
    all.push_back({"settings", &settings, id, 0, {TemplateText(settings, id)}});
  }
  // The notice's "详细>>" stands where the notice's layout puts it (its picture alone has none).
  const DialogTemplate& notice = PopInfoDlgTemplate();
  for (const NoticeLayout layout : {NoticeLayout::PictureAndText, NoticeLayout::TextOnly}) {
    all.push_back({"notice link",
                   &notice,
                   1022,
                   0,
                   {TemplateText(notice, 1022)},
                   PlaceNoticeLabels(layout, 400, 300).link});
  }
  // The main window's link, placed in its caption band with its picture before the text.
  all.push_back({"add-account link",
                 &MainWindowTemplate(),
                 kAddAccountLinkId,
                 0,
                 {"登录其他账号"},
                 AddAccountLinkPlace(1000),
                 LoadSkinImage(142).width()});

  for (const LabelCase& c : all) {
    const ControlTemplate* control = FindControl(*c.dialog, c.id);
    ASSERT_NE(control, nullptr) << c.where << " " << c.id;
    const FontSpec dialog_font{-FontHeightForPoints(c.dialog->font_points), 400, false, 0};
    const Point base = DialogBaseUnits(dialog_font);
    const Rect box = c.placed.width() > 0 ? c.placed
                                          : DialogUnitsToPixels(control->x, control->y, control->cx,
                                                                control->cy, base.x, base.y);
    const int room = box.width() - (c.image_width > 0 ? c.image_width + 6 : 0);
    FontSpec font = dialog_font;
    if (c.font_height != 0) font.height = c.font_height;
    const TextLayout layout(font);
    const Point probe = layout.Measure(kWidthProbeText);
    for (const std::string& text : c.texts) {
      ASSERT_FALSE(text.empty()) << c.where << " " << c.id;
      // Broken as the label breaks it: no more lines than the text's own.
      const WrappedText wrapped =
          WrapText(text, room, probe.y, probe.x / kWidthProbeChars, 0,
                   [&layout](std::string_view line) { return layout.LineWidth(line); });
      EXPECT_EQ(static_cast<int>(wrapped.lines.size()), CountLines(text))
          << c.where << " " << c.id << ": \"" << text << "\" of " << layout.LineWidth(text) << " pixels in "
          << room;
    }
  }
}

}  // namespace
}  // namespace ylcs
