/*
 * Starts further processes with fork and execve. Everything the child needs is copied into an
 * ExecArgs before the fork, because between fork and exec only async-signal-safe calls may run.
 * StartDetached forks twice and waits only for the short-lived middle process. ChildProcess::Start
 * forks once and adds a GLib child watch that reaps the child, clears a shared flag and reports an
 * abnormal end. TerminateAndReap kills the child and then turns the main loop until that flag
 * clears.
 */
#include "platform/process.h"

#include <glib.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace ylcs {

namespace {

// The names set by SetOwnEnvironmentVariable (on the UI thread, as the process starts).
std::vector<std::string>& OwnVariables() {
  static std::vector<std::string> names;
  return names;
}

// A null-ended array of pointers into `strings`.
std::vector<char*> PointersTo(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  pointers.reserve(strings.size() + 1);
  // The pointers point into the strings' own buffers, so the strings must stay unchanged for as
  // long as the pointers are used.
  for (auto& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

std::vector<std::string> EnvironmentOfStartedProcesses() {
  gchar** environment = g_get_environ();
  // g_environ_unsetenv returns the updated array, which must replace the old pointer on every
  // step.
  for (const std::string& name : OwnVariables()) environment = g_environ_unsetenv(environment, name.c_str());
  std::vector<std::string> entries;
  for (gchar** entry = environment; entry && *entry; ++entry) entries.emplace_back(*entry);
  g_strfreev(environment);
  return entries;
}

// Everything the child needs, prepared before fork: after it only async-signal-safe calls run.
struct ExecArgs {
  explicit ExecArgs(const std::vector<std::string>& args)
      : strings(args), environment(EnvironmentOfStartedProcesses()) {
    // Built in the body, after the string members are filled, because the pointers refer into
    // them; a copy of an ExecArgs would still point into the original's strings.
    pointers = PointersTo(strings);
    environment_pointers = PointersTo(environment);
  }
  std::vector<std::string> strings;
  std::vector<char*> pointers;
  std::vector<std::string> environment;
  std::vector<char*> environment_pointers;
};

// Runs in the forked child; never returns.
[[noreturn]] void ExecLowPriority(const ExecArgs& args) {
  sigset_t none;
  sigemptyset(&none);
  // The child inherits the parent's signal mask and any ignored dispositions across execve, so the
  // new program starts with no signal blocked and with SIGPIPE at its default.
  sigprocmask(SIG_SETMASK, &none, nullptr);
  signal(SIGPIPE, SIG_DFL);
  setpriority(PRIO_PROCESS, 0, 19);
  // Closes every descriptor from 3 to the highest one, leaving only stdin, stdout and stderr to
  // the new program.
  syscall(SYS_close_range, 3u, ~0u, 0u);
  execve(args.pointers[0], args.pointers.data(), args.environment_pointers.data());
  // Reached only when execve failed; 127 is the shell's status for a command that could not be
  // run.
  _exit(127);
}

pid_t WaitRetrying(pid_t pid, int* status) {
  pid_t r;
  do {
    r = waitpid(pid, status, 0);
  } while (r < 0 && errno == EINTR);
  return r;
}

// A child that did not end by itself with success says so on stderr: the one trace a player can
// send of a tab that vanished.
void ReportAbnormalEnd(pid_t pid, int status) {
  if (WIFSIGNALED(status)) {
    g_printerr("ylcs: process %d ended by signal %d (%s)\n", static_cast<int>(pid), WTERMSIG(status),
               g_strsignal(WTERMSIG(status)));
  } else if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
    g_printerr("ylcs: process %d ended with exit status %d\n", static_cast<int>(pid), WEXITSTATUS(status));
  }
}

}  // namespace

void SetOwnEnvironmentVariable(const char* name, const char* value) {
  // A value the user set is kept and not recorded, so started processes still receive it.
  if (g_getenv(name) != nullptr) return;
  g_setenv(name, value, TRUE);
  OwnVariables().emplace_back(name);
}

std::vector<std::string> OwnEnvironmentVariables() { return OwnVariables(); }

bool StartDetached(const std::vector<std::string>& argv) {
  if (argv.empty()) return false;
  const ExecArgs args(argv);
  const pid_t middle = fork();
  if (middle < 0) return false;
  if (middle == 0) {
    const pid_t grandchild = fork();
    if (grandchild == 0) ExecLowPriority(args);
    // The middle process exits at once, so the grandchild is reparented; its status is 0 only when
    // the grandchild's fork succeeded.
    _exit(grandchild < 0 ? 1 : 0);
  }
  int status = 0;
  return WaitRetrying(middle, &status) == middle && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

struct ChildProcess::Watch {
  bool running = true;
};

std::optional<ChildProcess> ChildProcess::Start(const std::vector<std::string>& argv) {
  if (argv.empty()) return std::nullopt;
  const ExecArgs args(argv);
  const pid_t pid = fork();
  if (pid < 0) return std::nullopt;
  if (pid == 0) ExecLowPriority(args);

  auto watch = std::make_shared<Watch>();
  // The GLib source holds its own heap copy of the shared pointer, deleted by the destroy notify,
  // so the flag outlives every ChildProcess copy.
  auto* held = new std::shared_ptr<Watch>(watch);
  g_child_watch_add_full(
      G_PRIORITY_DEFAULT, pid,
      +[](GPid child, gint status, gpointer data) {
        (*static_cast<std::shared_ptr<Watch>*>(data))->running = false;
        ReportAbnormalEnd(child, status);
      },
      held, +[](gpointer data) { delete static_cast<std::shared_ptr<Watch>*>(data); });
  return ChildProcess(pid, std::move(watch));
}

// Signal 0 only tests for existence; EPERM means the process exists under another user. The pid >
// 0 test matters because kill with 0 or a negative pid addresses process groups.
bool ProcessExists(pid_t pid) { return pid > 0 && (kill(pid, 0) == 0 || errno == EPERM); }

bool ChildProcess::IsRunning() const { return watch_ && watch_->running; }

void ChildProcess::Terminate() const {
  // Only signals while the child is still unreaped, since after reaping its pid may belong to an
  // unrelated process.
  if (IsRunning()) kill(pid_, SIGKILL);
}

void ChildProcess::TerminateAndReap() const {
  Terminate();
  const gint64 deadline = g_get_monotonic_time() + G_USEC_PER_SEC;
  // Dispatches pending sources without blocking so that the child watch can run, and sleeps a
  // millisecond whenever nothing was pending; it gives up after one second.
  while (IsRunning() && g_get_monotonic_time() < deadline) {
    if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(1000);
  }
}

}  // namespace ylcs
