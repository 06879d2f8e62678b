// Several processes of the program count at the same time in one settings file. Increments may
// be lost (each process reads, adds one and writes the file whole); the file itself may not:
// after every write it reads, and every other key keeps its value.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/folders.h"
#include "platform/ini_file.h"
#include "program/app/settings.h"
#include "temp_home.h"

namespace ylcs {
namespace {

constexpr int kWriters = 3;
constexpr int kIncrements = 1000;

struct Kept {
  const char* section;
  const char* key;
  const char* value;
};
// Keys the counting must leave alone: the other counters, hotkeys, a notice of several lines,
// and a section of its own.
const Kept kKept[] = {
    {"YlcsKelvo", "Kelvo", "17"},      {"YlcsKelvo", "Inst", "4"},
    {"YlcsKelvo", "ShortKey", "6,81"}, {"YlcsKelvo", "PopInfo", "第一行\n第二行"},
    {"Other", "Name", "云岭传说"},
};

// One writer: counts kIncrements times and checks the file after each write. Its exit status is
// the number of checks that failed (at most 255).
int CountAndCheck(const std::string& file) {
  int faults = 0;
  for (int i = 0; i < kIncrements; ++i) {
    IncrementCounter(Counter::Game);
    if (!IsIniFileUsable(file)) ++faults;
    const std::optional<std::string> game = FindIniValue(file, "YlcsKelvo", "Game");
    if (!game || game->empty() || game->find_first_not_of("0123456789") != std::string::npos) ++faults;
    for (const Kept& kept : kKept) {
      if (FindIniValue(file, kept.section, kept.key) != std::optional<std::string>(kept.value)) ++faults;
    }
  }
  return faults > 255 ? 255 : faults;
}

TEST(ConcurrentCounter, ThreeProcessesCountingAtOnceLeaveAReadableFileWithEveryOtherKey) {
  testing::TempHome home;
  const std::string file = DataFolderSettingsFile();
  std::filesystem::create_directories(InstallFolder());
  for (const Kept& kept : kKept) ASSERT_TRUE(WriteIniValue(file, kept.section, kept.key, kept.value));

  std::vector<pid_t> writers;
  for (int w = 0; w < kWriters; ++w) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) _exit(CountAndCheck(file));
    writers.push_back(pid);
  }
  for (pid_t pid : writers) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "checks that failed in writer " << pid;
  }

  const std::optional<std::string> game = FindIniValue(file, "YlcsKelvo", "Game");
  ASSERT_TRUE(game.has_value());
  const long counted = std::stol(*game);
  EXPECT_GE(counted, kIncrements);
  EXPECT_LE(counted, kWriters * kIncrements);
  std::cout << "increments kept: " << counted << " of " << kWriters * kIncrements << "\n";
  for (const Kept& kept : kKept)
    EXPECT_EQ(FindIniValue(file, kept.section, kept.key), kept.value) << kept.key;
  // Every writer's temporary file was renamed over the file or removed: nothing is left beside it.
  for (const auto& entry : std::filesystem::directory_iterator(InstallFolder())) {
    EXPECT_EQ(entry.path().filename(), "Statistic.ini") << "left behind";
  }
}

}  // namespace
}  // namespace ylcs
