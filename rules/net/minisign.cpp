/*
 * Reads and writes the minisign formats: base64, the public key line and file, the four-line
 * signature file and an unencrypted secret key file, plus the message a global signature covers.
 * Each parser splits the text into the exact number of lines and decodes the base64 line. It then
 * checks the exact byte count and leading algorithm bytes, and copies fixed fields out at fixed
 * offsets with Take. FormatMinisignSignature and DefaultTrustedComment write what
 * ParseMinisignSignature and TrustedCommentTimestamp read back. No signature is checked in this
 * code.
 */
#include "rules/net/minisign.h"

#include <algorithm>
#include <charconv>

namespace ylcs {

namespace {

constexpr std::string_view kBase64Alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::string_view kUntrustedPrefix = "untrusted comment: ";
constexpr std::string_view kTrustedPrefix = "trusted comment: ";
constexpr std::string_view kTimestampField = "timestamp:";

constexpr std::string_view kLegacyAlgorithm = "Ed";
constexpr std::string_view kPrehashedAlgorithm = "ED";
constexpr std::string_view kChecksumAlgorithm = "B2";

constexpr std::size_t kAlgorithmBytes = 2;
constexpr std::size_t kKeyIdBytes = 8;
// A public key is 2 + 8 + 32 = 42 bytes; a signature line decodes to 2 + 8 + 64 = 74 bytes.
constexpr std::size_t kPublicKeyBytes = kAlgorithmBytes + kKeyIdBytes + 32;
constexpr std::size_t kSignatureBytes = kAlgorithmBytes + kKeyIdBytes + 64;
// Algorithm, derivation algorithm, checksum algorithm, salt, two limits, then the key record.
constexpr std::size_t kSecretKeyRecordAt = 3 * kAlgorithmBytes + 32 + 8 + 8;
// The record starts at 6 + 32 + 8 + 8 = 54, and the whole key is 54 + 8 + 64 + 32 = 158 bytes.
constexpr std::size_t kSecretKeyBytes = kSecretKeyRecordAt + kKeyIdBytes + 64 + 32;

int Base64Value(char c) {
  // '=' is not in the alphabet, so padding anywhere but the end is refused as an unknown symbol.
  const std::size_t at = kBase64Alphabet.find(c);
  return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

bool StartsWithBytes(const std::vector<std::uint8_t>& bytes, std::string_view text) {
  return bytes.size() >= text.size() &&
         std::equal(text.begin(), text.end(), bytes.begin(),
                    [](char c, std::uint8_t b) { return static_cast<std::uint8_t>(c) == b; });
}

// Precondition: at + N must not exceed bytes.size(). Every caller checks the decoded size before
// calling.
template <std::size_t N>
std::array<std::uint8_t, N> Take(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  std::array<std::uint8_t, N> out{};
  std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), N, out.begin());
  return out;
}

std::string_view TrimBlanks(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// The lines of a key or signature file: LF or CR LF ends a line; a last line without its break
// counts. Nothing when more than `wanted` lines hold anything.
std::optional<std::vector<std::string_view>> Lines(std::string_view text, std::size_t wanted) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    // Only a CR that ends a line is removed; a CR inside a line stays part of it.
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
  }
  // Empty lines after the last one that counts are a file's trailing breaks.
  while (lines.size() > wanted && lines.back().empty()) lines.pop_back();
  // With wanted 2, "a" CR LF "b" LF LF gives a, b and an empty line; the empty one is dropped and
  // two remain. An empty line between a and b would count and make three.
  if (lines.size() != wanted) return std::nullopt;
  return lines;
}

// Lines strips only a final CR, so an inner CR or a NUL can still reach the trusted comment; this
// check refuses them.
bool HasNoControlCharacters(std::string_view text) {
  return std::none_of(text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n' || c == '\0'; });
}

}  // namespace

std::optional<std::vector<std::uint8_t>> DecodeBase64(std::string_view text) {
  // Only whole four-symbol groups are accepted.
  if (text.size() % 4 != 0) return std::nullopt;
  std::size_t padding = 0;
  while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == '=') ++padding;
  std::vector<std::uint8_t> out;
  out.reserve(text.size() / 4 * 3);
  std::uint32_t bits = 0;
  int held = 0;
  for (std::size_t i = 0; i < text.size() - padding; ++i) {
    const int value = Base64Value(text[i]);
    if (value < 0) return std::nullopt;
    bits = (bits << 6) | static_cast<std::uint32_t>(value);
    held += 6;
    // Each symbol adds 6 bits; once 8 or more are held, the top byte among them is emitted. Four
    // symbols give three bytes, and three symbols before one '=' give two bytes with 2 spare bits.
    if (held >= 8) {
      held -= 8;
      out.push_back(static_cast<std::uint8_t>((bits >> held) & 0xFF));
    }
  }
  // The bits left over must be zero, as the encoder leaves them: one text per byte string.
  if (held >= 6 || (bits & ((1U << held) - 1U)) != 0) return std::nullopt;
  return out;
}

std::string EncodeBase64(std::span<const std::uint8_t> bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    // The last group may hold only 1 or 2 bytes.
    const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
    std::uint32_t group = static_cast<std::uint32_t>(bytes[i]) << 16;
    if (n > 1) group |= static_cast<std::uint32_t>(bytes[i + 1]) << 8;
    if (n > 2) group |= bytes[i + 2];
    for (std::size_t k = 0; k < 4; ++k) {
      // n bytes need n + 1 symbols, and the rest of the four are '=': one byte gives two symbols
      // and "==".
      out += k <= n ? kBase64Alphabet[(group >> (18 - 6 * k)) & 0x3F] : '=';
    }
  }
  return out;
}

std::optional<MinisignPublicKey> ParseMinisignPublicKey(std::string_view line) {
  // Blanks are trimmed only for this line; signature and secret key lines are decoded as they
  // stand. Only "Ed" keys are taken.
  const auto bytes = DecodeBase64(TrimBlanks(line));
  if (!bytes || bytes->size() != kPublicKeyBytes || !StartsWithBytes(*bytes, kLegacyAlgorithm))
    return std::nullopt;
  MinisignPublicKey key;
  key.key_id = Take<kKeyIdBytes>(*bytes, kAlgorithmBytes);
  key.key = Take<32>(*bytes, kAlgorithmBytes + kKeyIdBytes);
  return key;
}

std::optional<MinisignPublicKey> ParseMinisignPublicKeyFile(std::string_view text) {
  const auto lines = Lines(text, 2);
  // Exactly two lines are allowed, the first an untrusted comment whose text is not looked at.
  if (!lines || !(*lines)[0].starts_with(kUntrustedPrefix)) return std::nullopt;
  return ParseMinisignPublicKey((*lines)[1]);
}

std::optional<MinisignSignature> ParseMinisignSignature(std::string_view text) {
  // The size is checked before any splitting, which bounds the work done on a fetched file.
  if (text.size() > kMinisignSignatureFileMax) return std::nullopt;
  const auto lines = Lines(text, 4);
  if (!lines) return std::nullopt;
  const std::string_view untrusted = (*lines)[0];
  const std::string_view trusted = (*lines)[2];
  // Comment lengths are measured without their prefixes, so the limits apply to the comment text
  // itself.
  if (!untrusted.starts_with(kUntrustedPrefix) ||
      untrusted.size() - kUntrustedPrefix.size() > kMinisignUntrustedCommentMax ||
      !trusted.starts_with(kTrustedPrefix) ||
      trusted.size() - kTrustedPrefix.size() > kMinisignTrustedCommentMax || !HasNoControlCharacters(trusted))
    return std::nullopt;

  const auto signature = DecodeBase64((*lines)[1]);
  const auto global = DecodeBase64((*lines)[3]);
  if (!signature || signature->size() != kSignatureBytes || !global || global->size() != 64)
    return std::nullopt;
  MinisignSignature parsed;
  // "ED" marks a signature over the file's hash and "Ed" one over the file; any other algorithm
  // refuses the file.
  if (StartsWithBytes(*signature, kPrehashedAlgorithm)) {
    parsed.prehashed = true;
  } else if (!StartsWithBytes(*signature, kLegacyAlgorithm)) {
    return std::nullopt;
  }
  parsed.key_id = Take<kKeyIdBytes>(*signature, kAlgorithmBytes);
  parsed.signature = Take<64>(*signature, kAlgorithmBytes + kKeyIdBytes);
  // The trusted comment is kept as read, prefix removed; nothing in it is interpreted here.
  parsed.trusted_comment = std::string(trusted.substr(kTrustedPrefix.size()));
  parsed.global_signature = Take<64>(*global, 0);
  return parsed;
}

std::optional<MinisignSecretKey> ParseMinisignSecretKey(std::string_view text) {
  const auto lines = Lines(text, 2);
  if (!lines || !(*lines)[0].starts_with(kUntrustedPrefix)) return std::nullopt;
  const auto bytes = DecodeBase64((*lines)[1]);
  // "Ed", no key derivation (two zero bytes: the key is stored as it is), "B2".
  if (!bytes || bytes->size() != kSecretKeyBytes || !StartsWithBytes(*bytes, kLegacyAlgorithm) ||
      (*bytes)[2] != 0 || (*bytes)[3] != 0 ||
      !std::equal(kChecksumAlgorithm.begin(), kChecksumAlgorithm.end(), bytes->begin() + 4,
                  [](char c, std::uint8_t b) { return static_cast<std::uint8_t>(c) == b; }))
    return std::nullopt;
  MinisignSecretKey key;
  // The key id and key start after the 54-byte header; the 32-byte checksum after them is not
  // read.
  key.key_id = Take<kKeyIdBytes>(*bytes, kSecretKeyRecordAt);
  key.key = Take<64>(*bytes, kSecretKeyRecordAt + kKeyIdBytes);
  return key;
}

std::vector<std::uint8_t> MinisignGlobalMessage(const MinisignSignature& signature) {
  // Only the 64 signature bytes precede the comment, without the algorithm and key id.
  std::vector<std::uint8_t> message(signature.signature.begin(), signature.signature.end());
  message.insert(message.end(), signature.trusted_comment.begin(), signature.trusted_comment.end());
  return message;
}

std::string FormatMinisignSignature(const MinisignSignature& signature, std::string_view untrusted_comment) {
  std::vector<std::uint8_t> bytes;
  const std::string_view algorithm = signature.prehashed ? kPrehashedAlgorithm : kLegacyAlgorithm;
  bytes.insert(bytes.end(), algorithm.begin(), algorithm.end());
  bytes.insert(bytes.end(), signature.key_id.begin(), signature.key_id.end());
  bytes.insert(bytes.end(), signature.signature.begin(), signature.signature.end());
  // Each of the four lines ends with LF. The text parses back through ParseMinisignSignature as
  // long as the comments stay within its limits and hold no line break.
  return std::string(kUntrustedPrefix) + std::string(untrusted_comment) + "\n" + EncodeBase64(bytes) + "\n" +
         std::string(kTrustedPrefix) + signature.trusted_comment + "\n" +
         EncodeBase64(signature.global_signature) + "\n";
}

std::optional<std::uint64_t> TrustedCommentTimestamp(std::string_view trusted_comment) {
  std::size_t at = 0;
  while (true) {
    // A field counts only at the comment's start or right after a tab: "file:a", tab,
    // "timestamp:42" gives 42, while "xtimestamp:42" gives nothing.
    if (trusted_comment.substr(at).starts_with(kTimestampField)) break;
    at = trusted_comment.find('\t', at);
    if (at == std::string_view::npos) return std::nullopt;
    ++at;
  }
  std::string_view digits = trusted_comment.substr(at + kTimestampField.size());
  digits = digits.substr(0, digits.find('\t'));
  // The digit check refuses signs and blanks before from_chars runs; from_chars then refuses a
  // number too large for 64 bits.
  if (digits.empty() ||
      !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  std::uint64_t seconds = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), seconds);
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return seconds;
}

std::string DefaultTrustedComment(std::uint64_t timestamp, std::string_view file_name, bool prehashed) {
  // The fields come tab-separated in the order timestamp, file, hashed, so TrustedCommentTimestamp
  // finds the time at the very start.
  return std::string(kTimestampField) + std::to_string(timestamp) + "\tfile:" + std::string(file_name) +
         (prehashed ? "\thashed" : "");
}

bool IsNewerRelease(std::optional<std::uint64_t> signed_at, std::optional<std::uint64_t> last_installed,
                    std::uint64_t build_time) {
  // The release must be strictly later. One signed at 100 is not newer than a stored 100; with
  // nothing stored and a build time of 50, one signed at 60 is.
  return signed_at && *signed_at > last_installed.value_or(build_time);
}

}  // namespace ylcs
