#include "program/game/cache_cleanup.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <thread>
#include <utility>

#include "platform/fd.h"
#include "platform/folders.h"
#include "platform/idle_call.h"
#include "platform/registry_store.h"
#include "platform/web_view.h"

namespace ylcs {

namespace {

struct DirCloser {
  void operator()(DIR* dir) const {
    if (dir) closedir(dir);
  }
};
using DirPtr = std::unique_ptr<DIR, DirCloser>;

TreeDeletion Removed(int error) { return {error == 0, error}; }

// Deletes what the open folder holds, taking its descriptor. Every step goes through the folder's
// descriptor and none follows a link, so a link planted anywhere below (also while the walk runs)
// is removed itself and what it names is never touched. Read-only files go like others: removing
// a file needs only the folder's permission. Gives the error of the last file that could not be
// deleted, else 0; a folder that could not go shows through its parent.
int DeleteContents(Fd folder) {
  DirPtr dir(fdopendir(folder.get()));
  if (!dir) return errno;
  folder.release();  // the folder's stream has it now
  const int at = dirfd(dir.get());
  int file_error = 0;
  while (const dirent* entry = readdir(dir.get())) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    struct stat info {};
    // An entry that is gone already (another cleanup took it) is as good as deleted.
    if (fstatat(at, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno != ENOENT) file_error = errno;
      continue;
    }
    if (S_ISDIR(info.st_mode)) {
      Fd child(openat(at, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
      if (child) DeleteContents(std::move(child));
      unlinkat(at, name.c_str(), AT_REMOVEDIR);
    } else if (unlinkat(at, name.c_str(), 0) != 0 && errno != ENOENT) {
      file_error = errno;
    }
  }
  return file_error;
}

// One cleanup under way: the worker that deletes, and what to tell when it is done. It belongs to
// its worker until the worker's report has reached the UI thread.
struct Cleanup {
  std::function<void(bool)> done;
  std::thread worker;
  bool cache_cleared = false;
  MainLoopQueue report;  // the worker's end, on its way to the UI thread
};

// On the UI thread once the worker has ended: join it and tell the caller.
void FinishCleanup(Cleanup* running) {
  std::unique_ptr<Cleanup> cleanup(running);
  cleanup->worker.join();
  if (cleanup->done) cleanup->done(cleanup->cache_cleared);
}

void StartDeletingFiles(std::unique_ptr<Cleanup> cleanup) {
  Cleanup* running = cleanup.release();
  running->worker = std::thread([running] {
    ClearFlashData();
    const std::string cache = WebView::CacheFolder();
    // A cache folder that cannot be found is a failed cleanup; no folder is made for it.
    struct stat info {};
    running->cache_cleared =
        lstat(cache.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && DeleteTree(cache).deleted;
    running->report.Post([running] { FinishCleanup(running); });
  });
}

}  // namespace

bool SetCacheLimit() {
  return RegistryKeyExists(Hive::CurrentUser, kCacheLimitKey) &&
         WriteRegistryDword(Hive::CurrentUser, kCacheLimitKey, kCacheLimitValue, kCacheLimitKilobytes);
}

TreeDeletion DeleteTree(const std::string& folder) {
  if (folder.empty()) return {false, ENOENT};
  std::string base = folder;
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  Fd root(open(base.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!root) {
    // A root that is a link is left alone, and so is what it names.
    struct stat info {};
    if (lstat(base.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) return {false, ELOOP};
    return Removed(rmdir(base.c_str()) == 0 ? 0 : errno);
  }
  const int file_error = DeleteContents(std::move(root));
  if (rmdir(base.c_str()) != 0 && file_error == 0) return Removed(errno);
  return Removed(file_error);
}

std::string FlashDataFolder() {
  const char* home = g_getenv("HOME");
  return std::string(home ? home : g_get_home_dir()) + "/.macromedia/Flash_Player/#SharedObjects";
}

TreeDeletion ClearFlashData() { return DeleteTree(FlashDataFolder()); }

void ClearBrowserData(std::function<void(bool)> done) {
  auto cleanup = std::make_unique<Cleanup>();
  cleanup->done = std::move(done);
  // What the engine could not clear, the folder delete takes.
  Cleanup* running = cleanup.release();
  WebView::ClearCaches([running] { StartDeletingFiles(std::unique_ptr<Cleanup>(running)); });
}

void DeleteCacheFiles(std::function<void(bool)> done) {
  auto cleanup = std::make_unique<Cleanup>();
  cleanup->done = std::move(done);
  StartDeletingFiles(std::move(cleanup));
}

}  // namespace ylcs
