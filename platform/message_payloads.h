#pragma once
// What a window message of another process carries, read from its raw items: a post's four
// numbers, a copy-data request's reply window and kind, and the text of the request's property.
// Any items and any property contents decode to a defined result; no window system here.

#include <sys/types.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ylcs {

struct WindowMessage {
  std::uint32_t message = 0;
  std::uint32_t wparam = 0;
  std::int32_t lparam = 0;
  pid_t sender_pid = 0;  // the process that posted it
};

// The 32-bit items of a ClientMessage of format 32, as they were sent.
using MessageItems = std::array<std::uint32_t, 5>;

WindowMessage DecodePost(const MessageItems& items);

struct CopyDataAsk {
  std::uint32_t reply_window = 0;  // the sender's window holding the text and taking the answer
  std::uint32_t data_kind = 0;
  pid_t sender_pid = 0;
};

CopyDataAsk DecodeCopyDataAsk(const MessageItems& items);

// The text property of a copy-data request as it was read.
struct CopyDataProperty {
  bool utf8_string_type = false;  // of type UTF8_STRING
  int format = 0;
  unsigned long bytes_after = 0;  // what the bounded read left unread
  std::string_view data;
};

// Only a whole, well-formed UTF-8 text without zero bytes is a request's text.
std::optional<std::string> CopyDataText(const CopyDataProperty& property);

}  // namespace ylcs
