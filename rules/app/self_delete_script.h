#pragma once
// The script that removes the program file after an uninstall: the running process cannot take
// its own file away at the right moment, so a shell script in the temporary folder waits for the
// process to end and then until no process runs the program file any more (other main windows,
// tabs), deletes the program file, removes the program's folder too when the program was its
// only file (with the settings file the uninstall wrote there, and nothing that appeared
// otherwise), and deletes itself last.

#include <cstdint>
#include <string>
#include <string_view>

#include "rules/app/settings_values.h"

namespace ylcs {

// The prefix of the script's unique name in the temporary folder.
inline constexpr std::string_view kSelfDeletePrefix = "DelSelf";

struct SelfDeleteJob {
  std::string program;           // the program file
  std::string folder;            // its folder, without the trailing "/"
  bool remove_folder = false;    // the program was the folder's only file
  std::string script;            // the script's own path
  std::int64_t pid = 0;          // the uninstalling process, waited for first
  std::uint64_t start_time = 0;  // its start time (field 22 of /proc/<pid>/stat), so a later
                                 // process that gets the same number is not waited for
};

// A path as one word of a POSIX shell: in single quotes, a quote itself as '\''.
std::string ShellQuoted(std::string_view text);

// The script's text (POSIX sh, LF line ends).
std::string SelfDeleteScriptText(const SelfDeleteJob& job);

// The process's start time from the text of /proc/<pid>/stat (the name may hold blanks and
// parentheses); 0 when it cannot be read.
std::uint64_t StartTimeFromProcStat(std::string_view stat);

}  // namespace ylcs
