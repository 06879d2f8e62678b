// Prints the CPU time the global key listener spends on one key press: from the moment the
// press is on its way to the X server until the handler has matched it against the three
// hotkeys (boss F10, window switch Ctrl+Tab, sound Ctrl+Q), on the listening thread only. The
// presses come from XTest on a connection apart; the median and the 90th percentile of many.
//   global_key_listener_bench [presses]    (needs a display: xvfb-run -a global_key_listener_bench)

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <glib.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/global_key_listener.h"
#include "platform/x11_handles.h"
#include "rules/app/settings_values.h"
#include "rules/hotkeys/virtual_keys.h"

namespace {

double ThreadCpuMicros() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

double Percentile(std::vector<double> values, double p) {
  std::sort(values.begin(), values.end());
  return values[static_cast<std::size_t>(p * static_cast<double>(values.size() - 1))];
}

}  // namespace

int main(int argc, char** argv) {
  using namespace ylcs;
  const int presses = argc > 1 ? std::max(10, std::atoi(argv[1])) : 500;

  XDisplayPtr sender(XOpenDisplay(nullptr));
  int event = 0, error = 0, major = 0, minor = 0;
  if (!sender || !XTestQueryExtension(sender.get(), &event, &error, &major, &minor)) {
    std::fprintf(stderr, "global_key_listener_bench: needs a display with XTest\n");
    return 1;
  }
  const unsigned keycode = XKeysymToKeycode(sender.get(), XK_q);

  const HotKey hotkeys[] = {{0, VK_F10}, {kModCtrl, VK_TAB}, {kModCtrl, 81}};
  int matched = 0;
  bool handled = false;
  double started = 0;
  std::vector<double> samples;
  GlobalKeyListener listener([&](int vk, int modifiers) {
    for (const HotKey& key : hotkeys) matched += MatchesHotKey(key, vk, modifiers) ? 1 : 0;
    samples.push_back(ThreadCpuMicros() - started);
    handled = true;
  });
  if (!listener.Start()) {
    std::fprintf(stderr, "global_key_listener_bench: the listener could not start\n");
    return 1;
  }

  for (int i = 0; i < presses + 20; ++i) {  // the first 20 warm up
    handled = false;
    XTestFakeKeyEvent(sender.get(), keycode, True, 0);
    XFlush(sender.get());
    started = ThreadCpuMicros();
    while (!handled) g_main_context_iteration(nullptr, TRUE);
    XTestFakeKeyEvent(sender.get(), keycode, False, 0);
    XSync(sender.get(), False);
    // Let the release be read before the next press is timed.
    for (int spin = 0; spin < 3; ++spin) {
      g_usleep(1000);
      while (g_main_context_iteration(nullptr, FALSE)) {
      }
    }
  }
  samples.erase(samples.begin(), samples.begin() + 20);
  std::printf("key press handled by the listener (thread CPU time, %zu presses, three hotkeys matched):\n",
              samples.size());
  std::printf("  median %.1f us, 90th percentile %.1f us (matches: %d)\n", Percentile(samples, 0.5),
              Percentile(samples, 0.9), matched);
  return 0;
}
