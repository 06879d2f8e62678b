#include "rules/app/self_delete_script.h"

#include <charconv>

namespace ylcs {

std::string ShellQuoted(std::string_view text) {
  std::string out = "'";
  for (const char c : text) {
    if (c == '\'') {
      out += "'\\''";
    } else {
      out += c;
    }
  }
  return out + "'";
}

std::string SelfDeleteScriptText(const SelfDeleteJob& job) {
  const std::string pid = std::to_string(job.pid);
  const std::string program = ShellQuoted(job.program);
  std::string text =
      "#!/bin/sh\n"
      "# Removes the program file of kelvo云岭传说dodaz once its process has ended.\n"
      "cd /\n"
      "set -f\n"
      // The process is gone when its entry is, when it is a zombie, or when its number now belongs
      // to a process started at another time.
      "while stat=$(cat /proc/" +
      pid +
      "/stat 2>/dev/null); do\n"
      "  rest=${stat##*) }\n"
      "  set -- $rest\n"
      "  [ \"$1\" = Z ] && break\n"
      "  [ \"${20}\" = " +
      std::to_string(job.start_time) +
      " ] || break\n"
      "  sleep 1\n"
      "done\n"
      // Then until no process at all runs the program file (another main window, a tab):
      // /proc/<pid>/exe names the file a process runs, compared by device and inode (-ef), so a
      // process started through another path or a link to the same file counts too.
      "set +f\n"
      "runs() {\n"
      "  for exe in /proc/[0-9]*/exe; do\n"
      "    [ \"$exe\" -ef \"$1\" ] && return 0\n"
      "  done\n"
      "  return 1\n"
      "}\n"
      // A file that cannot be deleted (a folder without write access) is given up after a while;
      // the wait for running processes has no limit.
      "n=0\n"
      "while { [ -e " +
      program + " ] || [ -L " + program +
      " ]; } && [ $n -lt 30 ]; do\n"
      "  if runs " +
      program +
      "; then sleep 1; continue; fi\n"
      "  rm -f " +
      program +
      " 2>/dev/null || sleep 1\n"
      "  n=$((n + 1))\n"
      "done\n";
  if (job.remove_folder) {
    const std::string folder = ShellQuoted(job.folder);
    // The program was the one file counted; the uninstall itself wrote the settings file since.
    // Whatever else appeared after the count is not ours to delete: the folder then stays.
    text += "rm -f " + ShellQuoted(job.folder + "/" + std::string(kSettingsFileName)) + "\n";
    text += "rmdir " + folder + " 2>/dev/null\n";
  }
  text += "rm -f " + ShellQuoted(job.script) + "\n";
  return text;
}

std::uint64_t StartTimeFromProcStat(std::string_view stat) {
  const std::size_t close = stat.rfind(')');
  if (close == std::string_view::npos) return 0;
  std::string_view rest = stat.substr(close + 1);
  // Fields after the name: state is field 3, the start time field 22.
  for (int field = 3; field < 22; ++field) {
    const std::size_t start = rest.find_first_not_of(' ');
    if (start == std::string_view::npos) return 0;
    const std::size_t end = rest.find(' ', start);
    if (end == std::string_view::npos) return 0;
    rest = rest.substr(end);
  }
  const std::size_t start = rest.find_first_not_of(' ');
  if (start == std::string_view::npos) return 0;
  std::uint64_t value = 0;
  const auto [ptr, ec] = std::from_chars(rest.data() + start, rest.data() + rest.size(), value);
  return ec == std::errc() ? value : 0;
}

}  // namespace ylcs
