/*
 * Replaces the program only with a download whose MD5 matches the published key, forcing it to
 * disk and making it executable before renaming it over the program, then syncing the folder. Each
 * SwapStep is reported to an optional observer; any failure up to and including the rename deletes
 * the download.
 */
#include "program/net/self_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "platform/fd.h"
#include "program/net/version_key.h"
#include "rules/app/program_files.h"
#include "rules/net/update_rules.h"

namespace ylcs {

namespace {

constexpr mode_t kProgramMode = 0755;

// Writes the file's data to the disk and gives it the program's permissions.
template <typename Step>
bool FlushAndMakeExecutable(const std::string& path, const Step& step) {
  Fd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  // The data must reach the disk before the rename, or a crash could leave the program's name on a
  // file whose bytes were never written.
  if (file.get() < 0 || ::fsync(file.get()) != 0) return false;
  step(SwapStep::Flushed);
  // fchmod works on a read-only descriptor; it needs ownership of the file, not write access.
  if (::fchmod(file.get(), kProgramMode) != 0) return false;
  step(SwapStep::Executable);
  return file.Close();
}

// Makes the rename itself durable: the folder's entry is written out.
void FlushFolder(const std::string& folder) {
  Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // A failure to open or sync the folder is ignored: the rename has already happened.
  if (dir.get() >= 0) ::fsync(dir.get());
}

}  // namespace

bool SwapInProgram(const std::string& downloaded, const std::string& program, std::string_view published_key,
                   const std::function<void(SwapStep)>& passed) {
  const auto step = [&passed](SwapStep reached) {
    if (passed) passed(reached);
  };
  const auto fail = [&downloaded] {
    std::remove(downloaded.c_str());
    return false;
  };
  const auto digest = FileMd5Hex(downloaded);
  // A download that cannot be read, so that it has no digest, counts as a mismatch.
  if (!digest || !DoesDownloadMatchKey(published_key, *digest)) return fail();
  step(SwapStep::Verified);
  if (!FlushAndMakeExecutable(downloaded, step)) return fail();
  if (std::rename(downloaded.c_str(), program.c_str()) != 0) return fail();
  FlushFolder(FolderOf(program));
  step(SwapStep::Renamed);
  return true;
}

}  // namespace ylcs
