// Prints the time from a boss-key press to the main window being unmapped: the launcher runs
// with one stand-in game tab, F10 is pressed with XTest on a connection apart, and the unmap is
// read from the X server on that connection. Each hide is followed by a restore (not timed); the
// median and the 90th percentile of many hides.
//   tests/with-desktop.sh build/bench/boss_key_bench [presses]   (or under xvfb-run -a)

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <glib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/x11_handles.h"

namespace {

using Clock = std::chrono::steady_clock;

double Percentile(std::vector<double> values, double p) {
  std::sort(values.begin(), values.end());
  return values[static_cast<std::size_t>(p * static_cast<double>(values.size() - 1))];
}

// The main window's id, from the stand-in tab's log ("owner <id>"), once its frame is there.
unsigned long MainWindowOf(const std::string& folder) {
  const auto deadline = Clock::now() + std::chrono::seconds(30);
  while (Clock::now() < deadline) {
    GDir* dir = g_dir_open(folder.c_str(), 0, nullptr);
    for (const char* name = dir ? g_dir_read_name(dir) : nullptr; name; name = g_dir_read_name(dir)) {
      std::ifstream log(folder + "/" + name);
      std::stringstream text;
      text << log.rdbuf();
      unsigned long owner = 0;
      if (std::sscanf(text.str().c_str(), "owner %lu", &owner) == 1 &&
          text.str().find("frame ") != std::string::npos) {
        g_dir_close(dir);
        return owner;
      }
    }
    if (dir) g_dir_close(dir);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return 0;
}

// Waits for the window to be mapped (or unmapped); false after 5 s.
bool WaitForMapState(Display* display, unsigned long window, bool mapped) {
  const auto deadline = Clock::now() + std::chrono::seconds(5);
  while (Clock::now() < deadline) {
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.xany.window != window || event.xany.send_event) continue;
      if (event.type == (mapped ? MapNotify : UnmapNotify)) return true;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  const int presses = argc > 1 ? std::max(5, std::atoi(argv[1])) : 60;
  ylcs::XDisplayPtr display(XOpenDisplay(nullptr));
  int event = 0, error = 0, major = 0, minor = 0;
  if (!display || !XTestQueryExtension(display.get(), &event, &error, &major, &minor)) {
    std::fprintf(stderr, "boss_key_bench: needs a display with XTest\n");
    return 1;
  }
  gchar* home = g_dir_make_tmp("ylcs-boss-bench-XXXXXX", nullptr);
  const std::string folder = std::string(home) + "/tabs";
  g_mkdir_with_parents(folder.c_str(), 0700);
  g_setenv("HOME", home, TRUE);
  g_setenv("XDG_CONFIG_HOME", (std::string(home) + "/.config").c_str(), TRUE);
  g_setenv("XDG_DATA_HOME", (std::string(home) + "/.local/share").c_str(), TRUE);
  g_setenv("XDG_CACHE_HOME", (std::string(home) + "/.cache").c_str(), TRUE);
  g_setenv("YLCS_SERVICE_HOST", "127.0.0.1:9", TRUE);
  g_setenv("YLCS_CHILD_PROGRAM", FAKE_TAB_CHILD, TRUE);
  g_setenv("FAKE_TAB_DIR", folder.c_str(), TRUE);

  const pid_t launcher = fork();
  if (launcher == 0) {
    execl(YLCSKELVO, YLCSKELVO, "/YlcsKelvoD", static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  const unsigned long window = MainWindowOf(folder);
  if (window != 0) {
    XSelectInput(display.get(), window, StructureNotifyMask);
    XSync(display.get(), False);
    std::this_thread::sleep_for(std::chrono::seconds(1));  // the first frame shown and placed
    const unsigned keycode = XKeysymToKeycode(display.get(), XK_F10);
    auto press = [&] {
      XTestFakeKeyEvent(display.get(), keycode, True, CurrentTime);
      XTestFakeKeyEvent(display.get(), keycode, False, CurrentTime);
      XFlush(display.get());
    };
    std::vector<double> samples;
    for (int i = 0; i < presses; ++i) {
      XSync(display.get(), False);
      while (XPending(display.get()) > 0) {
        XEvent stale;
        XNextEvent(display.get(), &stale);
      }
      const auto started = Clock::now();
      press();
      if (!WaitForMapState(display.get(), window, false)) break;
      samples.push_back(std::chrono::duration<double, std::milli>(Clock::now() - started).count());
      press();
      if (!WaitForMapState(display.get(), window, true)) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (samples.empty()) {
      std::fprintf(stderr, "boss_key_bench: the main window did not hide\n");
    } else {
      std::printf("boss key to unmapped main window: median %.2f ms, 90th percentile %.2f ms (%zu presses)\n",
                  Percentile(samples, 0.5), Percentile(samples, 0.9), samples.size());
    }
    status = samples.empty() ? 1 : 0;
  } else {
    std::fprintf(stderr, "boss_key_bench: no main window with a tab\n");
    status = 1;
  }
  kill(launcher, SIGTERM);
  waitpid(launcher, nullptr, 0);
  gchar* rm[] = {const_cast<gchar*>("rm"), const_cast<gchar*>("-rf"), home, nullptr};
  g_spawn_sync(nullptr, rm, nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, nullptr, nullptr, nullptr,
               nullptr);
  g_free(home);
  return status;
}
