#pragma once
// Puts a downloaded program in place of the running one in one atomic step. The running process
// keeps its old file open, so the program's path can be renamed over at any time: at every
// moment it holds either the old program or the whole new one, also when the process is killed
// in the middle of the swap.

#include <functional>
#include <string>
#include <string_view>

namespace ylcs {

// The points the swap passes, in order (a test stops the process at each).
enum class SwapStep {
  Verified,    // the download is the published release
  Flushed,     // its bytes are on the disk
  Executable,  // it has the execute permission
  Renamed,     // it stands at the program's path
};

// Checks the downloaded file against the published key, flushes it to the disk, makes it
// executable and renames it over `program`. True when the program's path holds the new file.
// On any failure the download is deleted and `program` is left as it was.
bool SwapInProgram(const std::string& downloaded, const std::string& program, std::string_view published_key,
                   const std::function<void(SwapStep)>& passed = {});

}  // namespace ylcs
