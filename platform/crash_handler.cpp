#include "platform/crash_handler.h"

#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstring>
#include <new>

#include "platform/fd.h"

namespace ylcs {

namespace {

// Signal handlers can only reach process-wide state; these are set once, before any handler runs.
constexpr std::size_t kPathMax = 4096;
std::array<char, kPathMax> g_report_path{};
std::atomic<bool> g_reported{false};
std::atomic<bool> g_report_written{false};
constexpr std::array kFatalSignals{SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};

void WriteText(int fd, const char* text) {
  std::size_t left = std::strlen(text);
  while (left > 0) {
    const ssize_t n = write(fd, text, left);
    if (n <= 0) return;
    text += n;
    left -= static_cast<std::size_t>(n);
  }
}

// Decimal without stdio (not async-signal-safe).
void WriteNumber(int fd, unsigned long value) {
  char digits[24];
  std::size_t i = sizeof digits;
  digits[--i] = '\0';
  do {
    digits[--i] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0 && i > 0);
  WriteText(fd, digits + i);
}

void CopyFile(int to_fd, const char* from_path) {
  const Fd from(open(from_path, O_RDONLY | O_CLOEXEC));
  if (!from) return;
  char buffer[4096];
  ssize_t n;
  while ((n = read(from.get(), buffer, sizeof buffer)) > 0) {
    if (write(to_fd, buffer, static_cast<std::size_t>(n)) != n) break;
  }
}

void WriteReport(int signal_number, const siginfo_t* info) {
  // Made anew and for this user alone: a report holds the memory map, and a link planted where
  // the report goes must not redirect the write (unlink removes the link itself, not its target).
  unlink(g_report_path.data());
  const Fd report(open(g_report_path.data(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!report) return;
  const int fd = report.get();
  WriteText(fd, "ylcskelvo crash report\nsignal: ");
  WriteNumber(fd, static_cast<unsigned long>(signal_number));
  WriteText(fd, " (");
  WriteText(fd, sigabbrev_np(signal_number) ? sigabbrev_np(signal_number) : "?");
  WriteText(fd, ")\ncode: ");
  WriteNumber(fd, static_cast<unsigned long>(info ? info->si_code : 0));
  WriteText(fd, "\npid: ");
  WriteNumber(fd, static_cast<unsigned long>(getpid()));
  WriteText(fd, "\n\nbacktrace:\n");
  void* frames[64];
  const int count = backtrace(frames, static_cast<int>(std::size(frames)));
  backtrace_symbols_fd(frames, count, fd);
  WriteText(fd, "\nmemory map:\n");
  CopyFile(fd, "/proc/self/maps");
}

void OnFatalSignal(int signal_number, siginfo_t* info, void*) {
  if (!g_reported.exchange(true)) {
    WriteReport(signal_number, info);
    g_report_written = true;
  } else {
    // Another thread crashed first: let it finish its report before this one ends the process.
    const timespec pause{0, 10'000'000L};
    for (int i = 0; i < 500 && !g_report_written; ++i) nanosleep(&pause, nullptr);
  }
  // Let the system's own handling follow: the default action, raised again on return.
  signal(signal_number, SIG_DFL);
  if (info == nullptr || info->si_code <= 0) raise(signal_number);
}

// --- an alternate signal stack for every thread ---------------------------------------------
// The handler runs on a stack of its own, so a stack overflow can still be reported. Such a stack
// belongs to one thread, so every thread started after the handler is installed gets one: the
// process's pthread_create (the one every library calls too) is wrapped below.

constexpr std::size_t kAlternateStackBytes = std::size_t{64} * 1024;
std::atomic<bool> g_installed{false};
pthread_key_t g_stack_key{};

// At the end of a thread: its stack goes, after the thread stopped using it for signals.
void ReleaseAlternateStack(void* memory) {
  stack_t current{};
  if (sigaltstack(nullptr, &current) == 0 && current.ss_sp == memory) {
    stack_t off{};
    off.ss_flags = SS_DISABLE;
    sigaltstack(&off, nullptr);
  }
  munmap(memory, kAlternateStackBytes);
}

void GiveThisThreadAnAlternateStack() {
  if (!g_installed.load()) return;
  // A thread that has one already (a sanitizer gives each thread its own) keeps it.
  stack_t current{};
  if (sigaltstack(nullptr, &current) != 0 || (current.ss_flags & SS_DISABLE) == 0) return;
  void* memory = mmap(nullptr, kAlternateStackBytes, PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
  if (memory == MAP_FAILED) return;
  stack_t stack{};
  stack.ss_sp = memory;
  stack.ss_size = kAlternateStackBytes;
  if (sigaltstack(&stack, nullptr) != 0 || pthread_setspecific(g_stack_key, memory) != 0) {
    ReleaseAlternateStack(memory);
  }
}

struct ThreadStart {
  void* (*routine)(void*);
  void* argument;
};

void* StartWithAlternateStack(void* start) {
  const ThreadStart what = *static_cast<ThreadStart*>(start);
  delete static_cast<ThreadStart*>(start);
  GiveThisThreadAnAlternateStack();
  return what.routine(what.argument);
}

using PthreadCreate = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);

PthreadCreate SystemPthreadCreate() {
  static const auto system = reinterpret_cast<PthreadCreate>(dlsym(RTLD_NEXT, "pthread_create"));
  return system;
}

}  // namespace

}  // namespace ylcs

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*routine)(void*),
                              void* argument) {
  const ylcs::PthreadCreate system = ylcs::SystemPthreadCreate();
  if (system == nullptr) return EAGAIN;
  if (!ylcs::g_installed.load()) return system(thread, attributes, routine, argument);
  auto* start = new (std::nothrow) ylcs::ThreadStart{routine, argument};
  if (start == nullptr) return system(thread, attributes, routine, argument);
  const int result = system(thread, attributes, &ylcs::StartWithAlternateStack, start);
  if (result != 0) delete start;
  return result;
}

namespace ylcs {

void InstallCrashHandler(const std::string& report_path) {
  if (report_path.empty() || report_path.size() >= kPathMax) return;
  std::memcpy(g_report_path.data(), report_path.c_str(), report_path.size() + 1);

  // backtrace() loads libgcc on first use, which must not happen inside the handler.
  void* warm_up[1];
  backtrace(warm_up, 1);

  // This thread's stack for the handler.
  static std::array<char, std::size_t{64} * 1024> alternate_stack;
  stack_t stack{};
  stack.ss_sp = alternate_stack.data();
  stack.ss_size = alternate_stack.size();
  sigaltstack(&stack, nullptr);
  // Threads started from now on get a stack of their own.
  if (!g_installed.load() && pthread_key_create(&g_stack_key, &ReleaseAlternateStack) == 0)
    g_installed = true;

  struct sigaction action {};
  action.sa_sigaction = OnFatalSignal;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  for (int sig : kFatalSignals) sigaction(sig, &action, nullptr);
}

}  // namespace ylcs
