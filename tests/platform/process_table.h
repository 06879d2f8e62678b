#pragma once
// The processes of the machine as /proc shows them, for tests that look for what a program
// started: by parent, by name, or by this test's HOME (window ids and names repeat across the
// tests that run side by side; a home is the test's own). Plain C++, no toolkit.

#include <dirent.h>
#include <sys/types.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace ylcs::testing {

struct ProcessInfo {
  pid_t pid = 0;
  pid_t parent = 0;
  std::string name;     // as in /proc/<pid>/stat, the program's file name cut to 15 bytes
  std::string cmdline;  // its arguments joined by blanks
};

inline std::string ReadProcFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Live processes (zombies left out). /proc is read with readdir: its entries come and go while
// it is read, and a process gone meanwhile is left out.
inline std::vector<ProcessInfo> LiveProcesses() {
  std::vector<ProcessInfo> found;
  DIR* proc = opendir("/proc");
  if (proc == nullptr) return found;
  while (const dirent* entry = readdir(proc)) {
    const std::string pid = entry->d_name;
    if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos) continue;
    // "pid (name) state ppid ...": the name may hold blanks and parentheses; the last one closes it.
    const std::string stat = ReadProcFile("/proc/" + pid + "/stat");
    const std::size_t open = stat.find('(');
    const std::size_t close = stat.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open) continue;
    std::istringstream rest(stat.substr(close + 1));
    char state = 0;
    ProcessInfo info;
    if (!(rest >> state >> info.parent) || state == 'Z') continue;
    info.pid = std::stoi(pid);
    info.name = stat.substr(open + 1, close - open - 1);
    info.cmdline = ReadProcFile("/proc/" + pid + "/cmdline");
    std::replace(info.cmdline.begin(), info.cmdline.end(), '\0', ' ');
    found.push_back(std::move(info));
  }
  closedir(proc);
  return found;
}

// Whether the process was started with this test's HOME in its environment.
inline bool StartedWithThisHome(pid_t pid) {
  const char* home = std::getenv("HOME");
  if (home == nullptr) return false;
  const std::string environment = '\0' + ReadProcFile("/proc/" + std::to_string(pid) + "/environ");
  return environment.find('\0' + std::string("HOME=") + home + '\0') != std::string::npos;
}

// Live processes started under this test's HOME.
inline std::vector<ProcessInfo> ProcessesOfThisHome() {
  std::vector<ProcessInfo> found = LiveProcesses();
  std::erase_if(found, [](const ProcessInfo& p) { return !StartedWithThisHome(p.pid); });
  return found;
}

}  // namespace ylcs::testing
