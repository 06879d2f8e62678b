#pragma once
// The notice of the client service and the pop-up's decisions about it: the record of seven
// fields separated by "|", whether the player already dismissed it, whether it has expired, which
// layout shows it and how its text is cut. No window here: the pop-up applies the results.

#include <optional>
#include <string>
#include <string_view>

#include "rules/ui/skin_geometry.h"

namespace ylcs {

struct NoticeRecord {
  std::string identifier;
  std::string expiry;  // "year-month-day", optionally followed by a blank and more text
  std::string title;
  std::string link;
  std::string text;
  std::string picture;
  int showings = 0;  // as written; NoticeShowings gives the count that is used
};

// Splits the notice at "|". Nothing when a separator is missing or a field is longer than the
// buffer it is read into (identifier and expiry 32, title 64, link, text and picture 512 UTF-16
// units, the terminator included).
std::optional<NoticeRecord> ParseNoticeRecord(std::string_view text);

// Whether the notice was dismissed: an empty notice counts as dismissed; otherwise the stored
// "PopInfo" must occur inside the new text (a new text that contains the old one is the old
// notice) and "PopEnable" must be exactly "0".
bool IsNoticeDismissed(std::string_view text, std::string_view stored_info, std::string_view stored_enable);

struct LocalDate {
  int year = 0;
  int month = 0;
  int day = 0;
};

// Whether `today` lies after the expiry field's date. Year, month and day are the numbers
// before, between and after the first two "-" of the text up to its first blank; a field without
// "-", or without a second "-" in today's year, has expired.
bool IsNoticeExpired(std::string_view expiry, LocalDate today);

// What "PopInfo" keeps of an accepted notice: its first line that is not empty, which the
// dismissal test then finds inside the same notice again.
std::string PopInfoToStore(std::string_view text);

// The whole decision: the fetched text (nothing when the fetch failed) against the stored values
// and today's date. When `show` is set the caller stores PopInfoToStore(text) and "PopEnable" 1.
struct NoticeDecision {
  bool show = false;
  NoticeRecord record;
};
NoticeDecision DecideNotice(const std::optional<std::string>& text, std::string_view stored_info,
                            std::string_view stored_enable, LocalDate today);

// How many times in all the notice is shown during one run: at least once.
int NoticeShowings(const NoticeRecord& record);

enum class NoticeLayout { PictureAndText, PictureOnly, TextOnly };
NoticeLayout ChooseNoticeLayout(const NoticeRecord& record);

// The body as the label shows it: its first 54 (picture and text) or 71 (text only) characters,
// always followed by "...".
std::string NoticeBodyText(std::string_view text, NoticeLayout layout);

// Where the labels lie in a client area of width x height (empty rectangles: not shown). In the
// picture-only layout the text label shows the picture.
struct NoticeLabelPlaces {
  Rect picture;
  Rect title;
  Rect text;
  Rect link;
};
NoticeLabelPlaces PlaceNoticeLabels(NoticeLayout layout, int width, int height);

}  // namespace ylcs
