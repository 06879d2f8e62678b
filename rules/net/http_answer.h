#pragma once
// How the header lines of an answer are read, as the HTTP stack hands them over one by one: which
// line starts an answer, which carries a redirect's target, which ends a block of headers, and
// what the status of a block that ended means for the transfer.

#include <string_view>

namespace ylcs {

enum class HeaderLineKind {
  StatusLine,  // "HTTP/...": a new answer begins (after an interim answer or a redirect)
  Location,    // "Location:" in any letter case
  BlockEnd,    // the blank line after the headers
  Other,
};

struct HeaderLine {
  HeaderLineKind kind = HeaderLineKind::Other;
  std::string_view location;  // Location only: the value without surrounding blanks and line end
};

HeaderLine ClassifyHeaderLine(std::string_view line);

enum class HeaderBlockKind {
  Interim,   // 1xx: the real answer follows
  Redirect,  // 3xx with a Location: the HTTP stack goes on to its target
  Final,     // the answer whose status and body count
};

HeaderBlockKind ClassifyHeaderBlock(long status, bool has_location);

}  // namespace ylcs
