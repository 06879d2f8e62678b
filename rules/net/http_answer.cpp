/*
 * Classifies single header lines and finished header blocks, so the caller can tell where each
 * answer in a chain of interim and redirected answers starts, where its redirect points and
 * whether its status is the one to keep. The status line is matched in exact case, the Location
 * name in any case.
 */
#include "rules/net/http_answer.h"

namespace ylcs {

namespace {

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() &&
         (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n'))
    text.remove_suffix(1);
  return text;
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view lower_prefix) {
  if (text.size() < lower_prefix.size()) return false;
  for (std::size_t i = 0; i < lower_prefix.size(); ++i) {
    if (AsciiLower(text[i]) != lower_prefix[i]) return false;
  }
  return true;
}

}  // namespace

HeaderLine ClassifyHeaderLine(std::string_view line) {
  constexpr std::string_view kLocation = "location:";
  if (line.starts_with("HTTP/")) return {HeaderLineKind::StatusLine, {}};
  if (StartsWithIgnoringCase(line, kLocation))
    return {HeaderLineKind::Location, TrimBlanks(line.substr(kLocation.size()))};
  if (line == "\r\n" || line == "\n") return {HeaderLineKind::BlockEnd, {}};
  return {};
}

HeaderBlockKind ClassifyHeaderBlock(long status, bool has_location) {
  if (status >= 100 && status < 200) return HeaderBlockKind::Interim;
  // A 3xx without a Location is not followed, so it counts as the final answer, e.g. a 304.
  if (status >= 300 && status < 400 && has_location) return HeaderBlockKind::Redirect;
  return HeaderBlockKind::Final;
}

}  // namespace ylcs
