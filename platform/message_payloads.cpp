/*
 * Turns the raw items of a ClientMessage and a text property already read into typed values, with
 * no display involved; item positions mirror what the sender packs.
 */
#include "platform/message_payloads.h"

#include <glib.h>

namespace ylcs {

WindowMessage DecodePost(const MessageItems& items) {
  // The lparam item is reinterpreted as signed, so 0xFFFFFFFF becomes -1.
  return WindowMessage{items[0], items[1], static_cast<std::int32_t>(items[2]), static_cast<pid_t>(items[3])};
}

CopyDataAsk DecodeCopyDataAsk(const MessageItems& items) {
  return CopyDataAsk{items[0], items[1], static_cast<pid_t>(items[2])};
}

std::optional<std::string> CopyDataText(const CopyDataProperty& property) {
  // A property cut short by the bounded read, not 8-bit, or not of type UTF8_STRING gives no text.
  if (!property.utf8_string_type || property.format != 8 || property.bytes_after != 0) return std::nullopt;
  const std::string_view text = property.data;
  if (text.find('\0') != std::string_view::npos ||
      !g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr))
    return std::nullopt;
  return std::string(text);
}

}  // namespace ylcs
