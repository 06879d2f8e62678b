#pragma once
// A session of the main window for its GUI tests: the program started with stand-in login
// children (fake_tab_child) that write logs in a folder of the session, and the ways a player
// meets it (clicks, message boxes, pixels).
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <gdk/gdkx.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "desktop_driver.h"
#include "platform/message_transport.h"
#include "platform/x11_properties.h"
#include "platform/x11_trap.h"
#include "process_driver.h"
#include "process_table.h"
#include "round_trip.h"
#include "rules/app/program_messages.h"
#include "rules/mainwnd/tab_strip.h"
#include "temp_home.h"

namespace ylcs {

// A window-valued root property (_NET_ACTIVE_WINDOW) or list (_NET_CLIENT_LIST...) of the window
// manager.
inline std::vector<unsigned long> RootWindows(const char* property) {
  Display* x = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
  return ReadXWindows(x, DefaultRootWindow(x), property);
}

// Whether a frame is held in a socket: its parent is a window other than the root (a released
// frame goes back to the root window; a gone one has no parent).
inline bool IsEmbedded(WindowId frame) {
  Display* x = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  Status found = 0;
  WithoutXErrors([&] { found = XQueryTree(x, frame, &root, &parent, &children, &count); });
  if (children != nullptr) XFree(children);
  return found != 0 && parent != 0 && parent != root;
}

inline unsigned long ActiveWindow() {
  const auto active = RootWindows("_NET_ACTIVE_WINDOW");
  return active.empty() ? 0 : active[0];
}

using namespace std::chrono_literals;
using namespace ylcs::testing;
using Clock = std::chrono::steady_clock;
constexpr const char* kTitle = "kelvo - 云岭传说";

inline Rgb8 SkinPixel(int id, int x, int y) {
  return FilePixel(std::string(SKIN_DIR) + "/" + std::to_string(id) + ".png", x, y);
}

inline std::vector<WindowId> VisibleWindows(const std::string& name) {
  std::vector<WindowId> ids;
  for (unsigned long id : VisibleWindowsNamed(name)) ids.push_back(static_cast<WindowId>(id));
  return ids;
}

// A session: a main window whose logins are stand-in children writing logs in a folder.
class MainWindowSession : public ::testing::Test {
 protected:
  void SetUp() override {
    gdk_set_allowed_backends("x11");
    if (!gtk_init_check(nullptr, nullptr)) GTEST_SKIP() << "no display";
    tabs_dir_ = home_.path() + "/tabs";
    std::filesystem::create_directories(tabs_dir_);
    g_setenv("YLCS_SERVICE_HOST", "127.0.0.1:9", TRUE);
    g_setenv("YLCS_CHILD_PROGRAM", FAKE_TAB_CHILD, TRUE);
    g_setenv("FAKE_TAB_DIR", tabs_dir_.c_str(), TRUE);
  }

  void TearDown() override {
    KillProcess(main_);
    for (const auto& [pid, log] : Logs()) kill(pid, SIGKILL);
    XDo({"mousemove", "5", "1070"});
  }

  void StartMainWindow() {
    main_ = StartProcess({YLCSKELVO, "/YlcsKelvoD"});
    ASSERT_TRUE(WaitFor([&] { return Owner() != 0; }));
    owner_ = Owner();
  }

  void NextLogin(const std::string& caption, const std::string& colour) {
    std::ofstream(tabs_dir_ + "/caption") << caption;
    std::ofstream(tabs_dir_ + "/colour") << colour;
  }
  void Hold(bool hold) {
    if (hold) {
      std::ofstream(tabs_dir_ + "/hold") << "";
    } else {
      std::filesystem::remove(tabs_dir_ + "/hold");
    }
  }

  std::map<pid_t, std::string> Logs() const {
    std::map<pid_t, std::string> logs;
    for (const auto& entry : std::filesystem::directory_iterator(tabs_dir_)) {
      if (entry.path().extension() != ".log") continue;
      logs[std::stoi(entry.path().stem())] = testing::ReadWholeFile(entry.path());
    }
    return logs;
  }
  int CountLogsWith(const std::string& text) const {
    int n = 0;
    for (const auto& [pid, log] : Logs()) n += log.find(text) != std::string::npos ? 1 : 0;
    return n;
  }
  pid_t ChildWith(const std::string& text) const {
    for (const auto& [pid, log] : Logs()) {
      if (log.find(text) != std::string::npos) return pid;
    }
    return 0;
  }
  WindowId Owner() const {
    for (const auto& [pid, log] : Logs()) {
      unsigned id = 0;
      if (sscanf(log.c_str(), "owner %u", &id) == 1 && id != 0) return id;
    }
    return 0;
  }

  // Posts a new-tab request as the prompt does, and waits for that login to finish.
  void AddTab(const std::string& caption, const std::string& colour) {
    NextLogin(caption, colour);
    const int frames = CountLogsWith("frame ");
    ASSERT_TRUE(PostWindowMessage(owner_, WM_ADD_ACCOUNT, 1, 0));
    ASSERT_TRUE(WaitFor([&] { return CountLogsWith("frame ") == frames + 1; }, 8s));
    RoundTrip();
  }

  // A round trip (round_trip.h) with the main window, or with another. A message box of the window
  // must be gone first. The caption stays pending for this test's process, which never brings a
  // frame.
  void RoundTrip(WindowId window = 0) { ASSERT_TRUE(testing::RoundTrip(window != 0 ? window : owner_)); }

  // The live processes named `name` started with this test's home (not those of other tests
  // running beside this one).
  static int ProcessesOfThisHome(const std::string& name) {
    const auto processes = testing::ProcessesOfThisHome();
    return static_cast<int>(
        std::count_if(processes.begin(), processes.end(), [&](const auto& p) { return p.name == name; }));
  }

  // The live processes the main window has started (its login children).
  int LoginChildren() const {
    const auto processes = testing::LiveProcesses();
    return static_cast<int>(
        std::count_if(processes.begin(), processes.end(), [&](const auto& p) { return p.parent == main_; }));
  }

  // The window a stand-in child announced as its frame.
  WindowId FrameOf(pid_t child) const {
    const std::string log = Logs()[child];
    const auto at = log.find("frame ");
    return at == std::string::npos ? 0 : static_cast<WindowId>(std::stoul(log.substr(at + 6)));
  }

  // The message box that is showing (the one window of the title that is not the main window).
  WindowId MessageBox() {
    WindowId box = 0;
    WaitFor([&] {
      for (WindowId id : VisibleWindows(kTitle)) {
        if (id != owner_ && GeometryOf(id).width < 800) box = id;
      }
      return box != 0;
    });
    return box;
  }
  // Clicks the first ("是"/"确定") or second button of the message box, until it has gone. The
  // two buttons stand 10 pixels left and right of the centre line, 30 above the bottom.
  void Answer(bool first) {
    const WindowId box = MessageBox();
    ASSERT_NE(box, 0u) << "no message box";
    const Geometry g = GeometryOf(box);
    ASSERT_TRUE(ClickUntilGone(box, g.x + g.width / 2 + (first ? -30 : 30), g.y + g.height - 30 - 10));
  }
  // The single button of a notice stands in the middle.
  void AnswerSingle() {
    const WindowId box = MessageBox();
    ASSERT_NE(box, 0u) << "no message box";
    const Geometry g = GeometryOf(box);
    ASSERT_TRUE(ClickUntilGone(box, g.x + g.width / 2, g.y + g.height - 30 - 10));
  }

  Rgb8 FramePixel() {
    const Geometry g = GeometryOf(owner_);
    return ScreenPixel(g.x + g.width / 2, g.y + g.height / 2);
  }
  std::pair<int, int> TabPoint(int index, int dx = 80, int dy = 14) {
    const Geometry g = GeometryOf(owner_);
    return {g.x + 120 + kTabWidth * index + dx, g.y + dy};
  }
  bool MainEnded(std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    while (Clock::now() < deadline) {
      if (waitpid(main_, nullptr, WNOHANG) == main_) {
        main_ = -1;
        return true;
      }
      std::this_thread::sleep_for(20ms);
    }
    return false;
  }
  // No stand-in child of this session is still running (or left as a zombie).
  bool AllChildrenGone() {
    return WaitFor(
        [&] {
          for (const auto& [pid, log] : Logs()) {
            const std::string stat = testing::ReadWholeFile("/proc/" + std::to_string(pid) + "/stat");
            if (!stat.empty()) return false;
          }
          return true;
        },
        // A sanitizer build checks for leaks as each child exits: on a loaded machine that takes
        // seconds.
        15s);
  }

  testing::TempHome home_;
  std::string tabs_dir_;
  pid_t main_ = -1;
  WindowId owner_ = 0;
};

}  // namespace ylcs
