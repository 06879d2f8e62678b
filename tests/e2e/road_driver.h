#pragma once
// The launcher's road driven from outside, for tests and benchmarks that kill its processes: start
// it against the stand-in service, log accounts in, find its processes (by this test's HOME, as
// window ids repeat across displays) and its tab frames (the embedded windows of the main window).
// Needs gtk_init and the YLCS_* addresses of the stand-in service set by the caller.

#include <X11/Xatom.h>
#include <X11/extensions/shape.h>
#include <gdk/gdkx.h>
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "desktop_driver.h"
#include "platform/message_transport.h"
#include "platform/x11_properties.h"
#include "process_driver.h"
#include "process_table.h"
#include "rules/app/program_messages.h"
#include "temp_home.h"

namespace ylcs::testing {

inline constexpr const char* kRoadTitle = "kelvo - 云岭传说";

inline std::vector<pid_t> ProcessesWith(const std::string& needle) {
  std::vector<pid_t> pids;
  for (const ProcessInfo& p : ProcessesOfThisHome()) {
    if (p.cmdline.find(needle) != std::string::npos) pids.push_back(p.pid);
  }
  std::sort(pids.begin(), pids.end());
  return pids;
}

// Ends (SIGKILL) the processes of this test's HOME that `which` picks (all of them without it), in a
// few passes, as a process may start another meanwhile.
inline void KillProcessesOfThisHome(const std::function<bool(const ProcessInfo&)>& which = {}) {
  for (int pass = 0; pass < 3; ++pass) {
    for (const ProcessInfo& p : ProcessesOfThisHome()) {
      if (!which || which(p)) kill(p.pid, SIGKILL);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

// The children of `parent` whose command line holds `needle` (a tab's WebKitWebProcess).
inline std::vector<pid_t> ChildrenWith(pid_t parent, const std::string& needle) {
  std::vector<pid_t> pids;
  for (const ProcessInfo& p : ProcessesOfThisHome()) {
    if (p.parent == parent && p.cmdline.find(needle) != std::string::npos) pids.push_back(p.pid);
  }
  return pids;
}

inline bool ProcessAlive(pid_t pid) {
  const std::string stat = ReadWholeFile("/proc/" + std::to_string(pid) + "/stat");
  return !stat.empty() && stat.find(") Z ") == std::string::npos;
}

inline int OpenDescriptors(pid_t pid) {
  int n = 0;
  std::error_code error;
  for (auto it = std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error);
       !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
    ++n;
  }
  return n;
}

// Resident memory in KiB (VmRSS), 0 when the process is gone.
inline long ResidentKib(pid_t pid) {
  std::istringstream lines(ReadWholeFile("/proc/" + std::to_string(pid) + "/status"));
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  }
  return 0;
}

inline Display* RoadDisplay() { return GDK_DISPLAY_XDISPLAY(gdk_display_get_default()); }

// One property of a window as the X server has it: its type (0 when the window has none or is
// gone) and its first value when that is a 32-bit item.
struct WindowProperty {
  Atom type = 0;
  bool has_value = false;
  unsigned long value = 0;
};

inline WindowProperty ReadWindowProperty(unsigned long window, const char* name, Atom wanted) {
  gdk_x11_display_error_trap_push(gdk_display_get_default());
  const XProperty read = ReadXProperty(RoadDisplay(), window, name, wanted, 2);
  gdk_x11_display_error_trap_pop_ignored(gdk_display_get_default());
  WindowProperty property;
  property.type = read.type;
  if (!read.items.empty()) {
    property.has_value = true;
    property.value = read.items.front();
  }
  return property;
}

// Whether the window is embedded in another one (a game frame carries _XEMBED_INFO).
inline bool IsEmbedded(unsigned long window) {
  return ReadWindowProperty(window, "_XEMBED_INFO", AnyPropertyType).type != 0;
}

// The game frames inside a main window: the embedded windows.
inline void CollectFrames(Window window, std::vector<Window>* frames) {
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  gdk_x11_display_error_trap_push(gdk_display_get_default());
  const Status listed = XQueryTree(RoadDisplay(), window, &root, &parent, &children, &count);
  gdk_x11_display_error_trap_pop_ignored(gdk_display_get_default());
  if (!listed) return;
  for (unsigned i = 0; i < count; ++i) {
    if (IsEmbedded(children[i])) {
      frames->push_back(children[i]);
    } else {
      CollectFrames(children[i], frames);
    }
  }
  if (children) XFree(children);
}

inline std::vector<Window> FramesOf(WindowId main) {
  std::vector<Window> frames;
  if (main != 0) CollectFrames(main, &frames);
  return frames;
}

// The one frame of the main window that is mapped, or 0 (none, or more than one).
inline Window ShownFrameOf(WindowId main) {
  Window shown = 0;
  for (Window frame : FramesOf(main)) {
    if (IsMapped(frame)) {
      if (shown != 0) return 0;
      shown = frame;
    }
  }
  return shown;
}

// The login page window of a login under way (the background and the page share the title).
inline unsigned long FindLoginPage(std::chrono::milliseconds limit) {
  unsigned long page = 0;
  WaitFor(
      [&] {
        for (unsigned long id : VisibleWindowsNamed(kRoadTitle)) {
          const Geometry g = GeometryOf(id);
          if (g.width == 888 && g.height == 518 && g.x == 353) page = id;
        }
        return page != 0;
      },
      limit);
  return page;
}

// The main window once it spreads over the screen (a game frame inside it carries the title
// too, and may show before the main window has grown).
inline WindowId FindMainWindow(std::chrono::milliseconds limit) {
  WindowId main = 0;
  WaitFor(
      [&] {
        for (unsigned long id : VisibleWindowsNamed(kRoadTitle)) {
          if (GeometryOf(id).width > 1000 && !IsEmbedded(id)) main = static_cast<WindowId>(id);
        }
        return main != 0;
      },
      limit);
  return main;
}

// Whether the window's bounding shape is cut out of its rectangle. The login page is shaped from
// a snapshot of its painted content, and it shows only once its load has finished: a cut shape
// means the page has been laid out and painted and its script has run.
inline bool IsShaped(unsigned long window) {
  int count = 0;
  int ordering = 0;
  gdk_x11_display_error_trap_push(gdk_display_get_default());
  XRectangle* rectangles = XShapeGetRectangles(RoadDisplay(), window, ShapeBounding, &count, &ordering);
  gdk_x11_display_error_trap_pop_ignored(gdk_display_get_default());
  if (rectangles) XFree(rectangles);
  return count > 1;
}

// Types the account and a password into the login page's form (the account field at a fixed
// place) and sends it. Without a window manager a click moves no keyboard focus: the focus goes
// where the player clicked. The password field is reached with Tab, not a click: the engine queues
// key strokes apart from clicks, and on a loaded machine a click on the password field overtook
// the account's last letters, which went into the password.
inline void TypeLogin(unsigned long page, const std::string& account) {
  // Loaded, painted and its script run: a sanitizer build on a loaded machine takes its time.
  WaitFor([&] { return IsShaped(page); }, std::chrono::seconds(30));
  const Geometry g = GeometryOf(page);
  Click(g.x + 290, g.y + 181);
  XDo({"windowfocus", "--sync", std::to_string(page)});
  XDo({"type", account});
  XDo({"key", "Tab"});
  XDo({"type", "secret"});
  XDo({"key", "Return"});
}

// The requests for `path` in the service's request log whose line holds `text`.
inline int LoggedRequests(const std::string& log, const std::string& path, const std::string& text) {
  std::istringstream lines(ReadWholeFile(log));
  const std::string logged_path = R"("path":")" + path + '"';
  int n = 0;
  for (std::string line; std::getline(lines, line);) {
    if (line.find(logged_path) != std::string::npos && line.find(text) != std::string::npos) ++n;
  }
  return n;
}

// Requests for game pages the service has logged whose line holds `text` (the page itself, not
// the pieces it loads, whose Referer names it).
inline int GamePageRequests(const std::string& log, const std::string& text) {
  return LoggedRequests(log, "/game/play.html", text);
}

// The reports game pages have sent the service (a key, a change of focus, "ready" once a page
// runs) whose query holds `text`, such as "who=bob&type=ready".
inline int GamePageReports(const std::string& log, const std::string& text) {
  return LoggedRequests(log, "/game/input", text);
}

// Whether the game page of `account` (plain ASCII) has reported that it listens for keys, its
// script run and its title set.
inline bool GamePageListens(const std::string& log, const std::string& account) {
  return GamePageReports(log, "who=" + account + "&type=ready") > 0;
}

// The small message box over the main window (a question or a refusal), or 0.
inline unsigned long FindMessageBox(WindowId main, std::chrono::milliseconds limit) {
  unsigned long box = 0;
  WaitFor(
      [&] {
        for (unsigned long id : VisibleWindowsNamed(kRoadTitle)) {
          const Geometry g = GeometryOf(id);
          if (id != main && g.width < 600 && g.height < 300) box = id;
        }
        return box != 0;
      },
      limit);
  return box;
}

// The process that owns a window (_NET_WM_PID), 0 when unknown or the window is gone.
inline pid_t WindowPid(unsigned long window) {
  const WindowProperty pid = ReadWindowProperty(window, "_NET_WM_PID", XA_CARDINAL);
  return pid.has_value ? static_cast<pid_t>(pid.value) : 0;
}

// Windows of the program on screen whose process is gone.
inline std::vector<unsigned long> OrphanWindows() {
  std::vector<unsigned long> orphans;
  for (unsigned long id : VisibleWindowsNamed(kRoadTitle)) {
    const pid_t pid = WindowPid(id);
    if (pid != 0 && !ProcessAlive(pid)) orphans.push_back(id);
  }
  return orphans;
}

}  // namespace ylcs::testing
