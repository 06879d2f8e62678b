/*
 * Turns a short body into the program's UTF-8 text through GLib, and repairs the raw bytes instead
 * when the locale's conversion fails.
 */
#include "platform/http_text.h"

#include <glib.h>

#include "rules/base/text_buffer.h"
#include "rules/net/http_recipe.h"

namespace ylcs {

std::string HttpBodyText(std::string_view body) {
  // Without a zero byte, find gives npos and the whole body stays.
  body = body.substr(0, body.find('\0'));
  std::string text;
  gsize written = 0;
  if (gchar* converted =
          g_locale_to_utf8(body.data(), static_cast<gssize>(body.size()), nullptr, &written, nullptr)) {
    text.assign(converted, written);
    g_free(converted);
  } else {
    gchar* valid = g_utf8_make_valid(body.data(), static_cast<gssize>(body.size()));
    text = valid;
    g_free(valid);
  }
  return TruncateToBuffer(text, kTextBufferChars);
}

}  // namespace ylcs
