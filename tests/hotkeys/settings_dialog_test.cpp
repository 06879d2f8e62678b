// The settings dialog as a player meets it: the dialog (the gallery's "settings" role) runs from
// a program folder of the test's own, on a display of the test's own with openbox; keys are
// typed into its edits with xdotool and Statistic.ini is read afterwards. Stand-ins for the main
// windows of other running copies are told when the shortcuts change. Screenshots are kept in
// the build folder (tests/hotkeys/screenshots).

// GoogleTest before Xlib, whose macros (None, Bool) would break it.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <gdk/gdkx.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "desktop_driver.h"
#include "ping_round_trip.h"
#include "platform/main_windows.h"
#include "platform/x11_properties.h"
#include "private_desktop.h"
#include "temp_home.h"

namespace ylcs {
namespace {

using namespace std::chrono_literals;
using testing::GeometryOf;
using testing::ReadWholeFile;
using testing::WaitFor;
using testing::XDo;

// A child process whose output lines are read with a bound on the wait.
class Child {
 public:
  explicit Child(const std::vector<std::string>& args) {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(fds[1], STDOUT_FILENO);
      close(fds[0]);
      std::vector<char*> argv;
      argv.reserve(args.size() + 1);
      for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    close(fds[1]);
    out_ = fds[0];
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  ~Child() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) close(out_);
  }

  // The next line that starts with `prefix` (earlier other lines are dropped), keeping this
  // process's main loop going meanwhile.
  std::optional<std::string> WaitLine(const std::string& prefix, std::chrono::milliseconds limit) {
    std::optional<std::string> found;
    WaitFor(
        [&] {
          for (std::size_t nl; (nl = buffer_.find('\n')) != std::string::npos;) {
            std::string line = buffer_.substr(0, nl);
            buffer_.erase(0, nl + 1);
            if (line.rfind(prefix, 0) == 0) {
              found = line;
              return true;
            }
          }
          pollfd p{out_, POLLIN, 0};
          char chunk[512];
          ssize_t n = 0;
          if (poll(&p, 1, 0) > 0 && (n = read(out_, chunk, sizeof chunk)) > 0) {
            buffer_.append(chunk, static_cast<std::size_t>(n));
          }
          return false;
        },
        limit);
    return found;
  }
  // Whether a line with the prefix has been written by now (what the pipe holds is read).
  bool Wrote(const std::string& prefix) {
    pollfd p{out_, POLLIN, 0};
    char chunk[512];
    for (ssize_t n = 0; poll(&p, 1, 0) > 0 && (n = read(out_, chunk, sizeof chunk)) > 0;)
      buffer_.append(chunk, static_cast<std::size_t>(n));
    return buffer_.starts_with(prefix) || buffer_.find("\n" + prefix) != std::string::npos;
  }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  std::string buffer_;
};

std::vector<int> Numbers(const std::string& line) {
  std::istringstream in(line);
  std::vector<int> numbers;
  for (std::string word; in >> word;) {
    if (std::isdigit(static_cast<unsigned char>(word[0]))) numbers.push_back(std::stoi(word));
  }
  return numbers;
}

// Whether a window manager announces itself on the root window now.
bool WindowManagerRuns() {
  GdkDisplay* display = gdk_display_get_default();
  Display* x = GDK_DISPLAY_XDISPLAY(display);
  gdk_x11_display_error_trap_push(display);
  const XProperty check =
      ReadXProperty(x, DefaultRootWindow(x), "_NET_SUPPORTING_WM_CHECK", AnyPropertyType, 1);
  gdk_x11_display_error_trap_pop_ignored(display);
  return check.items.size() == 1;
}

// A window list the window manager keeps on the root window (_NET_CLIENT_LIST_STACKING).
std::vector<unsigned long> RootWindowList(const char* name) {
  Display* x = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
  return ReadXWindows(x, DefaultRootWindow(x), name);
}

class SettingsDialogTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    desktop_ = std::make_unique<testing::PrivateDesktop>();
    ASSERT_FALSE(desktop_->name().empty()) << "Xvfb did not start";
    g_setenv("DISPLAY", desktop_->name().c_str(), TRUE);
    gdk_set_allowed_backends("x11");
    ASSERT_TRUE(gtk_init_check(nullptr, nullptr));
    std::filesystem::create_directories(ShotFolder());
  }
  static void TearDownTestSuite() { desktop_.reset(); }

  void SetUp() override {
    home_ = std::make_unique<testing::TempHome>();
    // The program folder: Statistic.ini lies beside the running program.
    folder_ = home_->path() + "/program/";
    std::filesystem::create_directories(folder_);
    std::filesystem::copy_file(YLCS_GALLERY, folder_ + "ylcs_gallery");
    std::filesystem::copy_file(MAIN_WINDOW_PEER, folder_ + "main_window_peer");
  }

  static void StartWindowManager() {
    desktop_->StartWindowManager();
    ASSERT_TRUE(WaitFor([] { return WindowManagerRuns(); }, 10s)) << "openbox did not start";
  }

  static std::filesystem::path ShotFolder() {
    return std::filesystem::path(YLCS_TEST_OUTPUT) / "screenshots";
  }
  static void Shoot(const std::string& name) {
    testing::RunForOutput({"import", "-window", "root", (ShotFolder() / (name + ".png")).string()});
  }

  std::string IniFile() const { return folder_ + "Statistic.ini"; }

  // Opens the dialog; its screen rectangle.
  struct Dialog {
    std::unique_ptr<Child> process;
    int x = 0, y = 0, w = 0, h = 0;
    unsigned long window = 0;
    // A point of the dialog given in its template's dialog units (206 x 233).
    std::string At(double du_x, double du_y) const {
      return std::to_string(x + static_cast<int>(du_x * w / 206)) + " " +
             std::to_string(y + static_cast<int>(du_y * h / 233));
    }
  };
  Dialog OpenDialog() {
    Dialog dialog;
    dialog.process = std::make_unique<Child>(std::vector<std::string>{folder_ + "ylcs_gallery", "settings"});
    const auto ready = dialog.process->WaitLine("READY settings", 20s);
    EXPECT_TRUE(ready);
    if (!ready) return dialog;
    const std::vector<int> r = Numbers(*ready);
    dialog.x = r[0], dialog.y = r[1], dialog.w = r[2], dialog.h = r[3];
    const std::vector<unsigned long> shown = testing::VisibleWindowsNamed("设置");
    EXPECT_EQ(shown.size(), 1u) << "not one settings dialog";
    if (!shown.empty()) dialog.window = shown[0];
    return dialog;
  }
  // Clicks into an edit (0 boss, 1 switch, 2 sound) and presses the keys there.
  static void PressIn(const Dialog& dialog, int edit, const std::vector<std::string>& keys) {
    std::istringstream at(dialog.At(80, 55.5 + 60 * edit));
    std::string x, y;
    at >> x >> y;
    std::vector<std::string> args{"mousemove", x, y, "click", "1", "key", "--delay", "60"};
    args.insert(args.end(), keys.begin(), keys.end());
    XDo(args);
  }
  static void ClickOk(const Dialog& dialog) {
    std::istringstream at(dialog.At(119, 217));
    std::string x, y;
    at >> x >> y;
    XDo({"mousemove", x, y, "click", "1"});
  }

  static inline std::unique_ptr<testing::PrivateDesktop> desktop_;
  std::unique_ptr<testing::TempHome> home_;
  std::string folder_;
};

TEST_F(SettingsDialogTest, KeysPressedInTheEditsAreSavedAndEnterOrEscapeDoNotClose) {
  StartWindowManager();
  testing::WriteWholeFile(IniFile(), "[YlcsKelvo]\nSndKey=4,65\n");
  Dialog dialog = OpenDialog();
  ASSERT_GT(dialog.w, 0);

  PressIn(dialog, 0, {"ctrl+shift+k", "Return", "Escape"});
  PressIn(dialog, 1, {"shift+Tab"});
  PressIn(dialog, 2, {"alt+x"});  // Alt is taken, X with Alt alone is not: unfinished
  // The dialog has taken the keys (had one of them closed it, it would have said its result).
  EXPECT_TRUE(testing::PingRoundTrip(dialog.window)) << "the dialog is gone";
  Shoot("settings-typed");
  EXPECT_FALSE(dialog.process->Wrote("RESULT")) << "Enter or Escape closed the dialog";

  ClickOk(dialog);
  const auto result = dialog.process->WaitLine("RESULT", 10s);
  ASSERT_TRUE(result);
  EXPECT_EQ(*result, "RESULT 1");
  const std::string ini = ReadWholeFile(IniFile());
  EXPECT_NE(ini.find("ShortKey=6,75"), std::string::npos) << ini;
  EXPECT_NE(ini.find("AltWndKey=4,9"), std::string::npos) << ini;
  EXPECT_NE(ini.find("SndKey=4,65"), std::string::npos) << ini;
}

TEST_F(SettingsDialogTest, ClearingTwoShortcutsIsRefusedWithTheMessage) {
  StartWindowManager();
  Dialog dialog = OpenDialog();
  ASSERT_GT(dialog.w, 0);
  PressIn(dialog, 0, {"F12"});
  PressIn(dialog, 2, {"BackSpace"});
  ClickOk(dialog);

  std::vector<unsigned long> boxes;
  ASSERT_TRUE(
      WaitFor([&] { return !(boxes = testing::VisibleWindowsNamed("kelvo - 云岭传说")).empty(); }, 10s))
      << "no message box";
  EXPECT_TRUE(testing::PingRoundTrip(boxes[0])) << "the box is gone";
  Shoot("settings-conflict");
  EXPECT_FALSE(std::filesystem::exists(IniFile())) << "a conflict wrote the settings";
  // Its one button answers; the dialog stays open, and Ctrl+Alt+X is taken after all.
  const testing::Geometry box = GeometryOf(boxes[0]);
  ASSERT_TRUE(
      testing::ClickUntilGone(boxes[0], box.x + (box.width - 57) / 2 + 28, box.y + box.height - 53 + 11));
  EXPECT_TRUE(testing::PingRoundTrip(dialog.window)) << "the dialog went with the box";
  EXPECT_FALSE(dialog.process->Wrote("RESULT"));

  PressIn(dialog, 2, {"ctrl+alt+x"});
  ClickOk(dialog);
  ASSERT_TRUE(dialog.process->WaitLine("RESULT 1", 10s));
  const std::string ini = ReadWholeFile(IniFile());
  EXPECT_NE(ini.find("ShortKey=0,0"), std::string::npos) << ini;
  EXPECT_NE(ini.find("SndKey=3,88"), std::string::npos) << ini;
  EXPECT_NE(ini.find("AltWndKey=2,9"), std::string::npos) << ini;  // as it stood, written again
}

TEST_F(SettingsDialogTest, SavingTellsTheMainWindowOfEveryRunningCopy) {
  StartWindowManager();
  std::vector<std::unique_ptr<Child>> copies;
  for (int i = 0; i < 3; ++i) {
    copies.push_back(std::make_unique<Child>(std::vector<std::string>{folder_ + "main_window_peer"}));
    ASSERT_TRUE(copies.back()->WaitLine("READY", 10s));
  }
  // A copy hidden with the boss key: unmapped, and no longer in the window manager's lists.
  copies.push_back(std::make_unique<Child>(std::vector<std::string>{folder_ + "main_window_peer", "hidden"}));
  const auto hidden_ready = copies.back()->WaitLine("READY", 10s);
  ASSERT_TRUE(hidden_ready);
  const auto hidden = static_cast<WindowId>(std::stoul(hidden_ready->substr(6)));
  ASSERT_TRUE(WaitFor([&] {
    const std::vector<unsigned long> managed = RootWindowList("_NET_CLIENT_LIST_STACKING");
    return !testing::IsMapped(hidden) && std::find(managed.begin(), managed.end(), hidden) == managed.end();
  })) << "the window manager still keeps the hidden window";
  const std::vector<WindowId> found = FindMainWindows();
  EXPECT_EQ(found.size(), 4u);
  EXPECT_NE(std::find(found.begin(), found.end(), hidden), found.end())
      << "the hidden main window is not found";
  Child unmarked({folder_ + "main_window_peer", "unmarked"});
  const auto unmarked_ready = unmarked.WaitLine("READY", 10s);
  ASSERT_TRUE(unmarked_ready);

  Dialog dialog = OpenDialog();
  ASSERT_GT(dialog.w, 0);
  PressIn(dialog, 0, {"F5"});
  ClickOk(dialog);
  ASSERT_TRUE(dialog.process->WaitLine("RESULT 1", 10s));
  for (auto& copy : copies) {
    const auto changed = copy->WaitLine("CHANGED", 5s);
    ASSERT_TRUE(changed);
    EXPECT_EQ(*changed, "CHANGED 0,116 2,9 2,81");
  }
  // A message sent it with the others would have reached it before two pings (the first answered
  // as it is read, the second once the window has handled what came before it).
  const unsigned long unmarked_window = std::stoul(unmarked_ready->substr(6));
  EXPECT_TRUE(testing::PingRoundTrip(unmarked_window) && testing::PingRoundTrip(unmarked_window));
  EXPECT_FALSE(unmarked.Wrote("CHANGED")) << "a window without the marker was told";
}

// Finding walks the root's children without a window manager and the window manager's stacking
// list with one, topmost first, at most ten windows, marked ones only.
TEST_F(SettingsDialogTest, FindsMarkedWindowsTopmostFirstAtMostTen) {
  if (desktop_->HasWindowManager()) GTEST_SKIP() << "needs the display without a window manager first";
  std::vector<GtkWidget*> windows;
  auto show = [&](bool mark) {
    GtkWidget* w = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(w), 100, 80);
    if (mark) MarkAsMainWindow(w);
    gtk_widget_show(w);
    windows.push_back(w);
    EXPECT_TRUE(WaitFor([&] { return testing::IsMapped(WindowIdOf(w)); }));
    return WindowIdOf(w);
  };
  const WindowId lower = show(true);
  const WindowId plain = show(false);
  const WindowId upper = show(true);
  MarkAsMainWindow(windows[1]);  // marking a realized window takes effect at once
  MarkAsMainWindow(windows[1]);
  EXPECT_EQ(FindMainWindows(), (std::vector<WindowId>{upper, plain, lower}));
  gtk_widget_destroy(windows[1]);
  windows.erase(windows.begin() + 1);
  EXPECT_EQ(FindMainWindows(), (std::vector<WindowId>{upper, lower}));
  EXPECT_FALSE(IsMarkedMainWindow(plain));

  StartWindowManager();
  // Under the window manager a window raised to the top comes first.
  gtk_window_present(GTK_WINDOW(windows[0]));
  EXPECT_TRUE(WaitFor([&] {
    const auto found = FindMainWindows();
    return found == std::vector<WindowId>{lower, upper};
  })) << "stacking order not followed";
  for (int i = 0; i < 10; ++i) show(true);
  EXPECT_TRUE(WaitFor([] { return FindMainWindows().size() == 10; }));
  EXPECT_EQ(FindMainWindows(12).size(), 12u);
  for (GtkWidget* w : windows) gtk_widget_destroy(w);
}

}  // namespace
}  // namespace ylcs
