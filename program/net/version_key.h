#pragma once
// The version key of a program file: its MD5 digest (read in 1024-byte blocks) cut to make room
// for the version's digits.

#include <optional>
#include <string>

namespace ylcs {

// The MD5 digest of the file as 32 lower-case hex digits; nothing when it cannot be read whole.
std::optional<std::string> FileMd5Hex(const std::string& path);

// The version key of the file; nothing when it cannot be read.
std::optional<std::string> VersionKeyOfFile(const std::string& path);

// The version key of the running program (its path as taken at start-up).
std::optional<std::string> VersionKey();

}  // namespace ylcs
