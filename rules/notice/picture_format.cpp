/*
 * Picks a decoder name by matching the picture's leading bytes against a fixed signature list. The
 * first match wins and anything else is refused.
 */
#include "rules/notice/picture_format.h"

namespace ylcs {

std::optional<std::string_view> NoticePictureLoader(std::string_view head) {
  using namespace std::string_view_literals;
  struct Signature {
    std::string_view magic;
    std::string_view loader;
  };
  static constexpr Signature kSignatures[] = {
      {"\x89PNG\r\n\x1a\n"sv, "png"},
      {"\xFF\xD8\xFF"sv, "jpeg"},
      {"GIF87a"sv, "gif"},
      {"GIF89a"sv, "gif"},
      {"BM"sv, "bmp"},
  };
  for (const Signature& s : kSignatures) {
    // A head shorter than a signature never matches it.
    if (head.starts_with(s.magic)) return s.loader;
  }
  return std::nullopt;
}

}  // namespace ylcs
