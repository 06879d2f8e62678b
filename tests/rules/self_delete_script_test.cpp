// The self-deleting script run by the shell against real processes in a folder of the test.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include "process_table.h"
#include "rules/app/self_delete_script.h"

namespace ylcs {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::uint64_t StartTimeOf(pid_t pid) {
  return StartTimeFromProcStat(testing::ReadProcFile("/proc/" + std::to_string(pid) + "/stat"));
}

pid_t StartSleeper() {
  const pid_t pid = fork();
  if (pid == 0) {
    execl("/bin/sleep", "sleep", "60", static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

template <typename Predicate>
bool WaitUntil(Predicate done, std::chrono::milliseconds limit = 15s) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

class SelfDeleteScript : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/ylcs-delself-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
  }
  void TearDown() override {
    if (sleeper_ > 0) {
      kill(sleeper_, SIGKILL);
      waitpid(sleeper_, nullptr, 0);
    }
    if (shell_ > 0) waitpid(shell_, nullptr, 0);
    fs::remove_all(root_);
  }

  // A folder with the program file (and `others` further files), and the job for it.
  SelfDeleteJob MakeJob(const std::string& folder_name, int others) {
    const fs::path folder = fs::path(root_) / folder_name;
    fs::create_directories(folder);
    std::ofstream(folder / "ylcskelvo") << "program";
    for (int i = 0; i < others; ++i) std::ofstream(folder / ("other" + std::to_string(i))) << "x";
    sleeper_ = StartSleeper();
    return {(folder / "ylcskelvo").string(), folder.string(), others == 0,
            root_ + "/DelSelf1234.sh",       sleeper_,        StartTimeOf(sleeper_)};
  }

  void RunScript(const SelfDeleteJob& job) {
    std::ofstream(job.script) << SelfDeleteScriptText(job);
    shell_ = fork();
    if (shell_ == 0) {
      execl("/bin/sh", "sh", job.script.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  bool ScriptEnded() {
    if (shell_ > 0 && waitpid(shell_, nullptr, WNOHANG) == shell_) shell_ = -1;
    return shell_ < 0;
  }

  // Gathers into `seen` the `sleep` the script runs now, if it runs one: each is a round of one of
  // its waits, begun after it found a process it waits for.
  void GatherRoundsOfWait(std::set<pid_t>& seen) const {
    for (const testing::ProcessInfo& p : testing::LiveProcesses()) {
      if (p.parent == shell_ && p.name == "sleep") seen.insert(p.pid);
    }
  }
  // Waits until the script has begun `rounds` more rounds of waiting than `seen` holds.
  bool WaitForRoundsOfWait(std::set<pid_t>& seen, std::size_t rounds) {
    const std::size_t wanted = seen.size() + rounds;
    return WaitUntil([&] {
      GatherRoundsOfWait(seen);
      return seen.size() >= wanted;
    });
  }

  std::string root_;
  pid_t sleeper_ = -1;
  pid_t shell_ = -1;
};

TEST_F(SelfDeleteScript, WaitsForTheProcessThenDeletesProgramAndItself) {
  const SelfDeleteJob job = MakeJob("it's a folder", 1);
  RunScript(job);
  // The script found the process running and waits: the program is still there.
  std::set<pid_t> rounds;
  ASSERT_TRUE(WaitForRoundsOfWait(rounds, 1));
  EXPECT_TRUE(fs::exists(job.program)) << "deleted while the process runs";
  EXPECT_FALSE(ScriptEnded());

  kill(sleeper_, SIGKILL);
  waitpid(sleeper_, nullptr, 0);
  sleeper_ = -1;
  ASSERT_TRUE(WaitUntil([&] { return ScriptEnded(); }));
  EXPECT_FALSE(fs::exists(job.program));
  EXPECT_FALSE(fs::exists(job.script));
  // The folder held more than the program: it stays with its other file.
  EXPECT_TRUE(fs::exists(job.folder + "/other0"));
}

// A program alone in its folder takes the folder along, with the settings file the uninstall
// wrote there after the count; a file that appeared otherwise after the count is not the
// uninstall's to delete, and the folder stays for it.
TEST_F(SelfDeleteScript, ProgramAloneTakesItsFolderAlongButNothingThatCameLater) {
  const struct {
    const char* what;
    const char* later_file;  // besides the settings file, or null
  } cases[] = {
      {"only the settings file came", nullptr},
      {"the player saved a file there meanwhile", "screenshot.png"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const SelfDeleteJob job = MakeJob(std::string("alone ") + (c.later_file ? "later" : "plain"), 0);
    RunScript(job);
    // Written into the folder after the script was made.
    std::ofstream(job.folder + "/Statistic.ini") << "[YlcsKelvo]\n";
    if (c.later_file) std::ofstream(job.folder + "/" + c.later_file) << "kept";
    // Ended but not reaped: a zombie has ended too.
    kill(sleeper_, SIGKILL);
    ASSERT_TRUE(WaitUntil([&] { return ScriptEnded(); }));
    waitpid(sleeper_, nullptr, 0);
    sleeper_ = -1;
    EXPECT_FALSE(fs::exists(job.program));
    EXPECT_FALSE(fs::exists(job.folder + "/Statistic.ini"));
    EXPECT_EQ(fs::exists(job.folder), c.later_file != nullptr);
    if (c.later_file) {
      EXPECT_TRUE(fs::exists(job.folder + "/" + c.later_file));
    }
    EXPECT_FALSE(fs::exists(job.script));
  }
}

TEST_F(SelfDeleteScript, ANumberTakenByAnotherProcessIsNotWaitedFor) {
  SelfDeleteJob job = MakeJob("reused", 1);
  job.start_time += 1;  // the process that had this number started at another time
  RunScript(job);
  ASSERT_TRUE(WaitUntil([&] { return ScriptEnded(); }, 10s));
  EXPECT_FALSE(fs::exists(job.program));
}

// Another copy of the program still runs after the uninstalling process has ended (a second main
// window): the file stays until no process runs it, whatever path the process was started by.
TEST_F(SelfDeleteScript, WaitsWhileAnyProcessRunsTheProgramFile) {
  enum class Start { Itself, HardLink, SymbolicLink, Copy };
  const struct {
    const char* name;
    Start start;
    bool waits;
  } cases[] = {
      {"the program file itself", Start::Itself, true},
      {"a hard link in another folder", Start::HardLink, true},
      {"a symbolic link", Start::SymbolicLink, true},
      {"a copy of the file", Start::Copy, false},  // the same bytes, another file
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const SelfDeleteJob job = MakeJob("copy running " + std::to_string(n++), 1);
    // The program file is a real program here, so a process can run it.
    fs::copy_file("/bin/sleep", job.program, fs::copy_options::overwrite_existing);
    fs::permissions(job.program, fs::perms::owner_all);
    const fs::path other = fs::path(job.folder).parent_path() / ("started by " + std::to_string(n));
    switch (c.start) {
      case Start::Itself: break;
      case Start::HardLink: fs::create_hard_link(job.program, other); break;
      case Start::SymbolicLink: fs::create_symlink(job.program, other); break;
      case Start::Copy: fs::copy_file(job.program, other); break;
    }
    const std::string path = c.start == Start::Itself ? job.program : other.string();
    const pid_t runner = fork();
    if (runner == 0) {
      execl(path.c_str(), "ylcskelvo", "60", static_cast<char*>(nullptr));
      _exit(127);
    }
    ASSERT_GT(runner, 0);
    // Running the file (exec done) before the script looks.
    const std::string exe = "/proc/" + std::to_string(runner) + "/exe";
    ASSERT_TRUE(WaitUntil([&] {
      std::error_code ec;
      return fs::equivalent(exe, path, ec);
    }));
    RunScript(job);
    std::set<pid_t> rounds;
    GatherRoundsOfWait(rounds);
    // The uninstalling process ends first.
    kill(sleeper_, SIGKILL);
    waitpid(sleeper_, nullptr, 0);
    sleeper_ = -1;
    if (c.waits) {
      // The wait for the uninstalling process begins at most one more round after its end; a
      // second is the wait for the process that runs the file.
      ASSERT_TRUE(WaitForRoundsOfWait(rounds, 2));
      EXPECT_TRUE(fs::exists(job.program)) << "deleted while another process runs it";
      EXPECT_FALSE(ScriptEnded());
      kill(runner, SIGKILL);
      waitpid(runner, nullptr, 0);
      ASSERT_TRUE(WaitUntil([&] { return ScriptEnded(); }));
    } else {
      EXPECT_TRUE(WaitUntil([&] { return ScriptEnded(); }, 10s)) << "waited for a process of another file";
      kill(runner, SIGKILL);
      waitpid(runner, nullptr, 0);
    }
    EXPECT_FALSE(fs::exists(job.program));
    EXPECT_FALSE(fs::exists(job.script));
  }
}

TEST(ProcStat, StartTimeField) {
  EXPECT_EQ(StartTimeFromProcStat("77 (sleep) S 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 4242 99 0"),
            4242u);
  // A name with blanks and parentheses.
  EXPECT_EQ(StartTimeFromProcStat("77 (a) b (c) R 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 5151 99"),
            5151u);
  EXPECT_EQ(StartTimeFromProcStat("77 (short) S 1 2"), 0u);
  EXPECT_EQ(StartTimeFromProcStat(""), 0u);
  EXPECT_GT(StartTimeOf(getpid()), 0u);
}

}  // namespace
}  // namespace ylcs
