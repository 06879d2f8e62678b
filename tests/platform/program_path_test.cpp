// The program's own path, as an update meets it: the running file is renamed aside while the
// program runs, and the program must still name the path it was started from.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "platform/file_ops.h"
#include "process_driver.h"
#include "temp_home.h"

namespace ylcs {
namespace {

TEST(ProgramPath, IsThePathTheProgramStartedFromEvenAfterARename) {
  testing::TempHome home;
  const std::string folder = home.path() + "/install.d/";
  std::filesystem::create_directory(folder);
  const std::string program = folder + "probe.bin";
  ASSERT_TRUE(CopyFileReplacing(CRASH_PROBE, program, 0755));
  const std::string go = folder + "go";

  FILE* out = nullptr;
  const pid_t pid = testing::StartProcess({program, "path", go}, &out);
  ASSERT_GT(pid, 0);
  ASSERT_EQ(testing::ReadLine(out), "started");
  // What an update does to the running program: moved aside, a new file in its place.
  std::filesystem::rename(program, folder + "probe.old");
  testing::WriteWholeFile(go, "");

  EXPECT_EQ(testing::ReadLine(out), program);
  EXPECT_EQ(testing::ReadLine(out), folder);
  EXPECT_TRUE(testing::EndsWithin(pid, std::chrono::seconds(20)));
  std::fclose(out);
}

}  // namespace
}  // namespace ylcs
