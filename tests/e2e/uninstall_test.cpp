// The uninstall as the player meets it, on the test display in a temporary HOME: the question
// answered with the pointer, then the final message; what is left afterwards.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "desktop_driver.h"
#include "platform/file_ops.h"
#include "platform/ini_file.h"
#include "platform/registry_store.h"
#include "process_driver.h"
#include "rules/app/update_days.h"
#include "stand_in_service.h"
#include "temp_home.h"

namespace ylcs {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace ylcs::testing;

constexpr const char* kTitle = "kelvo - 云岭传说";

// Every file under a folder with its bytes.
std::map<std::string, std::string> Snapshot(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(folder)) {
    files[e.path().string()] = e.is_regular_file() ? ReadWholeFile(e.path().string()) : "<folder>";
  }
  return files;
}

class Uninstall : public ::testing::Test {
 protected:
  void SetUp() override {
    gdk_set_allowed_backends("x11");
    if (!gtk_init_check(nullptr, nullptr)) GTEST_SKIP() << "no display";
    data_ = home_.path() + "/.local/share";
    folder_ = data_ + "/Kelvo/ViviVador";
    installed_ = folder_ + "/ylcskelvo";
    temp_ = home_.path() + "/tmp";
    fs::create_directories(temp_);
    g_setenv("TMPDIR", temp_.c_str(), TRUE);
    log_ = home_.path() + "/requests.log";
    service_ = std::make_unique<StandInService>(std::vector<std::string>{"--requests-log", log_});
    ASSERT_NE(service_->port(), 0);
    g_setenv("YLCS_SERVICE_HOST", service_->host().c_str(), TRUE);
  }
  void TearDown() override {
    KillProcess(program_);
    XDo({"mousemove", "5", "1070"});
  }

  // An installation as the installer leaves it (its shortcuts written by the program itself,
  // started without a display), with a settings file that has counted four uninstalls.
  void InstallWithoutDisplay() {
    const std::string downloaded = home_.path() + "/ylcskelvo";
    ASSERT_TRUE(CopyFileReplacing(YLCSKELVO, downloaded, 0755));
    const std::string display = g_getenv("DISPLAY");
    g_unsetenv("DISPLAY");
    const pid_t pid = StartProcess({downloaded});
    const bool ended = EndsWithin(pid, 20s);
    ASSERT_TRUE(WaitFor([&] { return FindIniValue(Settings(), "YlcsKelvo", "Game") == "1"; }, 20s));
    g_setenv("DISPLAY", display.c_str(), TRUE);
    ASSERT_TRUE(ended);
    fs::remove(downloaded);
    ASSERT_TRUE(WriteIniValue(Settings(), "YlcsKelvo", "UnInst", "4"));
    ASSERT_TRUE(fs::exists(DesktopEntry()));
  }

  std::string Settings() const { return folder_ + "/Statistic.ini"; }
  std::string DesktopEntry() const { return home_.path() + "/Desktop/kelvo云岭传说dodaz.desktop"; }
  std::string MenuFolder() const { return data_ + "/applications/Kelvo登录器"; }

  // The visible message box of the program under test.
  unsigned long MessageBox() {
    unsigned long box = 0;
    WaitFor(
        [&] {
          const std::string found =
              RunForOutput({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(program_), "--name",
                            std::string("^") + kTitle + "$"});
          box = found.empty() ? 0 : std::stoul(found);
          return box != 0;
        },
        20s);
    return box;
  }
  // Clicks "是" (left of the two buttons), "否" (right) or the single button, until the box is gone.
  void Answer(int button) {
    const unsigned long box = MessageBox();
    ASSERT_NE(box, 0u) << "no message box";
    const Geometry g = GeometryOf(box);
    const int dx = button == 0 ? -30 : button == 1 ? 30 : 0;
    ASSERT_TRUE(ClickUntilGone(box, g.x + g.width / 2 + dx, g.y + g.height - 40));
  }
  void StartUninstall(const std::string& program) { program_ = StartProcess({program, "/uninst"}); }
  bool ProgramEnded() {
    const bool ended = EndsWithin(program_, 30s);
    program_ = -1;
    return ended;
  }
  // Whether a removal script is in the temporary folder now: written before the program ends, it
  // removes itself last.
  bool AnyScript() const {
    for (const auto& e : fs::directory_iterator(temp_)) {
      if (e.path().filename().string().starts_with("DelSelf")) return true;
    }
    return false;
  }
  bool NoScriptLeft() {
    return WaitFor([&] { return !AnyScript(); }, 20s);
  }
  std::size_t UninstallReports() {
    const std::string log = ReadWholeFile(log_);
    std::size_t n = 0;
    for (std::size_t at = 0; (at = log.find("\"path\":\"/uninstall.htm\"", at)) != std::string::npos; ++at)
      ++n;
    return n;
  }

  TempHome home_;
  std::string data_, folder_, installed_, temp_, log_;
  std::unique_ptr<StandInService> service_;
  pid_t program_ = -1;
};

TEST_F(Uninstall, YesRemovesShortcutsKeyAndProgramAndReports) {
  InstallWithoutDisplay();
  ASSERT_TRUE(ReadRegistryBinary(Hive::LocalMachine, kRegistryKeyPath, kDisableDaysValue));
  StartUninstall(installed_);
  Answer(0);
  // The final message shows while the program file is still there (the process runs).
  ASSERT_NE(MessageBox(), 0u);
  SaveScreenshot("uninstall_final_message");
  EXPECT_TRUE(fs::exists(installed_));
  Answer(2);
  ASSERT_TRUE(ProgramEnded());

  EXPECT_FALSE(fs::exists(DesktopEntry()));
  EXPECT_FALSE(fs::exists(MenuFolder())) << "an empty menu folder goes";
  EXPECT_FALSE(fs::exists(home_.path() + "/.config/menus/applications-merged/kelvo-ylcskelvo.menu"));
  EXPECT_FALSE(fs::exists(data_ + "/desktop-directories/kelvo-ylcskelvo.directory"));
  EXPECT_FALSE(fs::exists(data_ + "/applications/com.kelvo.ylcskelvo.desktop"));
  EXPECT_FALSE(fs::exists(data_ + "/icons/hicolor/48x48/apps/kelvo-ylcskelvo.png"));
  EXPECT_FALSE(ReadRegistryBinary(Hive::LocalMachine, kRegistryKeyPath, kDisableDaysValue));
  EXPECT_EQ(FindIniValue(Settings(), "YlcsKelvo", "UnInst"), "5");
  EXPECT_EQ(UninstallReports(), 1u) << ReadWholeFile(log_);
  EXPECT_NE(ReadWholeFile(log_).find("\"target\":\"/uninstall.htm?tag=ylcskelvo&ver=3.0.0.1&count=5\""),
            std::string::npos);
  // After the process: the program file goes, the folder with the settings file stays, the script
  // deletes itself.
  EXPECT_TRUE(WaitFor([&] { return !fs::exists(installed_); }, 20s));
  EXPECT_TRUE(NoScriptLeft());
  EXPECT_TRUE(fs::exists(Settings()));
}

TEST_F(Uninstall, MenuFolderWithFurtherFilesStays) {
  InstallWithoutDisplay();
  WriteWholeFile(MenuFolder() + "/readme.txt", "the player's own");
  StartUninstall(installed_);
  Answer(0);
  Answer(2);
  ASSERT_TRUE(ProgramEnded());
  EXPECT_TRUE(fs::exists(MenuFolder() + "/readme.txt"));
  EXPECT_FALSE(fs::exists(MenuFolder() + "/kelvo云岭传说dodaz.desktop"));
  EXPECT_FALSE(fs::exists(MenuFolder() + "/卸载 kelvo云岭传说dodaz.desktop"));
}

TEST_F(Uninstall, ProgramAloneInItsFolderTakesTheFolderAlong) {
  const std::string alone = home_.path() + "/alone";
  fs::create_directories(alone);
  ASSERT_TRUE(CopyFileReplacing(YLCSKELVO, alone + "/ylcskelvo", 0755));
  StartUninstall(alone + "/ylcskelvo");
  Answer(0);
  Answer(2);
  ASSERT_TRUE(ProgramEnded());
  EXPECT_TRUE(WaitFor([&] { return !fs::exists(alone); }, 20s));
  EXPECT_TRUE(NoScriptLeft());
}

TEST_F(Uninstall, NoChangesNothing) {
  InstallWithoutDisplay();
  const auto before = Snapshot(home_.path());
  StartUninstall(installed_);
  Answer(1);
  ASSERT_TRUE(ProgramEnded());
  // A script is written before the program ends and acts only after: with none there now, and the
  // files as they were, nothing will change them.
  EXPECT_FALSE(AnyScript());
  auto after = Snapshot(home_.path());
  after.erase(log_);  // the stand-in service's own record
  auto expected = before;
  expected.erase(log_);
  EXPECT_EQ(after, expected);
  EXPECT_EQ(UninstallReports(), 0u);
}

}  // namespace
}  // namespace ylcs
