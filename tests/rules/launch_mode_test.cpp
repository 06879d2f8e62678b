/*
 * Checks how ClassifyCommandLine turns the arguments, the program's own path and the install
 * folder into a launch mode. For the new-tab and game-hall switches it also yields an owner window
 * and a tab count. It also checks how IsInsideFolder decides whether a path lies within a folder.
 * Without a recognized switch in first position, the program's location chooses between installing
 * and running installed.
 */
#include <gtest/gtest.h>

#include "rules/app/launch_mode.h"

namespace ylcs {
namespace {

constexpr const char* kInstallFolder = "/home/p/.local/share/Kelvo/ViviVador";
constexpr const char* kInstalledProgram = "/home/p/.local/share/Kelvo/ViviVador/ylcskelvo";
constexpr const char* kDownloadedProgram = "/home/p/Downloads/ylcskelvo";

struct Case {
  std::vector<std::string> args;
  const char* program;
  LaunchMode mode;
  // Owner and tab count default to 0, which every mode other than the tab switches is expected to
  // report.
  std::uint32_t owner = 0;
  std::int32_t tabs = 0;
};

TEST(LaunchMode, ClassifiesCommandLines) {
  // Switches match without regard to case. The game-hall case given "/3" still expects 0 tabs, so
  // only the new-tab switch reads a tab count. A 14-digit owner number saturates at 2147483647
  // instead of wrapping.
  const Case cases[] = {
      {{"p"}, kDownloadedProgram, LaunchMode::Install},
      {{"p"}, kInstalledProgram, LaunchMode::Installed},
      {{"p", "/MiraD"}, kDownloadedProgram, LaunchMode::ChannelShortcut},
      {{"p", "/ylcskelvod"}, kInstalledProgram, LaunchMode::Shortcut},
      {{"p", "/uninst"}, kInstalledProgram, LaunchMode::Uninstall},
      {{"p", "/UNINST"}, kInstalledProgram, LaunchMode::Uninstall},
      {{"p", "/Uninst"}, kInstalledProgram, LaunchMode::Uninstall},
      // Compared whole: a longer word is no switch and the location decides.
      {{"p", "/uninstall"}, kInstalledProgram, LaunchMode::Installed},
      {{"p", "/uninstall"}, kDownloadedProgram, LaunchMode::Install},
      {{"p", "/update"}, kInstalledProgram, LaunchMode::Update},
      // A switch in second position is ignored.
      {{"p", "x", "/uninst"}, kInstalledProgram, LaunchMode::Installed},
      {{"p", "/newgm", "/4194305", "/2"}, kInstalledProgram, LaunchMode::NewTab, 4194305, 2},
      {{"p", "/NEWGM", "/12"}, kInstalledProgram, LaunchMode::NewTab, 12, 0},
      {{"p", "/newgm"}, kInstalledProgram, LaunchMode::NewTab, 0, 0},
      {{"p", "/gmhall", "/77", "/3"}, kInstalledProgram, LaunchMode::GameHall, 77, 0},
      {{"p", "/gmhall", "/0"}, kInstalledProgram, LaunchMode::GameHall, 0, 0},
      // 15 characters fill the owner buffer and 7 the tab buffer; one more reads as 0.
      {{"p", "/newgm", "/12345678901234", "/123456"},
       kInstalledProgram,
       LaunchMode::NewTab,
       static_cast<std::uint32_t>(2147483647),
       123456},
      {{"p", "/newgm", "/123456789012345", "/12345678"}, kInstalledProgram, LaunchMode::NewTab, 0, 0},
      // Read like _wtoi: leading digits only.
      {{"p", "/newgm", "/42abc", "/x"}, kInstalledProgram, LaunchMode::NewTab, 42, 0},
      // The key commands, wherever the program lies: such a start never installs.
      {{"p", "/bosskey"}, kDownloadedProgram, LaunchMode::BossKey},
      {{"p", "/BossKey", "/9"}, kInstalledProgram, LaunchMode::BossKey},
      {{"p", "/soundkey"}, kDownloadedProgram, LaunchMode::SoundKey},
      {{"p", "/SOUNDKEY"}, kInstalledProgram, LaunchMode::SoundKey},
      {{"p", "/bosskeys"}, kDownloadedProgram, LaunchMode::Install},
  };
  for (const auto& c : cases) {
    const Classification result = ClassifyCommandLine(c.args, c.program, kInstallFolder);
    // Each case is tagged with its arguments joined by blanks, so a failing expectation names the
    // command line it came from.
    std::string line;
    for (const auto& a : c.args) line += a + " ";
    EXPECT_EQ(result.mode, c.mode) << line;
    EXPECT_EQ(result.owner_window, c.owner) << line;
    EXPECT_EQ(result.tabs_at_start, c.tabs) << line;
  }
}

// Only paths strictly below the folder count, at any depth, and a trailing slash on the folder is
// accepted. The folder itself is outside. So is a sibling sharing its name as a prefix, a path
// that merely contains it further down, and any path checked against an empty folder.
TEST(LaunchMode, InsideFolderComparesWholeCanonicalPaths) {
  EXPECT_TRUE(IsInsideFolder("/a/Kelvo/ViviVador/ylcskelvo", "/a/Kelvo/ViviVador"));
  EXPECT_TRUE(IsInsideFolder("/a/Kelvo/ViviVador/ylcskelvo", "/a/Kelvo/ViviVador/"));
  EXPECT_TRUE(IsInsideFolder("/a/Kelvo/ViviVador/sub/ylcskelvo", "/a/Kelvo/ViviVador"));
  // Linux paths are case-sensitive, and a sibling with a longer name is not inside.
  EXPECT_FALSE(IsInsideFolder("/a/kelvo/vivivador/ylcskelvo", "/a/Kelvo/ViviVador"));
  EXPECT_FALSE(IsInsideFolder("/a/Kelvo/ViviVador2/ylcskelvo", "/a/Kelvo/ViviVador"));
  EXPECT_FALSE(IsInsideFolder("/a/Kelvo/ViviVador", "/a/Kelvo/ViviVador"));
  EXPECT_FALSE(IsInsideFolder("/x/a/Kelvo/ViviVador/ylcskelvo", "/a/Kelvo/ViviVador"));
  EXPECT_FALSE(IsInsideFolder("/a/ylcskelvo", ""));
}

}  // namespace
}  // namespace ylcs
