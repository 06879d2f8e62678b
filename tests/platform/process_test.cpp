#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/process.h"
#include "temp_home.h"

namespace ylcs {
namespace {

using testing::ReadWholeFile;

// Waits, running the main loop, until `done` holds or five seconds pass.
template <typename Predicate>
bool SpinUntil(Predicate done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    g_main_context_iteration(nullptr, FALSE);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

TEST(Process, DetachedStartRunsAtLowestPriorityWithOnlyStandardDescriptors) {
  testing::TempHome home;
  const std::string out = home.path() + "/out";
  // An inheritable descriptor of ours must not reach the child. Far above the child's own (the
  // listing itself opens the lowest free one).
  const int leaked = fcntl(1, F_DUPFD, 100);
  ASSERT_GE(leaked, 100);
  const std::string script = "cut -d' ' -f19 /proc/self/stat > '" + out + ".tmp'; ls /proc/self/fd >> '" +
                             out + ".tmp'; mv '" + out + ".tmp' '" + out + "'";
  ASSERT_TRUE(StartDetached({"/bin/sh", "-c", script}));
  close(leaked);
  ASSERT_TRUE(SpinUntil([&] { return g_file_test(out.c_str(), G_FILE_TEST_EXISTS); }));
  const std::string text = ReadWholeFile(out);
  EXPECT_EQ(text.substr(0, text.find('\n')), "19");
  EXPECT_EQ(text.find("\n" + std::to_string(leaked) + "\n"), std::string::npos) << text;
  // The intermediate process was reaped and the grandchild is not ours: no child of ours remains.
  EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
}

// Started processes get the environment the program was given: a variable the program set for
// its own libraries is left out, one the user had set stays, whichever way the process starts.
TEST(Process, StartedProcessesGetTheUsersEnvironmentWithoutTheProgramsOwnVariables) {
  testing::TempHome home;
  g_setenv("YLCS_TEST_USERS_OWN", "users", TRUE);
  SetOwnEnvironmentVariable("YLCS_TEST_USERS_OWN", "program");  // the user's value wins
  SetOwnEnvironmentVariable("YLCS_TEST_PROGRAMS_OWN", "program");
  EXPECT_STREQ(g_getenv("YLCS_TEST_USERS_OWN"), "users");
  EXPECT_STREQ(g_getenv("YLCS_TEST_PROGRAMS_OWN"), "program");
  EXPECT_EQ(OwnEnvironmentVariables(), std::vector<std::string>{"YLCS_TEST_PROGRAMS_OWN"});

  const auto environment_seen = [&](const std::string& out, bool detached) {
    const std::string script = "env > '" + out + ".tmp'; mv '" + out + ".tmp' '" + out + "'";
    if (detached) {
      EXPECT_TRUE(StartDetached({"/bin/sh", "-c", script}));
    } else {
      EXPECT_TRUE(ChildProcess::Start({"/bin/sh", "-c", script}).has_value());
    }
    EXPECT_TRUE(SpinUntil([&] { return g_file_test(out.c_str(), G_FILE_TEST_EXISTS); }));
    return ReadWholeFile(out);
  };
  for (const bool detached : {true, false}) {
    const std::string seen =
        "\n" + environment_seen(home.path() + (detached ? "/detached" : "/kept"), detached);
    EXPECT_NE(seen.find("\nYLCS_TEST_USERS_OWN=users\n"), std::string::npos) << seen;
    EXPECT_EQ(seen.find("YLCS_TEST_PROGRAMS_OWN"), std::string::npos) << seen;
    EXPECT_NE(seen.find("\nHOME=" + home.path() + "\n"), std::string::npos) << seen;
  }
  g_unsetenv("YLCS_TEST_USERS_OWN");
}

TEST(Process, KeptChildIsTerminatedAndReaped) {
  auto child = ChildProcess::Start({"/bin/sleep", "30"});
  ASSERT_TRUE(child.has_value());
  EXPECT_TRUE(child->IsRunning());
  child->Terminate();
  ASSERT_TRUE(SpinUntil([&] { return !child->IsRunning(); }));
  EXPECT_EQ(kill(child->pid(), 0), -1);  // reaped: no zombie left under that pid
}

TEST(Process, MissingProgramIsNoCrash) {
  auto child = ChildProcess::Start({"/nonexistent/program"});
  ASSERT_TRUE(child.has_value());
  ASSERT_TRUE(SpinUntil([&] { return !child->IsRunning(); }));
  EXPECT_FALSE(StartDetached({}));
}

}  // namespace
}  // namespace ylcs
