#include "rules/extras/favorites.h"

namespace ylcs {

std::string FavoriteFileText(std::string_view address) {
  const std::string url(address);
  return "[DEFAULT]\r\nBASEURL=" + url + "\r\n[{000214A0-0000-0000-C000-000000000046}]\r\n=19,2\r\n" +
         "[InternetShortcut]\r\nURL=" + url + "\r\nIDList=\r\n";
}

namespace {

// The first `count` characters of UTF-8 text, fewer where they would pass `max_bytes` (a
// continuation byte never starts a character, so the cut never splits one).
std::string_view FirstCharacters(std::string_view text, std::size_t count, std::size_t max_bytes) {
  std::size_t characters = 0;
  std::size_t whole = 0;  // bytes of the characters kept so far
  for (std::size_t i = 0; i <= text.size(); ++i) {
    const bool starts_character = i == text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
    if (!starts_character) continue;
    if (i > max_bytes) break;
    whole = i;
    if (characters++ == count) break;
  }
  return text.substr(0, whole);
}

}  // namespace

std::optional<std::string> FavoriteFilePath(std::string_view folder, std::string_view name) {
  const std::string_view kept = FirstCharacters(name, kFavoriteNameChars, kFavoriteNameBytes);
  if (kept.find('/') != std::string_view::npos || kept.find('\0') != std::string_view::npos)
    return std::nullopt;
  std::string path(folder);
  if (path.empty() || path.back() != '/') path += '/';
  return path + std::string(kept) + ".url";
}

}  // namespace ylcs
