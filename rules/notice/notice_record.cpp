/*
 * Decides whether a notice, fetched as one text of seven '|'-separated fields, is shown and how.
 * DecideNotice first drops a missing or dismissed text, then parses it and drops an expired
 * record. The caller then picks a layout, cuts the body and places the labels with the remaining
 * functions. Fields and date parts are checked against fixed buffer sizes counted with their
 * terminator. PopInfoToStore gives the text that the next dismissal test searches for.
 */
#include "rules/notice/notice_record.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

#include "rules/base/crt_numbers.h"
#include "rules/base/text_buffer.h"

namespace ylcs {

namespace {

// Six separators split the text; the seventh field, the showing count, is everything after the
// sixth '|'.
constexpr std::size_t kFieldCount = 7;
// Buffers of the six text fields, in UTF-16 units with the terminator.
constexpr std::array<std::size_t, 6> kFieldBuffers = {32, 32, 64, 512, 512, 512};
// The expiry date and each of its parts are compared through these small buffers.
constexpr std::size_t kDateBuffer = 16;
constexpr std::size_t kDatePartBuffer = 8;

// Body lengths kept before the ellipsis. The picture layouts keep fewer characters because their
// text label is narrower.
constexpr std::size_t kPictureAndTextCut = 54;
constexpr std::size_t kTextOnlyCut = 71;

struct DateParts {
  std::string year;
  std::optional<std::string> month;  // none: no first "-"
  std::optional<std::string> day;    // none: no second "-"
};

std::optional<DateParts> SplitDate(std::string_view date) {
  std::string text = TruncateToBuffer(date, kDateBuffer);
  // Anything after the first blank is dropped before splitting.
  if (const std::size_t blank = text.find(' '); blank != std::string::npos) text.resize(blank);
  const std::size_t first = text.find('-');
  // Without a '-' there is no year either, and IsNoticeExpired counts that as expired.
  if (first == std::string::npos) return std::nullopt;
  DateParts parts;
  parts.year = TruncateToBuffer(std::string_view(text).substr(0, first), kDatePartBuffer);
  const std::size_t second = text.find('-', first + 1);
  // With only one '-', the month and day stay unset but the year is still returned.
  if (second == std::string::npos) return parts;
  parts.month =
      TruncateToBuffer(std::string_view(text).substr(first + 1, second - first - 1), kDatePartBuffer);
  parts.day = TruncateToBuffer(std::string_view(text).substr(second + 1), kDatePartBuffer);
  return parts;
}

}  // namespace

std::optional<NoticeRecord> ParseNoticeRecord(std::string_view text) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  // Runs once per separator. For example, "a|b|c|d|e|f|3" gives six fields and leaves start on
  // "3".
  for (std::size_t i = 0; i + 1 < kFieldCount; ++i) {
    const std::size_t bar = text.find('|', start);
    if (bar == std::string_view::npos) return std::nullopt;
    fields.push_back(text.substr(start, bar - start));
    start = bar + 1;
  }
  for (std::size_t i = 0; i < fields.size(); ++i) {
    // Each field must fit its buffer with the terminator; a field that is too long rejects the
    // whole notice instead of being cut.
    if (!FitsInBuffer(fields[i], kFieldBuffers[i])) return std::nullopt;
  }
  NoticeRecord record;
  record.identifier = fields[0];
  record.expiry = fields[1];
  record.title = fields[2];
  record.link = fields[3];
  record.text = fields[4];
  record.picture = fields[5];
  // The whole remainder is read as a number. NoticeShowings later raises values below 1 to 1.
  record.showings = ParseLongLikeWcstol(text.substr(start));
  return record;
}

bool IsNoticeDismissed(std::string_view text, std::string_view stored_info, std::string_view stored_enable) {
  if (text.empty()) return true;
  // With no stored PopInfo nothing has been dismissed yet. A text containing the stored line
  // counts as the same notice.
  if (stored_info.empty() || text.find(stored_info) == std::string_view::npos) return false;
  // Any PopEnable other than exactly "0" keeps the notice showing.
  return stored_enable == "0";
}

bool IsNoticeExpired(std::string_view expiry, LocalDate today) {
  char formatted[32];
  // Today is formatted like an expiry so both dates pass through the same SplitDate and buffer
  // limits.
  std::snprintf(formatted, sizeof formatted, "%04d-%02d-%02d", today.year, today.month, today.day);
  const auto now = SplitDate(formatted);
  const auto until = SplitDate(expiry);
  if (!now || !until) return true;
  const int year = ParseLongLikeWcstol(now->year);
  const int until_year = ParseLongLikeWcstol(until->year);
  // The years decide first: a later year is expired whatever the month and day.
  if (year != until_year) return year > until_year;
  // In the same year, an expiry missing its month or day counts as expired.
  if (!until->month || !until->day) return true;
  // Today always has all three parts, so these empty fallbacks are never used.
  const int month = ParseLongLikeWcstol(now->month.value_or(""));
  const int until_month = ParseLongLikeWcstol(*until->month);
  if (month != until_month) return month > until_month;
  // A notice expires only after its day, so it still shows on the expiry day itself.
  return ParseLongLikeWcstol(now->day.value_or("")) > ParseLongLikeWcstol(*until->day);
}

std::string PopInfoToStore(std::string_view text) {
  // Line breaks before the first line would leave nothing to find, and an empty "PopInfo" marks
  // every notice as new: the notice could never be dismissed.
  text.remove_prefix(std::min(text.find_first_not_of("\r\n"), text.size()));
  // When there is no line break, npos keeps the rest of the text whole.
  return std::string(text.substr(0, text.find_first_of("\r\n")));
}

NoticeDecision DecideNotice(const std::optional<std::string>& text, std::string_view stored_info,
                            std::string_view stored_enable, LocalDate today) {
  NoticeDecision decision;
  // Dismissal is tested on the raw text before parsing, so a dismissed notice is never parsed or
  // date-checked.
  if (!text || IsNoticeDismissed(*text, stored_info, stored_enable)) return decision;
  auto record = ParseNoticeRecord(*text);
  if (!record || IsNoticeExpired(record->expiry, today)) return decision;
  decision.show = true;
  decision.record = std::move(*record);
  return decision;
}

int NoticeShowings(const NoticeRecord& record) { return record.showings < 1 ? 1 : record.showings; }

NoticeLayout ChooseNoticeLayout(const NoticeRecord& record) {
  // No picture means the text-only layout, even when the text is empty too.
  if (record.picture.empty()) return NoticeLayout::TextOnly;
  return record.text.empty() ? NoticeLayout::PictureOnly : NoticeLayout::PictureAndText;
}

std::string NoticeBodyText(std::string_view text, NoticeLayout layout) {
  const std::size_t cut = layout == NoticeLayout::TextOnly ? kTextOnlyCut : kPictureAndTextCut;
  // cut + 1 is the buffer with its terminator, leaving cut units of text. The ellipsis is appended
  // even when nothing was cut.
  return TruncateToBuffer(text, cut + 1) + "...";
}

NoticeLabelPlaces PlaceNoticeLabels(NoticeLayout layout, int width, int height) {
  switch (layout) {
    case NoticeLayout::PictureAndText:
      // A 75x80 picture at the left, title and text to its right stretching with the width, and a
      // 42x13 link below.
      return {{15, 67, 15 + 75, 67 + 80},
              {100, 48, width - 20, 63},
              {100, 68, width - 16, 81},
              {195, 168, 195 + 42, 168 + 13}};
    // Only the text label is used, because it draws the picture. It covers the whole area from 3
    // pixels past the left edge.
    case NoticeLayout::PictureOnly: return {{}, {}, {-3, 22, width, height}, {}};
    case NoticeLayout::TextOnly:
      return {{}, {0, 45, width, 60}, {18, 65, width - 16, 78}, {195, 145, 195 + 42, 145 + 13}};
  }
  // Not reached for the three enumerators; returns all-empty rectangles.
  return {};
}

}  // namespace ylcs
