#include "program/net/update.h"

#include <cstdio>
#include <utility>

#include "platform/folders.h"
#include "platform/http.h"
#include "platform/ini_file.h"
#include "platform/process.h"
#include "platform/server_config.h"
#include "program/app/settings.h"
#include "program/net/prgs_dlg.h"
#include "program/net/release_trust.h"
#include "program/net/self_replace.h"
#include "program/net/version_key.h"
#include "program/ui/message_box.h"
#include "rules/app/program_files.h"
#include "rules/net/update_rules.h"
#include "rules/ui/dialog_results.h"

namespace ylcs {

namespace {

constexpr std::size_t kConfigChunkBytes = 512;

// The configuration fetched and judged against this program's version key, with what it names.
std::pair<UpdateCheck, std::optional<UpdateConfig>> FetchAndJudge() {
  const auto config = FetchUpdateConfig();
  if (!config) return {JudgeUpdateCheck(std::nullopt, std::nullopt), std::nullopt};
  // The program file is read for its digest only when there is a key to compare it with.
  std::optional<std::string> local;
  if (IsVersionKeyForm(config->key)) local = VersionKey();
  return {JudgeUpdateCheck(config->key, local), config};
}

}  // namespace

std::optional<UpdateConfig> FetchUpdateConfig() {
  const std::string file = ProgramFolder() + std::string(kUpdateConfigFileName);
  FileFetch fetch;
  fetch.chunk_size = kConfigChunkBytes;
  // A partial file stays until the next fetch overwrites it; it is never read.
  if (!HttpGetFile(GetServerConfig().ServiceUrl(std::string(kUpdateConfigPath)), file, fetch))
    return std::nullopt;
  UpdateConfig config;
  config.key = ReadIniValue(file, kUpdateConfigSection, kUpdateKeyName, "", kVersionKeyBufferChars);
  config.address =
      ReadIniValue(file, kUpdateConfigSection, kUpdateAddressName, "", kUpdateAddressBufferChars);
  std::remove(file.c_str());
  return config;
}

UpdateCheck CheckUpdateOffer() { return FetchAndJudge().first; }

std::optional<UpdateConfig> CheckForUpdate(LaunchMode mode, bool forced) {
  if (!forced && (!MayCheckDaily(mode) || !IsUpdateCheckDueNow())) return std::nullopt;
  auto [outcome, config] = FetchAndJudge();
  if (outcome != UpdateCheck::Offered) return std::nullopt;
  return config;
}

bool ReplaceExecutable(const UpdateConfig& offered) {
  const std::string downloaded = ProgramFolder() + std::string(kNewProgramFileName);
  CPrgsDlg dialog;
  dialog.SetDownload(offered.address, downloaded);
  if (dialog.DoModal() != IDOK) {
    std::remove(downloaded.c_str());
    return false;
  }
  // Only a release signed with the pinned key, later than the one installed, goes in; the
  // published key is then still checked against the file, as before.
  const auto release_time = AcceptRelease(offered.address, downloaded);
  if (!release_time) {
    std::remove(downloaded.c_str());
    return false;
  }
  if (!SwapInProgram(downloaded, ProgramPath(), offered.key)) return false;
  RecordInstalledReleaseTime(*release_time);
  return true;
}

bool RunForcedUpdateCheck(std::uint32_t owner) {
  const UpdateCheck outcome = CheckUpdateOffer();
  if (outcome == UpdateCheck::Offered) return true;
  ShowMessageBox(owner, std::string(UpdateCheckMessage(outcome)), kMessageTitle, MB_OK);
  return false;
}

bool StartUpdatingProgram() { return StartDetached(UpdateArguments(ProgramPath())); }

}  // namespace ylcs
