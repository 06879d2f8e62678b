/*
 * Builds and compares version keys, which are hex digests whose tail is replaced by the version's
 * decimal digits, so one key names both a file and its version. JudgeUpdateCheck compares a
 * fetched key with the local one. DoesDownloadMatchKey checks a downloaded file's digest against
 * only the digest part of the published key. UpdateCheckMessage turns an outcome into what the
 * caller shows, and MayCheckDaily tells which launch roles check by themselves.
 */
#include "rules/net/update_rules.h"

#include <algorithm>

namespace ylcs {

namespace {

// Length of a version key and of the digest it is built from; DoesDownloadMatchKey rejects inputs
// of any other length.
constexpr std::size_t kDigestHexDigits = 32;

// Only ASCII letters are folded, so hex digits compare without case and without depending on the
// locale.
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

}  // namespace

std::string VersionDigits(std::string_view version) {
  std::string digits;
  for (const char c : version) {
    if (c >= '0' && c <= '9') digits += c;
  }
  return digits;
}

std::string VersionKeyFromDigest(std::string_view digest_hex, std::string_view version) {
  const std::string digits = VersionDigits(version);
  const std::size_t kept = digest_hex.size() - std::min(digits.size(), digest_hex.size());
  return std::string(digest_hex.substr(0, kept)) + digits;
}

bool IsSameVersionKey(std::string_view a, std::string_view b) { return EqualIgnoringCase(a, b); }

bool DoesDownloadMatchKey(std::string_view published_key, std::string_view file_digest_hex,
                          std::string_view version) {
  // The digit count decides how many trailing key characters are version rather than digest, and
  // so are left out of the comparison.
  const std::size_t digits = VersionDigits(version).size();
  // A version with 32 or more digits would leave no digest characters to compare, so it never
  // matches.
  if (published_key.size() != kDigestHexDigits || file_digest_hex.size() != kDigestHexDigits ||
      digits >= kDigestHexDigits)
    return false;
  const std::size_t compared = kDigestHexDigits - digits;
  return EqualIgnoringCase(published_key.substr(0, compared), file_digest_hex.substr(0, compared));
}

bool IsVersionKeyForm(std::string_view key) {
  return key.size() == kDigestHexDigits && std::all_of(key.begin(), key.end(), [](char c) {
           return (c >= '0' && c <= '9') || (LowerAscii(c) >= 'a' && LowerAscii(c) <= 'f');
         });
}

UpdateCheck JudgeUpdateCheck(const std::optional<std::string>& published_key,
                             const std::optional<std::string>& local_key) {
  if (!published_key || !IsVersionKeyForm(*published_key) || !local_key) return UpdateCheck::Failed;
  return IsSameVersionKey(*published_key, *local_key) ? UpdateCheck::Latest : UpdateCheck::Offered;
}

std::string_view UpdateCheckMessage(UpdateCheck outcome) {
  switch (outcome) {
    case UpdateCheck::Latest: return kLatestVersionMessage;
    case UpdateCheck::Failed: return kUpdateCheckFailedMessage;
    // Offered falls through to the empty view returned below.
    case UpdateCheck::Offered: break;
  }
  return {};
}

bool MayCheckDaily(LaunchMode mode) {
  switch (mode) {
    case LaunchMode::Install:
    case LaunchMode::ChannelShortcut:
    case LaunchMode::Uninstall:
    case LaunchMode::NewTab:
    case LaunchMode::BossKey:
    case LaunchMode::SoundKey: return false;
    // Every role not listed above checks by itself.
    default: return true;
  }
}

}  // namespace ylcs
