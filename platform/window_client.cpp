/*
 * Finds the process of the X client that made a window, through the X Resource extension, and
 * tells whether a process of this user executes a given file. The first needs GDK's connection on
 * X11 and gives 0 on any failure. The second reads only /proc, comparing device and inode.
 */
#include "platform/window_client.h"

#include <X11/Xlib.h>
#include <X11/extensions/XRes.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/x11_trap.h"

namespace ylcs {

pid_t WindowClientProcess(std::uint32_t window) {
  Display* display = GdkXDisplay();
  if (window == 0 || display == nullptr) return 0;
  int event_base = 0;
  int error_base = 0;
  if (!XResQueryExtension(display, &event_base, &error_base)) return 0;

  XResClientIdSpec spec{};
  spec.client = window;  // any resource of a client names that client
  spec.mask = XRES_CLIENT_ID_PID_MASK;
  long count = 0;
  XResClientIdValue* ids = nullptr;
  Status status = !Success;
  // The window may be gone by now: the server then answers with an error, trapped here.
  if (!WithoutXErrors([&] { status = XResQueryClientIds(display, 1, &spec, &count, &ids); }) ||
      status != Success) {
    return 0;
  }
  pid_t pid = 0;
  // The reply may hold several ids; the first positive pid is kept, and a value of zero or less
  // lets the search go on.
  for (long i = 0; i < count && pid <= 0; ++i) pid = XResGetClientPid(&ids[i]);
  XResClientIdsDestroy(count, ids);
  return pid > 0 ? pid : 0;
}

bool ProcessRunsFile(pid_t pid, const std::string& path) {
  if (pid <= 0) return false;
  const std::string process = "/proc/" + std::to_string(pid);
  struct stat owner {};
  struct stat running {};
  struct stat file {};
  // The process's /proc entry is owned by the process's user, so a process of another user is
  // refused before its executable is compared.
  if (stat(process.c_str(), &owner) != 0 || owner.st_uid != getuid()) return false;
  if (stat((process + "/exe").c_str(), &running) != 0 || stat(path.c_str(), &file) != 0) return false;
  return running.st_dev == file.st_dev && running.st_ino == file.st_ino;
}

}  // namespace ylcs
