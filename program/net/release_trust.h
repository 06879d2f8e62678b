#pragma once
// Whether a downloaded release of this program, or a game client installer, is ours: its minisign
// signature, fetched from the file's own address with ".minisig" appended (portal hosts only, as
// the file itself), must hold under the one key this build pins. A release must also have been
// signed later than the release last installed, so an old release, served again, never comes back.
// Anything else is a failed download: nothing of it is run or put in place.

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/http.h"
#include "platform/signature_check.h"
#include "rules/net/minisign.h"

namespace ylcs {

// The release signing key of a build. Without one (or with a value that is no key) every release
// and installer is refused, and the first refusal says why on the error output, once.
class ReleaseKeyPin {
 public:
  explicit ReleaseKeyPin(std::string_view configured) : key_(ParseMinisignPublicKey(configured)) {}
  const std::optional<MinisignPublicKey>& Key();

 private:
  std::optional<MinisignPublicKey> key_;
  std::atomic<bool> told_{false};
};

// The key this build pins (the build's YLCS_RELEASE_PUBLIC_KEY).
ReleaseKeyPin& PinnedReleaseKey();

// This program's build time (seconds since 1970): no release signed earlier replaces it.
std::uint64_t ProgramBuildTime();
// The signed time of the release last installed, stored beside the update date; nothing when none
// was stored.
std::optional<std::uint64_t> ReadInstalledReleaseTime();
bool RecordInstalledReleaseTime(std::uint64_t seconds);

// Fetches the signature of the file at `address` and checks the downloaded `file` with it; the
// verified signature, or nothing (no key, no signature, or one that does not hold).
std::optional<VerifiedSignature> FetchVerifiedSignature(const std::string& address, const std::string& file,
                                                        const std::optional<MinisignPublicKey>& key,
                                                        TransferHandles* handles = nullptr);

// A downloaded release whose signature (already verified) may replace this program: it carries a
// time later than that of the release last installed, or of this build when none was stored. The
// release's time, or nothing.
std::optional<std::uint64_t> ReleaseTimeToInstall(const std::optional<VerifiedSignature>& signature,
                                                  std::optional<std::uint64_t> last_installed,
                                                  std::uint64_t build_time);

// The whole check of a downloaded release with the pinned key and the stored time.
std::optional<std::uint64_t> AcceptRelease(const std::string& address, const std::string& file);
// The whole check of a downloaded installer with the pinned key: a good signature is enough.
bool AcceptInstaller(const std::string& address, const std::string& file, TransferHandles* handles);

}  // namespace ylcs
