// The update configuration the client service sends: an INI file with the published version key
// and the download address, which the program reads and then compares and follows.
#include <glib.h>

#include <cstdint>
#include <string>

#include "fuzz_input.h"
#include "platform/ini_file.h"
#include "rules/base/text_buffer.h"
#include "rules/net/http_url.h"
#include "rules/net/update_rules.h"

using namespace ylcs;

namespace {
std::string g_file;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  gchar* dir = fuzz::MakeScratchFolder("fuzz-update-XXXXXX");
  g_file = std::string(dir) + "/" + std::string(kUpdateConfigFileName);
  g_free(dir);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input input(data, size);
  const std::string_view digest = input.Text();
  const std::string_view config = input.Rest();
  if (!g_file_set_contents(g_file.c_str(), config.data(), static_cast<gssize>(config.size()), nullptr))
    return 0;

  const std::string key =
      ReadIniValue(g_file, kUpdateConfigSection, kUpdateKeyName, "", kVersionKeyBufferChars);
  const std::string address =
      ReadIniValue(g_file, kUpdateConfigSection, kUpdateAddressName, "", kUpdateAddressBufferChars);
  fuzz::Require(FitsInBuffer(key, kVersionKeyBufferChars) &&
                FitsInBuffer(address, kUpdateAddressBufferChars));

  const std::string own_key = VersionKeyFromDigest(digest, kProgramVersion);
  fuzz::Require(IsSameVersionKey(own_key, own_key));
  IsSameVersionKey(key, own_key);
  // Only a key of the version key's form can match a download.
  if (DoesDownloadMatchKey(key, digest)) fuzz::Require(key.size() == 32);
  DoesDownloadMatchKey(key, digest, "");
  VersionDigits(key);

  if (HasHttpScheme(address)) {
    if (const auto target = SplitHttpUrl(address)) RequestTarget(target->path);
  }
  IsUrlOnDomains(address, {"kelvo.example"});
  return 0;
}
