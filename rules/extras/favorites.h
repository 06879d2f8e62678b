#pragma once
// An Internet Shortcut file (".url") for a game page, as the favourites dialog writes it into the
// user's Favorites folder.

#include <optional>
#include <string>
#include <string_view>

namespace ylcs {

// The name of the favourite is taken with at most this many characters, and at most this many
// bytes so that the name and ".url" stay within a Linux file name's 255 bytes (UTF-8 sequences
// whole).
inline constexpr std::size_t kFavoriteNameChars = 127;
inline constexpr std::size_t kFavoriteNameBytes = 251;

// The file's bytes: the address after "BASEURL=" and "URL=", CR LF line ends, no byte-order mark
// and no terminating NUL. The address is written whole, however long.
std::string FavoriteFileText(std::string_view address);

// The file's path in `folder` for the name the player typed: the name cut to its first
// kFavoriteNameChars characters, fewer where they would pass kFavoriteNameBytes, then ".url" (an
// empty name gives ".url"). Nothing when the name would leave the folder or cannot name a file: a
// "/" or a NUL in it.
std::optional<std::string> FavoriteFilePath(std::string_view folder, std::string_view name);

}  // namespace ylcs
