#pragma once
// The browser cache limit, and the cleanup of the player's Flash data and browser cache.
//
// The cleanup keeps what identifies the player to the portal: WebKit's caches (disk and memory
// cache, offline application cache) are cleared through its own website-data manager, never its
// cookies, local storage or IndexedDB; then the cache folder's files are deleted on a worker.

#include <functional>
#include <string>

namespace ylcs {

// The registry key (current user) whose presence allows the cache limit, and the value written.
inline constexpr const char* kCacheLimitKey =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings\\5.0\\Cache\\Content";
inline constexpr const char* kCacheLimitValue = "CacheLimit";
inline constexpr unsigned kCacheLimitKilobytes = 0x100000;

// Writes the cache limit where its key exists; the key is never created, so on a machine without
// it nothing is written and the result is false.
bool SetCacheLimit();

// The result of a recursive delete: `deleted` only when every file directly in the folder went
// and the folder itself was removed; otherwise `error` holds the reason (an errno value): the
// last file that could not be deleted, else the folder's own removal.
struct TreeDeletion {
  bool deleted = false;
  int error = 0;
};

// Deletes the folder with everything in it, going on past every failure. Read-only files go like
// others; a symbolic link is removed, never followed. A failure deeper down shows only through
// the folder that could then not be removed.
TreeDeletion DeleteTree(const std::string& folder);

// The Linux Flash player's shared objects of the current user.
std::string FlashDataFolder();
// Deletes the Flash player's shared objects (DeleteTree's result: false for a missing folder).
TreeDeletion ClearFlashData();

// Starts a cleanup on the UI thread and returns at once: WebKit's caches are cleared by its
// data manager, then the Flash data and the cache folder are deleted on a worker. `done` (may be
// empty) runs on the UI thread afterwards with the result of the cache folder's delete (false
// when it could not be found). Several cleanups may run at once; each finds less to delete.
// Call it only where the engine runs already (a game frame's process): it loads the engine.
void ClearBrowserData(std::function<void(bool cache_cleared)> done = {});
// The same without the engine's data manager, for a process that runs no engine (nothing of the
// engine's is held in its memory): the Flash data and the cache folder are deleted on a worker.
void DeleteCacheFiles(std::function<void(bool cache_cleared)> done = {});

}  // namespace ylcs
