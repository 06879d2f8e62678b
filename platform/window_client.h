#pragma once
// Who stands behind a window of the display, as the X server knows it. A window's properties
// and the messages about it are written by whoever sends them; the server's own record of the
// client that made the window is the one word a sender cannot forge.

#include <sys/types.h>

#include <cstdint>
#include <string>

namespace ylcs {

// The process of the X client that created the window, as the X Resource extension reports it;
// 0 when the window is gone, the server lacks the extension or cannot tell (a remote client).
pid_t WindowClientProcess(std::uint32_t window);

// Whether the process runs as this user and executes the file at `path` (the same file by
// device and inode, whatever path either was started by). False for a process that is gone.
bool ProcessRunsFile(pid_t pid, const std::string& path);

}  // namespace ylcs
