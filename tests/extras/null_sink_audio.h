#pragma once
// A sound server of the test's own: PulseAudio with one null sink, in a private folder, whose
// monitor is recorded with parec and measured with sox. What a page plays is then heard, or
// not, as numbers: the RMS level of the recording over a stretch of time.

#include <fcntl.h>
#include <glib.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace ylcs::testing {

class NullSinkAudio {
 public:
  static constexpr const char* kSink = "ylcs_test_sink";
  static constexpr int kRate = 16000;  // mono, 16-bit: 32 bytes a millisecond
  static constexpr int kBytesPerMs = kRate * 2 / 1000;

  NullSinkAudio() {
    gchar* dir = g_dir_make_tmp("ylcs-pulse-XXXXXX", nullptr);
    if (!dir) return;
    dir_ = dir;
    g_free(dir);
    ::mkdir((dir_ + "/run").c_str(), 0700);
    socket_ = dir_ + "/native";
    server_ = Spawn({"pulseaudio", "--daemonize=no", "--exit-idle-time=-1", "-n", "--use-pid-file=no",
                     "--disable-shm=yes", "--log-target=stderr",
                     "--load=module-null-sink sink_name=" + std::string(kSink) +
                         " rate=" + std::to_string(kRate) + " channels=1",
                     "--load=module-native-protocol-unix auth-anonymous=1 socket=" + socket_},
                    "/dev/null", dir_ + "/pulseaudio.log");
    // Up once a client can talk to it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (std::chrono::steady_clock::now() < deadline) {
      if (::waitpid(server_, nullptr, WNOHANG) == server_) {
        server_ = -1;
        return;
      }
      if (std::filesystem::exists(socket_) && Wait(Spawn({"pactl", "info"}, "/dev/null", "/dev/null")) == 0) {
        up_ = true;
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  }
  NullSinkAudio(const NullSinkAudio&) = delete;
  NullSinkAudio& operator=(const NullSinkAudio&) = delete;
  ~NullSinkAudio() {
    End(recorder_);
    End(server_);
    std::error_code ec;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
  }

  // Whether the server runs; when not, why (its log).
  bool up() const { return up_; }
  std::string log() const {
    gchar* text = nullptr;
    if (!g_file_get_contents((dir_ + "/pulseaudio.log").c_str(), &text, nullptr, nullptr)) return {};
    std::string out = text;
    g_free(text);
    return out;
  }
  // The address clients of this process and its children use (PULSE_SERVER).
  std::string address() const { return "unix:" + socket_; }

  // Starts recording everything played into the sink.
  bool StartRecording() {
    recorder_ = Spawn({"parec", "-d", std::string(kSink) + ".monitor", "--raw", "--format=s16le",
                       "--rate=" + std::to_string(kRate), "--channels=1", "--latency-msec=20"},
                      recording(), "/dev/null");
    return recorder_ > 0;
  }
  // How much has been recorded so far, in milliseconds: a mark on the recording's time line.
  long RecordedMs() const {
    std::error_code ec;
    const auto bytes = std::filesystem::file_size(recording(), ec);
    return ec ? 0 : static_cast<long>(bytes / kBytesPerMs);
  }
  // The RMS amplitude (0 to 1) of the recording between two marks, measured by sox; -1 when
  // that stretch has not been recorded or sox gave no figure.
  double Rms(long from_ms, long to_ms) const {
    if (from_ms < 0 || to_ms <= from_ms || to_ms > RecordedMs()) return -1;
    const std::string samples = [](long ms) { return std::to_string(ms * kRate / 1000) + "s"; }(from_ms);
    const std::string length = std::to_string((to_ms - from_ms) * kRate / 1000) + "s";
    std::vector<std::string> args{"sox",   "-t",   "raw", "-r", std::to_string(kRate), "-e", "signed",
                                  "-b",    "16",   "-c",  "1",  recording(),           "-n", "trim",
                                  samples, length, "stat"};
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    gchar* err = nullptr;
    if (!g_spawn_sync(nullptr, argv.data(), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, nullptr, &err,
                      nullptr, nullptr)) {
      return -1;
    }
    const std::string report = err ? err : "";
    g_free(err);
    const auto at = report.find("RMS     amplitude:");
    if (at == std::string::npos) return -1;
    return std::strtod(report.c_str() + at + 18, nullptr);
  }

 private:
  std::string recording() const { return dir_ + "/sink.raw"; }

  // Starts a program with this server's environment, its output and errors into these files.
  pid_t Spawn(const std::vector<std::string>& args, const std::string& output,
              const std::string& errors) const {
    std::vector<std::string> env{"HOME=" + dir_, "XDG_RUNTIME_DIR=" + dir_ + "/run",
                                 "PULSE_SERVER=" + address()};
    for (const char* keep : {"PATH", "LANG"}) {
      if (const char* value = std::getenv(keep)) env.push_back(std::string(keep) + "=" + value);
    }
    std::vector<char*> argv, envp;
    argv.reserve(args.size() + 1);
    envp.reserve(env.size() + 1);
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::dup2(::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), STDOUT_FILENO);
      ::dup2(::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), STDERR_FILENO);
      ::execvpe(argv[0], argv.data(), envp.data());
      ::_exit(127);
    }
    return pid;
  }
  static int Wait(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  static void End(pid_t pid) {
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    Wait(pid);
  }

  std::string dir_;
  std::string socket_;
  pid_t server_ = -1;
  pid_t recorder_ = -1;
  bool up_ = false;
};

}  // namespace ylcs::testing
