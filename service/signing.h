#pragma once
// The service's signer: a minisign secret key kept without password ("minisign -G -W") signs the
// release and the installers the service publishes, in the tool's own format (the prehashed kind,
// with the tool's trusted comment), so that "minisign -V" and the launcher both accept them.

#include <optional>
#include <string>
#include <string_view>

#include "rules/net/minisign.h"

namespace ylcs::service {

class Signer {
 public:
  // The key of the file; nothing with `error` set when it is no key without password, or its
  // two halves do not belong together.
  static std::optional<Signer> Load(const std::string& key_file, std::string* error);

  // The signature file for these bytes, signed now under the file name `name`.
  std::string SignBytes(std::string_view data, std::string_view name) const;
  // The same for a file on disk, read in blocks; nothing when it cannot be read.
  std::optional<std::string> SignFile(const std::string& path, std::string_view name) const;

 private:
  explicit Signer(const MinisignSecretKey& key) : key_(key) {}
  std::string Finish(const unsigned char* digest, std::string_view name) const;

  MinisignSecretKey key_;
};

}  // namespace ylcs::service
