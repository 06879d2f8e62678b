// The key commands (`ylcskelvo /bosskey`, `ylcskelvo /soundkey`) with main windows of stand-in
// tabs on a desktop of their own (a command reaches every main window of its display): what a
// desktop's own key binding runs where the program cannot see the keys itself.
#include <algorithm>
#include <optional>
#include <set>
#include <utility>

#include "main_window_session.h"

namespace ylcs {
namespace {

class KeyCommand : public MainWindowSession {
 protected:
  void TearDown() override {
    KillProcess(second_main_);
    MainWindowSession::TearDown();
  }

  // Runs the program with one argument and waits for its end: its exit status, or -1 when it
  // did not end within a few seconds.
  static int RunCommand(const std::string& argument) {
    const pid_t pid = StartProcess({YLCSKELVO, argument});
    const auto deadline = Clock::now() + 10s;
    int status = 0;
    while (Clock::now() < deadline) {
      if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      std::this_thread::sleep_for(20ms);
    }
    KillProcess(pid);
    return -1;
  }

  // Every main window a stand-in child was started by, as the children's logs name them.
  std::set<WindowId> Owners() const {
    std::set<WindowId> owners;
    for (const auto& [pid, log] : Logs()) {
      unsigned id = 0;
      if (sscanf(log.c_str(), "owner %u", &id) == 1 && id != 0) owners.insert(id);
    }
    return owners;
  }

  void StartWithOneTab(const std::string& caption) {
    NextLogin(caption, "40a040");
    const int frames = CountLogsWith("frame ");
    StartMainWindow();
    ASSERT_TRUE(WaitFor([&] { return CountLogsWith("frame ") == frames + 1; }, 8s));
    ASSERT_TRUE(WaitFor([&] { return IsMapped(owner_) && GeometryOf(owner_).width > 800; }));
  }

  // The last mute state the stand-in tab received.
  std::optional<int> TabMute() const {
    const auto logs = Logs();
    if (logs.empty()) return std::nullopt;
    const std::string& log = logs.begin()->second;
    const auto at = log.rfind("mute ");
    if (at == std::string::npos) return std::nullopt;
    return std::stoi(log.substr(at + 5));
  }

  // Every file under the test's home, the stand-in children's logs left out.
  std::set<std::string> FilesOfHome() const {
    std::set<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home_.path())) {
      const std::string path = entry.path().string();
      if (path.rfind(tabs_dir_, 0) != 0) files.insert(path);
    }
    return files;
  }

  pid_t second_main_ = -1;
};

// With two main windows, the command toggles each of them for itself: the hidden one shows, the
// shown one hides. Before its first tab a main window does nothing on it.
TEST_F(KeyCommand, BossKeyCommandTogglesEveryMainWindowForItself) {
  StartWithOneTab("3服-一区-kim");
  const WindowId first = owner_;
  ASSERT_EQ(RunCommand("/bosskey"), 0);
  EXPECT_TRUE(WaitFor([&] { return !IsMapped(first); }, 3s)) << "not hidden";

  // A second copy, its login held open: no tab yet.
  Hold(true);
  NextLogin("3服-一区-lee", "a04040");
  second_main_ = std::exchange(main_, -1);
  StartMainWindow();
  std::swap(main_, second_main_);
  ASSERT_TRUE(WaitFor([&] { return Owners().size() == 2; }));
  const WindowId second =
      *std::find_if(Owners().begin(), Owners().end(), [&](WindowId id) { return id != first; });
  ASSERT_TRUE(WaitFor([&] { return IsMapped(second); }));
  ASSERT_EQ(RunCommand("/BossKey"), 0);
  EXPECT_TRUE(WaitFor([&] { return IsMapped(first); }, 3s)) << "the hidden window was not restored";
  RoundTrip(second);
  EXPECT_TRUE(IsMapped(second)) << "a window without a tab acted on the command";

  Hold(false);
  ASSERT_TRUE(WaitFor([&] { return CountLogsWith("frame ") == 2; }, 8s));
  ASSERT_TRUE(WaitFor([&] { return GeometryOf(second).width > 800; }));
  ASSERT_EQ(RunCommand("/bosskey"), 0);
  EXPECT_TRUE(WaitFor([&] { return !IsMapped(first) && !IsMapped(second); }, 3s));
  ASSERT_EQ(RunCommand("/bosskey"), 0);
  EXPECT_TRUE(WaitFor([&] { return IsMapped(first) && IsMapped(second); }, 3s));
}

// The sound key's command flips the mute state the tab hears; a second one flips it back.
TEST_F(KeyCommand, SoundKeyCommandMutesAndASecondOneUnmutes) {
  StartWithOneTab("3服-一区-kim");
  ASSERT_TRUE(WaitFor([&] { return TabMute() == 0; }));
  ASSERT_EQ(RunCommand("/soundkey"), 0);
  EXPECT_TRUE(WaitFor([&] { return TabMute() == 1; }, 3s)) << "not muted";
  EXPECT_TRUE(IsMapped(owner_));
  ASSERT_EQ(RunCommand("/soundkey"), 0);
  EXPECT_TRUE(WaitFor([&] { return TabMute() == 0; }, 3s)) << "not unmuted";
}

// A command start from where a downloaded program lies (which would install it without a switch)
// ends at once: nothing installed or counted, no window; with no main window to tell it fails.
TEST_F(KeyCommand, ACommandInstallsCountsAndShowsNothing) {
  const std::set<std::string> before = FilesOfHome();
  for (const char* command : {"/bosskey", "/soundkey"}) {
    EXPECT_EQ(RunCommand(command), 1) << command;
    // An installed copy would have been started before the command ended.
    EXPECT_EQ(ProcessesOfThisHome("ylcskelvo"), 0) << command << " started a program";
    EXPECT_TRUE(VisibleWindows(kTitle).empty()) << command << " showed a window";
    EXPECT_TRUE(Logs().empty()) << command << " started a login";
  }
  EXPECT_EQ(FilesOfHome(), before);
}

}  // namespace
}  // namespace ylcs
