// Test helper: installs the program's crash handler like the program does (report beside the
// executable) and then crashes: "segv" once, "twice" from two threads at the same moment,
// "overflow" by a stack overflow on a worker thread. "path <file>" crashes not: it prints
// "started", waits until the file exists and then prints the program's path and folder.

#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <thread>

#include "platform/crash_handler.h"
#include "platform/folders.h"
#include "rules/app/program_files.h"

namespace {

// A store to a page without access: a real memory fault, which the sanitizers leave to the handler.
volatile int* g_forbidden = nullptr;

[[gnu::noinline]] void Crash() { *g_forbidden = 1; }

// Deeper and deeper until the stack runs out; the frames stay because each one is used after the
// call returns.
volatile int g_bottom = -1;  // never reached: the stack runs out first
[[gnu::noinline]] int Recurse(int depth) {
  if (depth == g_bottom) return 0;
  volatile char frame[4096];
  frame[0] = static_cast<char>(depth);
  const int below = Recurse(depth + 1);
  return below + frame[0];
}

// Prints the program's path once the test has had the chance to rename the running file.
int ReportPathAfter(const char* go_file) {
  std::printf("started\n");
  std::fflush(stdout);
  for (int i = 0; i < 2000 && access(go_file, F_OK) != 0; ++i) usleep(10'000);
  std::printf("%s\n%s\n", ylcs::ProgramPath().c_str(), ylcs::ProgramFolder().c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2 && std::strcmp(argv[1], "path") == 0) return ReportPathAfter(argv[2]);
  ylcs::InstallCrashHandler(ylcs::CrashReportPathFor(ylcs::ProgramPath()));
  g_forbidden =
      static_cast<volatile int*>(mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
  const char* how = argc > 1 ? argv[1] : "segv";
  if (std::strcmp(how, "twice") == 0) {
    pthread_barrier_t barrier;
    pthread_barrier_init(&barrier, nullptr, 2);
    std::thread other([&] {
      pthread_barrier_wait(&barrier);
      Crash();
    });
    pthread_barrier_wait(&barrier);
    Crash();
    other.join();
  }
  if (std::strcmp(how, "overflow") == 0) {
    std::thread worker([] { std::printf("%d\n", Recurse(0)); });
    worker.join();
  }
  if (std::strcmp(how, "abort") == 0) abort();
  Crash();
  return 0;
}
