// The road of a login and the memory of game tabs, against bare WebKitGTK windows loading the
// same pages from the same service: the project's own bare window (bare_webview) and WebKitGTK's
// MiniBrowser. The moments are the pages' own: the service serves copies of the login and game
// pages (prepared by bench/login_road.sh) that request "/bench/loaded?page=<name>" from their load
// event, and "/bench/loaded?page=command" as the login page sends its login command; the
// service's request log tells when each arrived, on the system's monotonic clock, which is this
// program's clock too. The subjects take turns, run after run, and each figure prints its median
// and its ratio to the bare windows' medians.
// Usage (in a display): login_road_bench <ylcskelvo> <ylcs_service> <bare_webview> <MiniBrowser>
//                       <content folder> [runs]

// The test drivers use gtest; it comes before the X headers, whose macros clash with it.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "road_driver.h"

namespace {

using namespace ylcs::testing;
using ylcs::WindowId;

double NowMs() { return static_cast<double>(g_get_monotonic_time()) / 1000.0; }

// Proportional set size of every process under this run's HOME (the whole tree of a subject:
// its own processes and the engine's web and network processes), in MiB.
// With YLCS_BENCH_DETAIL set, each process's share is printed on stderr.
double HomePssMiB() {
  static const bool detail = g_getenv("YLCS_BENCH_DETAIL") != nullptr;
  double kib = 0;
  for (const ProcessInfo& process : ProcessesOfThisHome()) {
    const std::string rollup = ReadWholeFile("/proc/" + std::to_string(process.pid) + "/smaps_rollup");
    const auto at = rollup.find("\nPss:");
    if (at == std::string::npos) continue;
    const double pss = std::strtod(rollup.c_str() + at + 5, nullptr);
    kib += pss;
    if (detail)
      std::fprintf(stderr, "  %7.1f MiB  %d %.80s\n", pss / 1024.0, process.pid, process.cmdline.c_str());
  }
  if (detail) std::fprintf(stderr, "  %7.1f MiB  in all\n", kib / 1024.0);
  return kib / 1024.0;
}

void KillHome() {
  KillProcessesOfThisHome();
  while (waitpid(-1, nullptr, WNOHANG) > 0) {
  }
}

// The arrival times of the beacons of one page in the service's log.
class Beacons {
 public:
  explicit Beacons(std::string log) : log_(std::move(log)) {}

  std::vector<double> Of(const std::string& page) const {
    std::vector<double> times;
    std::istringstream lines(ReadWholeFile(log_));
    for (std::string line; std::getline(lines, line);) {
      if (line.find(R"("path":"/bench/loaded")") == std::string::npos) continue;
      if (line.find("page=" + page + "&") == std::string::npos) continue;
      const auto at = line.find(R"("t_ms":)");
      if (at != std::string::npos) times.push_back(std::strtod(line.c_str() + at + 7, nullptr));
    }
    return times;
  }

  // The time of the next beacon of `page` after the ones already seen, or nothing.
  std::optional<double> Next(const std::string& page, std::chrono::milliseconds limit) {
    std::size_t& seen = seen_[page];
    std::vector<double> times;
    if (!WaitFor([&] { return (times = Of(page)).size() > seen; }, limit)) return std::nullopt;
    return times[seen++];
  }

  // Forgets what arrived so far (a subject that was killed may have left beacons behind).
  void Skip() {
    for (const char* page : {"login", "game", "command"}) seen_[page] = Of(page).size();
  }

 private:
  std::string log_;
  std::map<std::string, std::size_t> seen_;
};

struct Sample {
  std::map<std::string, std::vector<double>> values;
  void Add(const std::string& name, std::optional<double> value) {
    if (value) values[name].push_back(*value);
  }
  std::optional<double> Median(const std::string& name) const {
    const auto it = values.find(name);
    if (it == values.end() || it->second.empty()) return std::nullopt;
    std::vector<double> v = it->second;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
  }
};

std::optional<double> Minus(std::optional<double> a, std::optional<double> b) {
  if (!a || !b) return std::nullopt;
  return *a - *b;
}

// The launcher: start to login page, login command to game page, memory with one to three tabs.
void RunLauncher(const std::string& program, Beacons& beacons, Sample& sample) {
  TempHome home;
  beacons.Skip();
  const double start = NowMs();
  const pid_t launcher = StartProcess({program, "/YlcsKelvoD"});
  sample.Add("launcher start", Minus(beacons.Next("login", 60s), start));
  WindowId main_window = 0;
  for (const char* account : {"alice", "bob", "cora"}) {
    if (main_window != 0) {
      ylcs::PostWindowMessage(main_window, ylcs::WM_ADD_ACCOUNT, 1, 0);
      beacons.Next("login", 60s);
    }
    const unsigned long page = FindLoginPage(60s);
    if (page == 0) {
      std::fprintf(stderr, "no login page for %s\n", account);
      break;
    }
    TypeLogin(page, account);
    const auto command = beacons.Next("command", 30s);
    const auto game = beacons.Next("game", 60s);
    if (!command || !game) std::fprintf(stderr, "%s: no login command or no game page\n", account);
    if (main_window == 0) {
      sample.Add("launcher login", Minus(game, command));
      main_window = FindMainWindow(30s);
    }
    std::this_thread::sleep_for(5s);
    sample.Add(std::string("launcher tabs ") + account, HomePssMiB());
  }
  KillHome();
  KillProcess(launcher);
}

// The project's bare window: the login page, then the game page in the same view.
void RunBareWindow(const std::string& program, const std::string& login_url, const std::string& game_url,
                   Beacons& beacons, Sample& sample) {
  TempHome home;
  beacons.Skip();
  FILE* out = nullptr;
  const double start = NowMs();
  const pid_t bare = StartProcess({program, login_url, game_url}, &out);
  sample.Add("bare start", Minus(beacons.Next("login", 60s), start));
  char line[64] = {};
  std::optional<double> navigate;
  if (out && std::fgets(line, sizeof line, out) && std::string(line).rfind("navigate ", 0) == 0)
    navigate = std::strtod(line + 9, nullptr);
  sample.Add("bare login", Minus(beacons.Next("game", 60s), navigate));
  std::this_thread::sleep_for(5s);
  sample.Add("bare tabs alice", HomePssMiB());
  KillHome();
  KillProcess(bare);
  if (out) std::fclose(out);
}

// MiniBrowser: start to the login page, and the game page in one, two and three tabs.
void RunMiniBrowser(const std::string& program, const std::string& login_url, const std::string& game_url,
                    Beacons& beacons, Sample& sample) {
  {
    TempHome home;
    beacons.Skip();
    const double start = NowMs();
    const pid_t browser = StartProcess({program, login_url});
    sample.Add("minibrowser start", Minus(beacons.Next("login", 60s), start));
    KillHome();
    KillProcess(browser);
  }
  std::vector<std::string> args{program};
  for (const char* tabs : {"alice", "bob", "cora"}) {
    TempHome home;
    beacons.Skip();
    args.push_back(game_url);
    const pid_t browser = StartProcess(args);
    for (std::size_t i = 1; i < args.size(); ++i) beacons.Next("game", 60s);
    std::this_thread::sleep_for(5s);
    sample.Add(std::string("minibrowser tabs ") + tabs, HomePssMiB());
    KillHome();
    KillProcess(browser);
  }
}

std::string Cell(std::optional<double> value, int decimals) {
  if (!value) return "-";
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, *value);
  return text;
}

std::optional<double> Ratio(std::optional<double> a, std::optional<double> b) {
  if (!a || !b || *b <= 0) return std::nullopt;
  return *a / *b;
}

}  // namespace

int main(int argc, char** argv) {
  gdk_set_allowed_backends("x11");
  if (argc < 6 || !gtk_init_check(&argc, &argv)) {
    std::fprintf(stderr,
                 "usage (in a display): login_road_bench <ylcskelvo> <ylcs_service> <bare_webview> "
                 "<MiniBrowser> <content folder> [runs]\n");
    return 2;
  }
  const int runs = argc > 6 ? std::max(1, std::atoi(argv[6])) : 5;
  TempHome service_home;
  const std::string log = service_home.path() + "/requests.log";
  FILE* service_out = nullptr;
  const pid_t service =
      StartProcess({argv[2], "--port", "0", "--content", argv[5], "--requests-log", log}, &service_out);
  char line[128] = {};
  if (!service_out || !std::fgets(line, sizeof line, service_out)) return 1;
  std::string host = line + std::string("listening on http://").size();
  while (!host.empty() && (host.back() == '\n' || host.back() == '\r')) host.pop_back();
  g_setenv("YLCS_SERVICE_HOST", host.c_str(), TRUE);
  g_setenv("YLCS_LOGIN_HOST", host.c_str(), TRUE);
  const std::string login_url = "http://" + host + "/client_login.html";
  const std::string game_url = "http://" + host + "/game/play.html?server=12&account=alice";

  Beacons beacons(log);
  Sample sample;
  for (int run = 0; run < runs; ++run) {
    std::fprintf(stderr, "run %d of %d\n", run + 1, runs);
    RunLauncher(argv[1], beacons, sample);
    RunBareWindow(argv[3], login_url, game_url, beacons, sample);
    RunMiniBrowser(argv[4], login_url, game_url, beacons, sample);
  }
  KillProcess(service);

  std::printf("Medians of %d interleaved runs (ratio: launcher / bare window of that column).\n", runs);
  std::printf("%-46s %10s %12s %7s %12s %7s\n", "figure", "launcher", "bare_webview", "ratio", "MiniBrowser",
              "ratio");
  const auto row = [&](const char* title, const std::string& ours, const std::string& bare,
                       const std::string& mini, int decimals) {
    const auto a = sample.Median(ours);
    const auto b = sample.Median(bare);
    const auto c = sample.Median(mini);
    std::printf("%-46s %10s %12s %7s %12s %7s\n", title, Cell(a, decimals).c_str(), Cell(b, decimals).c_str(),
                Cell(Ratio(a, b), 2).c_str(), Cell(c, decimals).c_str(), Cell(Ratio(a, c), 2).c_str());
  };
  row("start -> login page load event (ms)", "launcher start", "bare start", "minibrowser start", 0);
  row("login command -> game page load event (ms)", "launcher login", "bare login", "-", 0);
  row("memory, one game tab (MiB PSS of all processes)", "launcher tabs alice", "bare tabs alice",
      "minibrowser tabs alice", 0);
  row("memory, two game tabs (MiB)", "launcher tabs bob", "-", "minibrowser tabs bob", 0);
  row("memory, three game tabs (MiB)", "launcher tabs cora", "-", "minibrowser tabs cora", 0);
  return 0;
}
