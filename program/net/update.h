#pragma once
// The update check and the replacement of the executable.
//
// The check compares the version key of the running program with the key the client service
// publishes in its update configuration; the configuration also names the address of the new
// program, which the check hands to the download that follows (the `/update` start fetches it
// only for that). The download runs under the progress dialog; the file is accepted only when
// its signature holds under the pinned release key, it was signed later than the release last
// installed, and its digest is the published release's; it then takes the program's place in one
// atomic step.

#include <cstdint>
#include <optional>
#include <string>

#include "rules/app/launch_mode.h"
#include "rules/net/update_rules.h"

namespace ylcs {

// What the update configuration published.
struct UpdateConfig {
  std::string key;      // the version key of the current release (may be empty)
  std::string address;  // where its program lies (may be empty)
};

// Fetches the update configuration from the client service (through the transient
// "ConfigYlcsKelvo.htm" beside the program, deleted after reading); nothing when it could not
// be fetched.
std::optional<UpdateConfig> FetchUpdateConfig();

// Fetches the update configuration whatever the role and day and judges it against this
// program's version key.
UpdateCheck CheckUpdateOffer();
// Fetches the update configuration; what it offers when another version is offered. The daily
// form (forced = false) asks nothing outside the roles (`mode`) and days it is due for.
std::optional<UpdateConfig> CheckForUpdate(LaunchMode mode, bool forced);
// Downloads the offered executable and swaps it in; true when the program file was replaced (the
// release's signed time is then stored beside the update date).
bool ReplaceExecutable(const UpdateConfig& offered);

// The update item of the system menu: a check whatever the day. True when another version is
// offered: the caller then starts the program with " /update" (StartUpdatingProgram) and closes.
// Otherwise the player is told that this is the latest version, or that the check failed, in a
// message box kept above `owner` (the X11 window it blocks, 0 for none).
bool RunForcedUpdateCheck(std::uint32_t owner = 0);
// Starts the program's own file with " /update"; true when the start was made.
bool StartUpdatingProgram();

}  // namespace ylcs
