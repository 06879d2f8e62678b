/*
 * Builds the release signing key once and shares it, fetches and checks a file's detached minisign
 * signature with it, and, for releases, weighs the signed time against the stored installed time
 * or this build's time. AcceptRelease chains the key, the fetch and the time rule; AcceptInstaller
 * stops after the signature.
 */
#include "program/net/release_trust.h"

#include <cstdio>

#include "platform/registry_store.h"
#include "program/net/release_key.h"
#include "rules/app/update_days.h"

namespace ylcs {

const std::optional<MinisignPublicKey>& ReleaseKeyPin::Key() {
  // exchange returns the earlier value, so only the first caller that finds no key prints, even
  // when two threads ask at once.
  if (!key_ && !told_.exchange(true)) {
    std::fputs(
        "ylcskelvo: this build pins no release signing key (YLCS_RELEASE_PUBLIC_KEY): every release and "
        "game client installer is refused\n",
        stderr);
  }
  return key_;
}

ReleaseKeyPin& PinnedReleaseKey() {
  // A function-local static: the configured value is parsed on the first call only, and that
  // initialisation is thread-safe under C++11.
  static ReleaseKeyPin pin(YLCS_RELEASE_PUBLIC_KEY);
  return pin;
}

std::uint64_t ProgramBuildTime() { return YLCS_BUILD_TIME; }

std::optional<std::uint64_t> ReadInstalledReleaseTime() {
  // The time sits as a binary value under the program's registry key and is decoded from there.
  return DecodeReleaseTime(ReadRegistryBinary(Hive::LocalMachine, kRegistryKeyPath, kUpdReleaseTimeValue));
}

bool RecordInstalledReleaseTime(std::uint64_t seconds) {
  return WriteRegistryBinary(Hive::LocalMachine, kRegistryKeyPath, kUpdReleaseTimeValue,
                             EncodeReleaseTime(seconds));
}

std::optional<VerifiedSignature> FetchVerifiedSignature(const std::string& address, const std::string& file,
                                                        const std::optional<MinisignPublicKey>& key,
                                                        TransferHandles* handles) {
  // With no key or no address, nothing is requested at all.
  if (!key || address.empty()) return std::nullopt;
  // The signature comes from the same host rule as the file, capped in size, and `handles` lets a
  // cancel stop it.
  const auto signature = HttpGetBytes(address + std::string(kMinisignSuffix), UrlCheck::PortalHostsOnly,
                                      kMinisignSignatureFileMax, handles);
  if (!signature) return std::nullopt;
  return VerifyFileSignature(file, *signature, *key);
}

std::optional<std::uint64_t> ReleaseTimeToInstall(const std::optional<VerifiedSignature>& signature,
                                                  std::optional<std::uint64_t> last_installed,
                                                  std::uint64_t build_time) {
  // No verified signature, or a time that IsNewerRelease does not accept, yields nothing.
  if (!signature || !IsNewerRelease(signature->timestamp, last_installed, build_time)) return std::nullopt;
  return signature->timestamp;
}

std::optional<std::uint64_t> AcceptRelease(const std::string& address, const std::string& file) {
  return ReleaseTimeToInstall(FetchVerifiedSignature(address, file, PinnedReleaseKey().Key()),
                              ReadInstalledReleaseTime(), ProgramBuildTime());
}

bool AcceptInstaller(const std::string& address, const std::string& file, TransferHandles* handles) {
  // An installer has no time rule: any signature that holds under the pinned key is enough.
  return FetchVerifiedSignature(address, file, PinnedReleaseKey().Key(), handles).has_value();
}

}  // namespace ylcs
