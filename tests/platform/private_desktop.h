#pragma once
// A display of the test's own (Xvfb on a free number), optionally with a window manager, so a
// test may change the keyboard's repeat rate, move the focus and press keys without disturbing
// tests that run beside it on the shared display. Commands (xdotool) are run against it.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <X11/Xlib.h>
#include <glib.h>

#include "platform/x11_properties.h"
#include "process_driver.h"

namespace ylcs::testing {

class PrivateDesktop {
 public:
  // Starts Xvfb with a screen of that size, and openbox when `window_manager` is set. name() is
  // empty when Xvfb did not come up.
  explicit PrivateDesktop(bool window_manager = false, const std::string& screen = "1024x768x24") {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return;
    server_ = ::fork();
    if (server_ == 0) {
      ::dup2(fds[1], 3);  // -displayfd writes the display number there
      const int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, STDERR_FILENO);
      ::execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", screen.c_str(), "-nolisten", "tcp",
               static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(fds[1]);
    const std::string number = ReadFirstLine(fds[0], std::chrono::seconds(15));
    ::close(fds[0]);
    if (number.empty()) return;
    name_ = ":" + number;
    if (window_manager) StartWindowManager();
  }
  PrivateDesktop(const PrivateDesktop&) = delete;
  PrivateDesktop& operator=(const PrivateDesktop&) = delete;
  ~PrivateDesktop() {
    End(window_manager_);
    End(server_);
  }

  const std::string& name() const { return name_; }

  // Starts openbox (once) and waits until it has announced itself.
  void StartWindowManager() {
    if (window_manager_ > 0 || name_.empty()) return;
    window_manager_ = Spawn({"openbox", "--sm-disable"});
    WaitForWindowManager();
  }
  bool HasWindowManager() const { return window_manager_ > 0; }

  // Starts a program on this display; its pid.
  pid_t Spawn(const std::vector<std::string>& args) const {
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const std::string display = "DISPLAY=" + name_;
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::putenv(const_cast<char*>(display.c_str()));
      // Errors stay on the test's output: a command that fails says why there.
      const int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, STDOUT_FILENO);
      ::execvp(argv[0], argv.data());
      ::_exit(127);
    }
    return pid;
  }

  // Runs a program on this display to its end, this process's main loop running meanwhile;
  // true when it exited with 0.
  bool RunSpinning(const std::vector<std::string>& args) const { return WaitSpinning(Spawn(args)); }

  // Waits (up to a minute) for a program started with Spawn, running the main loop meanwhile.
  static bool WaitSpinning(pid_t pid) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        return false;
      }
      while (g_main_context_iteration(nullptr, FALSE)) {
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

 private:
  // The window manager announces itself with _NET_SUPPORTING_WM_CHECK on the root window.
  void WaitForWindowManager() const {
    Display* x = XOpenDisplay(name_.c_str());
    if (!x) return;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
      const bool found =
          !ReadXProperty(x, DefaultRootWindow(x), "_NET_SUPPORTING_WM_CHECK", AnyPropertyType, 1)
               .items.empty();
      if (found) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    XCloseDisplay(x);
  }

  static void End(pid_t pid) {
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
    }
  }

  pid_t server_ = -1;
  pid_t window_manager_ = -1;
  std::string name_;
};

}  // namespace ylcs::testing
