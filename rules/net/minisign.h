#pragma once
// The files of minisign, the signing tool our releases are signed with: its public key, its
// detached signature (".minisig") and its secret key when it is kept without a password. Only the
// formats live here: whether a signature is good is the platform layer's check (Ed25519). Nothing
// a signature's trusted comment says is read here; the verifier hands it out only once the
// signature over it held.
//
// A public key is one base64 line: "Ed", the 8-byte key id, the 32-byte Ed25519 key.
// A signature file is four lines:
//   untrusted comment: <anything>
//   base64 of "Ed" (Ed25519 over the file) or "ED" (over the file's BLAKE2b-512), key id, 64 bytes
//   trusted comment: <text>
//   base64 of the 64-byte global signature over the signature bytes followed by the text
// A secret key without password is "untrusted comment: ..." and the base64 of "Ed", two zero
// bytes (no key derivation), "B2", 48 bytes of derivation parameters, the key id, the 64-byte
// Ed25519 secret key (seed and public key) and a 32-byte checksum.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ylcs {

using MinisignKeyId = std::array<std::uint8_t, 8>;
using Ed25519PublicKey = std::array<std::uint8_t, 32>;
using Ed25519SecretKey = std::array<std::uint8_t, 64>;
using Ed25519Signature = std::array<std::uint8_t, 64>;

// Limits of the tool: longer comments are not minisign's.
inline constexpr std::size_t kMinisignUntrustedCommentMax = 1024;
inline constexpr std::size_t kMinisignTrustedCommentMax = 8192;
// A signature file is never larger than its four lines at their limits.
inline constexpr std::size_t kMinisignSignatureFileMax = 16384;
// What a release's signature file is fetched as: its file's address with this appended.
inline constexpr std::string_view kMinisignSuffix = ".minisig";

struct MinisignPublicKey {
  MinisignKeyId key_id{};
  Ed25519PublicKey key{};
};

struct MinisignSignature {
  bool prehashed = false;  // "ED": the signature is over the file's BLAKE2b-512
  MinisignKeyId key_id{};
  Ed25519Signature signature{};
  std::string trusted_comment;  // not to be believed before the global signature is checked
  Ed25519Signature global_signature{};
};

struct MinisignSecretKey {
  MinisignKeyId key_id{};
  Ed25519SecretKey key{};  // seed (32 bytes) then public key (32 bytes)
};

// Standard base64 with padding, as the tool writes it; nothing for any other text.
std::optional<std::vector<std::uint8_t>> DecodeBase64(std::string_view text);
std::string EncodeBase64(std::span<const std::uint8_t> bytes);

// The public key from its base64 line (blanks and a line break around it are allowed).
std::optional<MinisignPublicKey> ParseMinisignPublicKey(std::string_view line);
// The public key from a whole ".pub" file: its comment line, then the key line.
std::optional<MinisignPublicKey> ParseMinisignPublicKeyFile(std::string_view text);

// A signature file's four lines (each may end with CR LF or LF; nothing but line breaks after
// the fourth). Nothing for anything else.
std::optional<MinisignSignature> ParseMinisignSignature(std::string_view text);

// A secret key file made without password ("minisign -G -W"); nothing for an encrypted one or
// anything else. The key's two halves are not compared here (the signer derives one from the
// other).
std::optional<MinisignSecretKey> ParseMinisignSecretKey(std::string_view text);

// The bytes the global signature covers: the signature, then the trusted comment's text.
std::vector<std::uint8_t> MinisignGlobalMessage(const MinisignSignature& signature);

// The signature file's text, as the tool writes it.
std::string FormatMinisignSignature(const MinisignSignature& signature, std::string_view untrusted_comment);

// The seconds of "timestamp:<seconds>" in a trusted comment (at its start or after a tab, as the
// tool writes it); nothing when there is none or it is not a plain decimal number. Ask only of a
// comment whose global signature held.
std::optional<std::uint64_t> TrustedCommentTimestamp(std::string_view trusted_comment);

// The trusted comment the tool writes for a file signed at `timestamp` ("hashed" for the
// prehashed kind).
std::string DefaultTrustedComment(std::uint64_t timestamp, std::string_view file_name, bool prehashed);

// Whether a release signed at `signed_at` may replace this program: it must be later than the
// release last installed (its stored time) or, when none was stored, than this program's build.
// A release without a time is never newer.
bool IsNewerRelease(std::optional<std::uint64_t> signed_at, std::optional<std::uint64_t> last_installed,
                    std::uint64_t build_time);

}  // namespace ylcs
