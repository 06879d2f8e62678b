#pragma once
// The check of a minisign signature with libsodium: the signature over the file (Ed25519 over the
// file itself, or over its BLAKE2b-512 for the prehashed kind), then the global signature over the
// signature and the trusted comment. Only a signature that passes both comes back, and only then
// is its trusted comment (and the time in it) worth reading.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "rules/net/minisign.h"

namespace ylcs {

// What a good signature vouches for.
struct VerifiedSignature {
  std::string trusted_comment;
  std::optional<std::uint64_t> timestamp;  // the comment's "timestamp:<seconds>", when it has one
};

// Checks the signature file's text against the bytes and the key; nothing when the text is no
// signature, was made with another key, or either signature does not hold.
std::optional<VerifiedSignature> VerifySignature(std::string_view data, std::string_view signature_text,
                                                 const MinisignPublicKey& key);

// The same for a file, read whole (a file that cannot be read is not verified).
std::optional<VerifiedSignature> VerifyFileSignature(const std::string& path, std::string_view signature_text,
                                                     const MinisignPublicKey& key);

}  // namespace ylcs
