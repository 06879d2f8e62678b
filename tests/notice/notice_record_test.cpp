// The notice pop-up's decisions, as a table: the fetched text and the stored values against today.

#include "rules/notice/notice_record.h"

#include <gtest/gtest.h>

#include <string>

namespace ylcs {
namespace {

// A fixed day, so each expiry case is judged against a known date: the twelfth of December 2026.
constexpr LocalDate kToday{2026, 12, 12};

// Builds a notice of seven fields joined by '|': identifier, expiry, title, link, text, picture
// and showings. The defaults make a notice that is valid and unexpired.
std::string Notice(const std::string& expiry, const std::string& text = "正文",
                   const std::string& picture = "http://127.0.0.1/p.jpg", const std::string& showings = "2") {
  return "id-1|" + expiry + "|标题|http://127.0.0.1/news.htm|" + text + "|" + picture + "|" + showings;
}

// The expiry is compared as numbers: "2026-12-9" is day 9 of the same month, before the 12th, so
// it has expired. Without a second dash, a notice counts only when its year is later than today's.
// A stored PopEnable of exactly "0" keeps a notice dismissed as long as the fetched text contains
// the stored PopInfo.
TEST(NoticeDecision, Table) {
  const std::string current = Notice("2026-12-31");
  const std::string crlf = current + "\r\n";
  struct Case {
    const char* what;
    std::optional<std::string> text;
    std::string stored_info;
    std::string stored_enable;
    bool shown;
  };
  const Case cases[] = {
      {"no notice could be fetched", std::nullopt, "", "", false},
      {"an empty notice", std::string(), "", "", false},
      {"a new notice", current, "", "", true},
      {"expiry today is shown", Notice("2026-12-12"), "", "", true},
      {"expiry yesterday is not", Notice("2026-12-11"), "", "", false},
      {"expiry last month", Notice("2026-11-30"), "", "", false},
      {"expiry next year, earlier month", Notice("2027-01-01"), "", "", true},
      {"expiry last year, later month", Notice("2025-12-31"), "", "", false},
      {"unpadded numbers compare as numbers", Notice("2026-12-9"), "", "", false},
      {"text after a blank is ignored", Notice("2026-12-12 23:59"), "", "", true},
      {"no dash has expired", Notice("20261231"), "", "", false},
      {"no second dash in today's year has expired", Notice("2026-12"), "", "", false},
      {"no second dash in a later year is valid", Notice("2027-01"), "", "", true},
      {"dismissed is not shown", current, current, "0", false},
      {"PopEnable 1 shows it again", current, current, "1", true},
      {"PopEnable other than exactly 0 shows it", current, current, "00", true},
      {"a new text containing the old counts as old", current + "|more", current, "0", false},
      {"the old text containing the new one is new", Notice("2026-12-31", "正"), current, "0", true},
      {"a CR LF notice dismissed stays dismissed", crlf, PopInfoToStore(crlf), "0", false},
      {"a notice after a line break dismissed stays dismissed", "\r\n" + current,
       PopInfoToStore("\r\n" + current), "0", false},
      {"five separators are not shown", "id|2026-12-31|标题|link|正文|http://p", "", "", false},
      {"a title longer than 63 units is malformed", "id|2026-12-31|" + std::string(64, 't') + "|l|x|p|1", "",
       "", false},
      {"a title of 63 units is kept", "id|2026-12-31|" + std::string(63, 't') + "|l|x|p|1", "", "", true},
  };
  for (const Case& c : cases) {
    // Each case's description is printed when it fails, so a broken row in the table can be found.
    EXPECT_EQ(DecideNotice(c.text, c.stored_info, c.stored_enable, kToday).show, c.shown) << c.what;
  }
}

// PopInfoToStore keeps the text up to its first line break, after skipping any line breaks it
// starts with, whether they are CR LF or a bare LF.
TEST(NoticeDecision, PopInfoIsTheTextUpToItsFirstLineBreak) {
  EXPECT_EQ(PopInfoToStore("a|b|c\r\nsecond"), "a|b|c");
  EXPECT_EQ(PopInfoToStore("a|b|c\nsecond"), "a|b|c");
  EXPECT_EQ(PopInfoToStore("one line"), "one line");
  // Leading line breaks are passed over: an empty PopInfo would make the notice new every time.
  EXPECT_EQ(PopInfoToStore("\r\n\na|b\nsecond"), "a|b");
  // A text of nothing but line breaks leaves nothing to store.
  EXPECT_EQ(PopInfoToStore("\n\r\n"), "");
}

TEST(NoticeRecord, SevenFieldsAndTheShowings) {
  // The text is split at '|'. Whatever follows a seventh separator, here "ignored" and the line
  // break, is dropped, and the expiry keeps its text after the blank as written.
  const auto record = ParseNoticeRecord("n1|2026-12-31 x|标题|http://l|正文|http://p|3|ignored\r\n");
  ASSERT_TRUE(record);
  EXPECT_EQ(record->identifier, "n1");
  EXPECT_EQ(record->expiry, "2026-12-31 x");
  EXPECT_EQ(record->title, "标题");
  EXPECT_EQ(record->link, "http://l");
  EXPECT_EQ(record->text, "正文");
  EXPECT_EQ(record->picture, "http://p");
  EXPECT_EQ(record->showings, 3);
  EXPECT_EQ(NoticeShowings(*record), 3);

  struct Showings {
    const char* rest;
    int count;
  };
  // The showings are taken from the last field's leading digits. With no leading digits, or a
  // value below 1, the count is 1: "12abc" gives 12, "3\r\n" gives 3, while "-4", "x5" and "" give
  // 1.
  for (const Showings s :
       {Showings{"0", 1}, {"1", 1}, {"", 1}, {"-4", 1}, {"x5", 1}, {"12abc", 12}, {"3\r\n", 3}}) {
    const auto r = ParseNoticeRecord(std::string("i|d|t|l|x|p|") + s.rest);
    ASSERT_TRUE(r) << s.rest;
    EXPECT_EQ(NoticeShowings(*r), s.count) << s.rest;
  }
}

// With a picture and text, the text is cut to 54 characters; with no picture, to 71. The cut
// counts characters rather than bytes, so sixty Chinese characters become 54 of them. Dots are
// appended even to a short or empty text.
TEST(NoticeLayout, ChosenByPictureAndTextAndCutWithDotsInEveryCase) {
  struct Case {
    std::string text;
    std::string picture;
    NoticeLayout layout;
    std::string shown;
  };
  const std::string sixty_chinese = [] {
    std::string s;
    for (int i = 0; i < 60; ++i) s += "字";
    return s;
  }();
  std::string first_54;
  for (int i = 0; i < 54; ++i) first_54 += "字";
  const Case cases[] = {
      {std::string(60, 'a'), "http://p", NoticeLayout::PictureAndText, std::string(54, 'a') + "..."},
      {sixty_chinese, "http://p", NoticeLayout::PictureAndText, first_54 + "..."},
      {std::string(80, 'b'), "", NoticeLayout::TextOnly, std::string(71, 'b') + "..."},
      {"短", "", NoticeLayout::TextOnly, "短..."},
      {"短", "http://p", NoticeLayout::PictureAndText, "短..."},
      {"", "http://p", NoticeLayout::PictureOnly, "..."},
      {"", "", NoticeLayout::TextOnly, "..."},
  };
  for (const Case& c : cases) {
    NoticeRecord record;
    record.text = c.text;
    record.picture = c.picture;
    const NoticeLayout layout = ChooseNoticeLayout(record);
    EXPECT_EQ(layout, c.layout) << c.text;
    EXPECT_EQ(NoticeBodyText(c.text, layout), c.shown) << c.text;
  }
}

TEST(NoticeLayout, LabelsFollowTheClientSize) {
  // Each label's rectangle is derived from the layout and the client's width and height. Between
  // clients of height 191 and 167, the link moves from y 168 to y 145.
  const NoticeLabelPlaces both = PlaceNoticeLabels(NoticeLayout::PictureAndText, 250, 191);
  EXPECT_EQ(both.picture, (Rect{15, 67, 90, 147}));
  EXPECT_EQ(both.title, (Rect{100, 48, 230, 63}));
  EXPECT_EQ(both.text, (Rect{100, 68, 234, 81}));
  EXPECT_EQ(both.link, (Rect{195, 168, 237, 181}));
  const NoticeLabelPlaces picture = PlaceNoticeLabels(NoticeLayout::PictureOnly, 160, 212);
  // With the picture alone, the text label covers the client from x -3 and y 22 to its full size,
  // and the title gets no width.
  EXPECT_EQ(picture.text, (Rect{-3, 22, 160, 212}));
  EXPECT_EQ(picture.title.width(), 0);
  const NoticeLabelPlaces text = PlaceNoticeLabels(NoticeLayout::TextOnly, 250, 167);
  EXPECT_EQ(text.title, (Rect{0, 45, 250, 60}));
  EXPECT_EQ(text.text, (Rect{18, 65, 234, 78}));
  EXPECT_EQ(text.link, (Rect{195, 145, 237, 158}));
}

}  // namespace
}  // namespace ylcs
