/*
 * Streams a program file through a GLib MD5 checksum in fixed-size blocks and turns the hex
 * digest, together with the program's version number, into a version key. The running program's
 * key is the key of its own file, so any change to the executable's bytes changes the key.
 */
#include "program/net/version_key.h"

#include <glib.h>

#include <array>
#include <cstdio>
#include <memory>

#include "platform/folders.h"
#include "platform/handles.h"
#include "rules/net/update_rules.h"

namespace ylcs {

namespace {

constexpr std::size_t kBlockBytes = 1024;

struct ChecksumDeleter {
  void operator()(GChecksum* checksum) const {
    if (checksum) g_checksum_free(checksum);
  }
};

}  // namespace

std::optional<std::string> FileMd5Hex(const std::string& path) {
  const FilePtr file(std::fopen(path.c_str(), "rb"));
  if (!file) return std::nullopt;
  const std::unique_ptr<GChecksum, ChecksumDeleter> checksum(g_checksum_new(G_CHECKSUM_MD5));
  std::array<guchar, kBlockBytes> block{};
  std::size_t got = 0;
  while ((got = std::fread(block.data(), 1, block.size(), file.get())) > 0) {
    g_checksum_update(checksum.get(), block.data(), static_cast<gssize>(got));
  }
  // The loop stops on end of file and on a read error alike; checking the error flag afterwards
  // yields nothing rather than a digest of only the bytes read before the failure.
  if (std::ferror(file.get())) return std::nullopt;
  return std::string(g_checksum_get_string(checksum.get()));
}

std::optional<std::string> VersionKeyOfFile(const std::string& path) {
  const auto digest = FileMd5Hex(path);
  if (!digest) return std::nullopt;
  return VersionKeyFromDigest(*digest, kProgramVersion);
}

std::optional<std::string> VersionKey() { return VersionKeyOfFile(ProgramPath()); }

}  // namespace ylcs
