#pragma once
// The decisions of the self-update: the version key of a program file, whether another version is
// offered, whether a download is the release the server announced, and which roles check by
// themselves. The update configuration's names and buffer sizes live here too.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "rules/app/launch_mode.h"

namespace ylcs {

// The version of this program; its digits end every version key.
inline constexpr std::string_view kProgramVersion = "3.0.0.1";

// The update configuration on the client service, and the transient copy beside the program.
inline constexpr std::string_view kUpdateConfigPath = "/update/ConfigYlcsKelvo.htm";
inline constexpr std::string_view kUpdateConfigFileName = "ConfigYlcsKelvo.htm";
inline constexpr std::string_view kUpdateConfigSection = "VerKey";
inline constexpr std::string_view kUpdateKeyName = "YlcsKelvo";
inline constexpr std::string_view kUpdateAddressName = "UpdAddr";
// The two values are read through buffers of these sizes (UTF-16 characters, zero included).
inline constexpr std::size_t kVersionKeyBufferChars = 64;
inline constexpr std::size_t kUpdateAddressBufferChars = 512;

// The download target beside the program.
inline constexpr std::string_view kNewProgramFileName = "NewYlcsKelvo.exe";

// The digits of a version ("3.0.0.1" -> "3001").
std::string VersionDigits(std::string_view version);

// The version key of a file from its MD5 digest (32 lower-case hex digits): the digest cut to
// 32 - n digits, followed by the n digits of the version.
std::string VersionKeyFromDigest(std::string_view digest_hex, std::string_view version);

// Whether two version keys name the same release (letter case ignored).
bool IsSameVersionKey(std::string_view a, std::string_view b);

// Whether a downloaded file is the release the server published: the published key without the
// version digits must equal as many leading digits of the file's digest (letter case ignored).
// An empty key, or one not of the version key's form (32 characters), never matches.
bool DoesDownloadMatchKey(std::string_view published_key, std::string_view file_digest_hex,
                          std::string_view version = kProgramVersion);

// A published key that passes the download's digest check has the version key's form: 32
// hexadecimal digits (the version digits are decimal ones).
bool IsVersionKeyForm(std::string_view key);

// What a check found.
enum class UpdateCheck {
  Offered,  // another release is published
  Latest,   // the published release is this program
  Failed,   // nothing to go by: no configuration, a key not of the version key's form, or no key
            // of this program's own (its file unreadable)
};

// Judges the published key (nothing when the configuration could not be fetched) against this
// program's key (nothing when it could not be formed). A key of the wrong form offers nothing: its
// download could never be accepted, so it would be fetched and thrown away on every start.
UpdateCheck JudgeUpdateCheck(const std::optional<std::string>& published_key,
                             const std::optional<std::string>& local_key);

// What the menu's check tells the player; empty when an update is offered (the program updates).
inline constexpr std::string_view kLatestVersionMessage = "已经是最新版本，无需进行更新。";
inline constexpr std::string_view kUpdateCheckFailedMessage = "无法获取更新信息，请检查网络后重试。";
std::string_view UpdateCheckMessage(UpdateCheck outcome);

// Whether a start in this role may check for an update by itself (on the days it is due): the
// installing start, the partner channel, the uninstall and the game tabs never do.
bool MayCheckDaily(LaunchMode mode);

}  // namespace ylcs
