/*
 * Makes minisign-format signatures. Load starts libsodium, reads a passwordless secret key, checks
 * that its halves match, and wraps it in a Signer. SignBytes hashes data in memory and SignFile
 * hashes a file in blocks. Both use BLAKE2b with a 64-byte output, so the same bytes give the same
 * digest either way. Finish signs that digest as a prehashed signature, adds a trusted comment
 * with the current time and the given name, signs the global message, and formats the result.
 */
#include "signing.h"

#include <glib.h>
#include <sodium.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <vector>

#include "content_store.h"

namespace ylcs::service {

namespace {

constexpr const char* kUntrustedComment = "signature from minisign secret key";
constexpr std::size_t kReadBlock = std::size_t{64} * 1024;

std::uint64_t NowSeconds() { return static_cast<std::uint64_t>(g_get_real_time() / G_USEC_PER_SEC); }

}  // namespace

std::optional<Signer> Signer::Load(const std::string& key_file, std::string* error) {
  // sodium_init returns 1 when already started, so only a negative value is a failure.
  if (sodium_init() < 0) {
    *error = "the signing library did not start";
    return std::nullopt;
  }
  const auto text = ReadFileBytes(key_file);
  if (!text) {
    *error = "cannot read the signing key " + key_file;
    return std::nullopt;
  }
  const auto key = ParseMinisignSecretKey(*text);
  if (!key) {
    *error = key_file + " is no minisign secret key without password (minisign -G -W)";
    return std::nullopt;
  }
  // The key's second half must be the public key of its first: a damaged key would sign what
  // nobody can verify.
  std::array<unsigned char, crypto_sign_PUBLICKEYBYTES> public_key{};
  std::array<unsigned char, crypto_sign_SECRETKEYBYTES> derived_secret{};
  // The first 32 bytes are the seed. The public key derived from it must equal the key's stored
  // second half; the derived secret is only scratch.
  crypto_sign_seed_keypair(public_key.data(), derived_secret.data(), key->key.data());
  if (!std::equal(public_key.begin(), public_key.end(), key->key.begin() + 32)) {
    *error = "the halves of the signing key " + key_file + " do not belong together";
    return std::nullopt;
  }
  return Signer(*key);
}

std::string Signer::SignBytes(std::string_view data, std::string_view name) const {
  std::array<unsigned char, crypto_generichash_BYTES_MAX> digest{};
  crypto_generichash(digest.data(), digest.size(), reinterpret_cast<const unsigned char*>(data.data()),
                     data.size(), nullptr, 0);
  return Finish(digest.data(), name);
}

std::optional<std::string> Signer::SignFile(const std::string& path, std::string_view name) const {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  crypto_generichash_state state;
  crypto_generichash_init(&state, nullptr, 0, crypto_generichash_BYTES_MAX);
  std::vector<char> block(kReadBlock);
  // The final short read sets eof and fail, but its gcount bytes are hashed before the loop ends.
  while (in) {
    in.read(block.data(), static_cast<std::streamsize>(block.size()));
    crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(block.data()),
                              static_cast<unsigned long long>(in.gcount()));
  }
  // Stopping for any reason other than end of file means the read failed, so no signature is made.
  if (!in.eof() || in.bad()) return std::nullopt;
  std::array<unsigned char, crypto_generichash_BYTES_MAX> digest{};
  crypto_generichash_final(&state, digest.data(), digest.size());
  return Finish(digest.data(), name);
}

std::string Signer::Finish(const unsigned char* digest, std::string_view name) const {
  MinisignSignature signature;
  // The flag marks the signature as being over the digest, not over the raw bytes.
  signature.prehashed = true;
  signature.key_id = key_.key_id;
  crypto_sign_detached(signature.signature.data(), nullptr, digest, crypto_generichash_BYTES_MAX,
                       key_.key.data());
  // The time makes the trusted comment, and so the signature text, differ between calls on the
  // same file.
  signature.trusted_comment = DefaultTrustedComment(NowSeconds(), name, true);
  const std::vector<std::uint8_t> global = MinisignGlobalMessage(signature);
  crypto_sign_detached(signature.global_signature.data(), nullptr, global.data(), global.size(),
                       key_.key.data());
  // The untrusted comment is outside both signatures.
  return FormatMinisignSignature(signature, kUntrustedComment);
}

}  // namespace ylcs::service
