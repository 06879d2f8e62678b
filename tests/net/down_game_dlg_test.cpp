// The game client download dialog against the stand-in client service, on a desktop of its own:
// the installer, signed with the pinned key, is fetched into a folder of its own, started and
// leaves its mark; an installer without a good signature is never run; a missing configuration, an
// installer address outside the allow-list and a cancel mid-transfer each end as the player sees
// them.

#include "program/net/down_game_dlg.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>

#include "desktop_driver.h"
#include "minisign_tool.h"
#include "platform/folders.h"
#include "program/ui/toolkit.h"
#include "raw_http_server.h"
#include "stand_in_service.h"
#include "temp_home.h"

namespace ylcs {
namespace {

using testing::RawHttpServer;
using testing::StandInService;
using testing::TempHome;
using testing::WaitFor;
using namespace std::chrono_literals;

// The secret key of the key the build pins (tools/build.sh makes both).
constexpr const char* kSigningKey = YLCS_TEST_SIGNING_KEY;

constexpr std::size_t kSlowInstallerSize = 1000000;
constexpr std::size_t kSlowInstallerSent = 20000;  // 2 percent, then the peer stalls

std::atomic<bool> g_slow_peer_saw_close{false};

// An installer that arrives in part and then stalls until the client hangs up.
void AnswerSlowly(int fd, const std::string&) {
  testing::SendAll(fd, "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(kSlowInstallerSize) +
                           "\r\nConnection: close\r\n\r\n" + std::string(kSlowInstallerSent, '#'));
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  char byte = 0;
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 100) > 0 && ::recv(fd, &byte, 1, 0) <= 0) {
      g_slow_peer_saw_close = true;
      return;
    }
  }
}

// One home, one service and one stalling peer for the whole program (the server configuration is
// read once per process).
struct World {
  TempHome home;
  RawHttpServer slow_peer{AnswerSlowly};
  std::unique_ptr<StandInService> service;
  std::string tmp;
  std::string install;

  World() {
    const std::string content = home.path() + "/content";
    std::filesystem::create_directories(content + "/update");
    testing::WriteWholeFile(content + "/update/ConfigOutside.htm",
                            "[VerKey]\r\nUpdAddr=http://downloads.example.invalid/Outside.exe\r\n");
    testing::WriteWholeFile(content + "/update/ConfigSlow.htm",
                            "[VerKey]\r\nUpdAddr=" + slow_peer.Url("/download/Slow.exe") + "\r\n");
    testing::WriteWholeFile(content + "/update/ConfigNoAddress.htm", "[VerKey]\r\nOther=1\r\n");
    testing::WriteWholeFile(content + "/update/ConfigKept.htm",
                            "[VerKey]\r\nUpdAddr=http://{{host}}/download/Fengyun.exe\r\n");
    // Installers that leave a mark when they run, served without a good signature: none at all,
    // one of another key, one of other bytes.
    std::filesystem::create_directories(content + "/download");
    const testing::MinisignKeys pinned{"", kSigningKey};
    const testing::MinisignKeys other = testing::MakeMinisignKeys(home.path(), "other");
    for (const char* code : {"Unsigned", "OtherKey", "Tampered"}) {
      const std::string installer = content + "/download/" + code + ".exe";
      testing::WriteWholeFile(
          content + "/update/Config" + std::string(code) + ".htm",
          "[VerKey]\r\nUpdAddr=http://{{host}}/download/" + std::string(code) + ".exe\r\n");
      testing::WriteWholeFile(installer, "#!/bin/sh\n: >\"$HOME/" + std::string(code) + ".ran\"\n");
      if (std::string(code) == "OtherKey") {
        testing::SignWithMinisign(other, installer, testing::SignatureKind::Prehashed);
      } else if (std::string(code) == "Tampered") {
        testing::SignWithMinisign(pinned, installer, testing::SignatureKind::Prehashed);
        testing::WriteWholeFile(installer, "#!/bin/sh\n: >\"$HOME/Tampered.ran\"\n# changed\n");
      }
    }
    service = std::make_unique<StandInService>(std::vector<std::string>{
        "--content", content, "--signing-key", kSigningKey, "--missing", "/download/Unsigned.exe.minisig"});
    g_setenv("YLCS_SERVICE_HOST", service->host().c_str(), TRUE);
    tmp = home.path() + "/tmp";
    std::filesystem::create_directories(tmp);
    g_setenv("TMPDIR", tmp.c_str(), TRUE);
    install = home.path() + "/.local/share/Kelvo/ViviVador";
  }
};

World* g_world = nullptr;

bool Exists(const std::string& path) { return std::filesystem::exists(path); }

class DownGameDlg : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::string(kSigningKey).empty())
      GTEST_SKIP() << "the build pins no release key the tests can sign with";
    ASSERT_NE(g_world->service->port(), 0);
  }
  void Open(const std::string& code) {
    dialog_ = std::make_unique<CDownGameDlg>(code, nullptr);
    ASSERT_TRUE(dialog_->Create());
    dialog_->ShowWindow(true);
  }
  bool Enabled(int id) const { return dialog_->GetDlgItem(id)->IsWindowEnabled(); }
  std::string Title() const { return dialog_->GetWindowText(); }
  bool WaitForTitle(const std::string& title) {
    return WaitFor([&] { return Title() == title; }, 60s);
  }
  // The label's text as last painted.
  std::string Label() const { return static_cast<CStaticEx*>(dialog_->GetDlgItem(1024))->m_strText; }

  std::unique_ptr<CDownGameDlg> dialog_;
};

TEST_F(DownGameDlg, InstallerArrivesRunsLeavesItsMarkAndIsDeletedOnceItEnded) {
  Open("Fengyun");
  EXPECT_EQ(Title(), "游戏下载中...");
  EXPECT_FALSE(Enabled(IDOK));
  EXPECT_TRUE(Label().empty());  // the template's "已加载 %100" is cleared at once
  ASSERT_TRUE(WaitForTitle("下载完成"));
  EXPECT_TRUE(Enabled(IDOK));
  EXPECT_FALSE(Enabled(IDCANCEL));
  EXPECT_EQ(Label(), "已加载  100%");
  // Written into a folder of its own in the temporary folder, for this user alone.
  const std::filesystem::path installer = dialog_->installer_path();
  EXPECT_EQ(installer.filename(), "Fengyun.exe");
  EXPECT_EQ(installer.parent_path().parent_path(), g_world->tmp);
  EXPECT_EQ(installer.parent_path().filename().string().rfind("ylcs-installer-", 0), 0u);
  // The installer put the launcher into the install folder, and went with its folder when it ended.
  ASSERT_TRUE(WaitFor([] { return Exists(g_world->install + "/Fengyun.exe"); }, 30s));
  EXPECT_TRUE(WaitFor([&] { return !Exists(installer.parent_path()); }, 30s));
  EXPECT_FALSE(Exists(ProgramFolder() + "Fengyun.ini"));  // the configuration is transient
}

// The folder is made for this user alone before anything is written into it.
TEST_F(DownGameDlg, InstallerFolderIsThisUsersAlone) {
  Open("Slow");
  const std::filesystem::path folder = std::filesystem::path(dialog_->installer_path()).parent_path();
  struct stat st {};
  ASSERT_EQ(lstat(folder.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 07777, 0700u);
  EXPECT_EQ(st.st_uid, getuid());
  dialog_->SendMessage(WM_COMMAND, IDCANCEL);
  EXPECT_TRUE(WaitFor([&] { return !Exists(folder); }, 20s));
}

// An installer that arrives whole but without a good signature is a failed download: never run,
// deleted with its folder.
TEST_F(DownGameDlg, InstallerWithoutAGoodSignatureIsNeverRun) {
  for (const char* code : {"Unsigned", "OtherKey", "Tampered"}) {
    Open(code);
    ASSERT_TRUE(WaitForTitle("下载失败")) << code;
    EXPECT_EQ(Label(), "已加载  100%") << code;
    EXPECT_TRUE(Enabled(IDOK)) << code;
    EXPECT_FALSE(Enabled(IDCANCEL)) << code;
    const std::filesystem::path installer = dialog_->installer_path();
    EXPECT_FALSE(Exists(installer.parent_path())) << code;
    WaitFor([] { return false; }, 1s);
    EXPECT_FALSE(Exists(g_world->home.path() + "/" + code + ".ran")) << code;
    dialog_->SendMessage(WM_COMMAND, IDOK);
  }
}

TEST_F(DownGameDlg, MissingConfigurationFailsWithOkStillDisabled) {
  Open("Nothere");
  ASSERT_TRUE(WaitForTitle("下载失败"));
  EXPECT_FALSE(Enabled(IDOK));
  EXPECT_TRUE(Enabled(IDCANCEL));
  // Only Cancel or the close box end it.
  dialog_->SendMessage(WM_SYSCOMMAND, SC_CLOSE);
  EXPECT_TRUE(WaitFor([&] { return !dialog_->IsWindowVisible(); }));
}

TEST_F(DownGameDlg, InstallerOutsideTheAllowListOrMissingFailsWithOkEnabled) {
  for (const char* code : {"Outside", "NoAddress"}) {
    Open(code);
    ASSERT_TRUE(WaitForTitle("下载失败")) << code;
    EXPECT_TRUE(Enabled(IDOK)) << code;
    EXPECT_FALSE(Enabled(IDCANCEL)) << code;
    EXPECT_FALSE(Exists(dialog_->installer_path())) << code;
    dialog_->SendMessage(WM_COMMAND, IDOK);
    EXPECT_FALSE(dialog_->IsWindowVisible()) << code;
  }
}

TEST_F(DownGameDlg, CancelMidTransferStopsItAndLeavesNoInstaller) {
  Open("Slow");
  // Part of the installer has arrived (the label shows a percentage), the rest never comes.
  ASSERT_TRUE(WaitFor([&] { return Label().rfind("已加载  ", 0) == 0; }, 60s));
  EXPECT_LE(dialog_->GetDlgItem(1025)->SendMessage(PBM_GETPOS), 2);
  EXPECT_EQ(Title(), "游戏下载中...");
  dialog_->SendMessage(WM_COMMAND, IDCANCEL);
  EXPECT_FALSE(dialog_->IsWindowVisible());
  EXPECT_TRUE(WaitFor([] { return g_slow_peer_saw_close.load(); }, 20s));
  EXPECT_FALSE(Exists(dialog_->installer_path()));
}

// The configuration is read without a file of the program's folder named after the game: a game
// whose code names a file kept there ("statistic" named the settings file) leaves that file as it
// was, and the folder the configuration went through is gone.
TEST_F(DownGameDlg, ConfigurationLeavesTheFileNamedAfterTheGameAlone) {
  const std::string namesake = ProgramFolder() + "Kept.ini";
  const std::string kept = "[Kept]\r\nValue=1\r\n";
  testing::WriteWholeFile(namesake, kept);
  Open("Kept");
  ASSERT_TRUE(WaitForTitle("下载完成"));
  EXPECT_EQ(testing::ReadWholeFile(namesake), kept);
  std::filesystem::remove(namesake);
  for (const auto& entry : std::filesystem::directory_iterator(g_world->tmp))
    EXPECT_EQ(entry.path().filename().string().rfind("ylcs-game-config-", 0), std::string::npos)
        << entry.path();
}

// A game code is 1 to 32 letters, digits, "_" or "-": one that could carry a query, a fragment or
// a path into the configuration's address or the installer's file name fetches nothing and ends
// as a configuration that cannot be had.
TEST_F(DownGameDlg, CodesOutsideTheirFormAreRefused) {
  for (const char* code : {"Fengyun.htm?", "Fengyun.htm#", "Fengyun.htm?/../x"}) {
    Open(code);
    ASSERT_TRUE(WaitForTitle("下载失败")) << code;
    EXPECT_FALSE(Enabled(IDOK)) << code;
    EXPECT_TRUE(Enabled(IDCANCEL)) << code;
    dialog_->SendMessage(WM_COMMAND, IDCANCEL);
    EXPECT_FALSE(dialog_->IsWindowVisible()) << code;
  }
}

TEST_F(DownGameDlg, EmptyGameCodeStaysIdle) {
  Open("");
  WaitFor([] { return false; }, 1s);
  EXPECT_EQ(Title(), "游戏下载中...");
  EXPECT_TRUE(Enabled(IDOK));
  EXPECT_TRUE(Enabled(IDCANCEL));
  EXPECT_EQ(Label(), "已加载 %100");
}

}  // namespace
}  // namespace ylcs

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (!ylcs::InitToolkit(&argc, &argv)) return 1;
  ylcs::World world;
  ylcs::g_world = &world;
  return RUN_ALL_TESTS();
}
