// The self-update end to end: the installed program started as the player starts it, against the
// stand-in service publishing a new release (the same program with other bytes) signed with the
// key the build pins, on a desktop with a window manager. Every case checks what lies at the
// program's path afterwards, whether "NewYlcsKelvo.exe" is gone, and which program runs.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "minisign_tool.h"
#include "ping_round_trip.h"
#include "platform/file_ops.h"
#include "platform/registry_store.h"
#include "process_driver.h"
#include "road_driver.h"
#include "rules/app/update_days.h"
#include "rules/net/minisign.h"
#include "service/service_options.h"
#include "stand_in_service.h"
#include "temp_home.h"

namespace ylcs {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::ReadWholeFile;
using testing::StandInService;

constexpr const char* kDialogTitle = "版本更新中...";
constexpr const char* kMainTitle = "kelvo - 云岭传说";
using service::kReleaseMark;
// The secret key of the key the build pins (tools/build.sh makes both).
constexpr const char* kSigningKey = YLCS_TEST_SIGNING_KEY;

template <typename Predicate>
bool WaitUntil(Predicate done, std::chrono::milliseconds limit = 60s) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(50ms);
  }
  return true;
}

std::string Output(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  gchar* out = nullptr;
  g_spawn_sync(nullptr, argv.data(), nullptr,
               static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_STDERR_TO_DEV_NULL), nullptr, nullptr,
               &out, nullptr, nullptr, nullptr);
  std::string text = out ? out : "";
  g_free(out);
  return text;
}

std::vector<std::string> VisibleWindows(const std::string& title) {
  std::vector<std::string> ids;
  std::istringstream lines(Output({"xdotool", "search", "--onlyvisible", "--name", "^" + title + "$"}));
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty()) ids.push_back(line);
  }
  return ids;
}

std::string ExeOf(pid_t pid) {
  std::error_code error;
  return fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", error).string();
}

// The launcher's processes of this test: those started under the test's home, but for the
// stand-in service the test started, which is left alone.
std::vector<pid_t> ProcessesOfHome() {
  static const std::string service = fs::canonical(YLCS_SERVICE).string();
  std::vector<pid_t> pids;
  for (const testing::ProcessInfo& process : testing::ProcessesOfThisHome()) {
    if (ExeOf(process.pid) != service) pids.push_back(process.pid);
  }
  return pids;
}

class SelfUpdateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::string(kSigningKey).empty())
      GTEST_SKIP() << "the build pins no release key the tests can sign with";
    old_bytes_ = ReadWholeFile(YLCSKELVO);
    release_bytes_ = old_bytes_ + kReleaseMark;
    folder_ = home_.path() + "/.local/share/Kelvo/ViviVador";
    program_ = folder_ + "/ylcskelvo";
    downloaded_ = folder_ + "/NewYlcsKelvo.exe";
    fs::create_directories(folder_);
    ASSERT_TRUE(CopyFileReplacing(YLCSKELVO, program_, 0755));
    g_setenv("YLCS_PORTAL_DOMAINS", "127.0.0.1", TRUE);
    log_ = home_.path() + "/requests.log";
  }
  void TearDown() override {
    for (int round = 0; round < 3; ++round) {
      for (const pid_t pid : ProcessesOfHome()) kill(pid, SIGKILL);
      std::this_thread::sleep_for(200ms);
    }
    if (started_ > 0) testing::EndsWithin(started_, 5s);
    if (HasFailure())
      Screenshot("failure-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
  }

  // The service with the new release, signed with the pinned key, and the options of the case.
  void Serve(std::vector<std::string> options) {
    options.insert(options.begin(), {"--release-from", YLCSKELVO});
    if (std::find(options.begin(), options.end(), "--signing-key") == options.end())
      options.insert(options.end(), {"--signing-key", kSigningKey});
    ServeWith(options);
  }
  // The service with exactly these options (and the request log).
  void ServeWith(std::vector<std::string> options) {
    options.insert(options.end(), {"--requests-log", log_});
    service_ = std::make_unique<StandInService>(options);
    ASSERT_NE(service_->port(), 0);
    g_setenv("YLCS_SERVICE_HOST", service_->host().c_str(), TRUE);
    g_setenv("YLCS_LOGIN_HOST", service_->host().c_str(), TRUE);
  }

  void Start(const std::string& role) { started_ = testing::StartProcess({program_, role}); }

  int Requests(const std::string& path) const {
    int count = 0;
    std::istringstream lines(ReadWholeFile(log_));
    for (std::string line; std::getline(lines, line);)
      count += line.find("\"" + path + "\"") != std::string::npos;
    return count;
  }

  bool StartedEnded(std::chrono::milliseconds limit) {
    const bool ended = testing::EndsWithin(started_, limit);
    started_ = -1;
    return ended;
  }

  // The replaced program started as a fresh process: its file is the one at the program's path.
  bool NewProgramRuns() const {
    return WaitUntil([&] {
      for (const pid_t pid : ProcessesOfHome()) {
        if (pid != started_ && ExeOf(pid) == program_) return true;
      }
      return false;
    });
  }

  // The start went on normally: the process that was started runs on with its main window.
  bool StartedGoesOnNormally() const {
    return WaitUntil([&] { return !VisibleWindows(kMainTitle).empty(); }) && kill(started_, 0) == 0 &&
           ExeOf(started_) == program_;
  }

  void ExpectProgramUntouched() const {
    EXPECT_TRUE(ReadWholeFile(program_) == old_bytes_);
    EXPECT_FALSE(fs::exists(downloaded_));
  }

  std::optional<SystemTime> UpdTime() const {
    const auto bytes = ReadRegistryBinary(Hive::LocalMachine, kRegistryKeyPath, kUpdTimeValue);
    if (!bytes) return std::nullopt;
    return DecodeSystemTime(*bytes);
  }
  std::optional<std::uint64_t> ReleaseTime() const {
    return DecodeReleaseTime(ReadRegistryBinary(Hive::LocalMachine, kRegistryKeyPath, kUpdReleaseTimeValue));
  }
  static std::uint64_t Now() { return static_cast<std::uint64_t>(g_get_real_time() / G_USEC_PER_SEC); }
  // The key pair the build pins, for the signing tool.
  static testing::MinisignKeys PinnedKeys() { return {"", kSigningKey}; }

  static void Screenshot(const std::string& name) {
    Output({"import", "-window", "root", std::string(YLCS_TEST_OUTPUT) + "/" + name + ".png"});
  }

  testing::TempHome home_;
  std::unique_ptr<StandInService> service_;
  std::string old_bytes_, release_bytes_, folder_, program_, downloaded_, log_;
  pid_t started_ = -1;
};

TEST_F(SelfUpdateTest, ShortcutStartDownloadsChecksSwapsAndStartsTheNewProgram) {
  Serve({"--release-rate", "3000000"});
  Start("/YlcsKelvoD");
  ASSERT_TRUE(WaitUntil([] { return !VisibleWindows(kDialogTitle).empty(); }));
  // Part of the release in, the dialog has shown it (its bar drawn as the bytes came).
  ASSERT_TRUE(WaitUntil([&] {
    std::error_code error;
    return fs::file_size(downloaded_, error) > release_bytes_.size() / 4 && !error;
  })) << "the download did not start";
  const std::vector<std::string> dialog = VisibleWindows(kDialogTitle);
  ASSERT_FALSE(dialog.empty()) << "the dialog went before the download ended";
  EXPECT_TRUE(testing::PingRoundTrip(std::stoul(dialog[0])));
  Screenshot("update-progress-dialog");

  // The old process ends after starting the new file; the new one runs from the program's path.
  EXPECT_TRUE(StartedEnded(60s));
  EXPECT_TRUE(ReadWholeFile(program_) == release_bytes_);
  EXPECT_FALSE(fs::exists(downloaded_));
  EXPECT_FALSE(fs::exists(folder_ + "/ConfigYlcsKelvo.htm"));
  struct stat st {};
  ASSERT_EQ(stat(program_.c_str(), &st), 0);
  EXPECT_NE(st.st_mode & S_IXUSR, 0u);
  EXPECT_TRUE(NewProgramRuns());
  const SystemTime today = SystemTimeFromUnixMillis(g_get_real_time() / 1000);
  const auto written = UpdTime();
  ASSERT_TRUE(written.has_value());
  EXPECT_EQ(written->year, today.year);
  EXPECT_EQ(written->day, today.day);
  EXPECT_EQ(Requests("/download/ylcskelvo"), 1);
  EXPECT_EQ(Requests("/download/ylcskelvo.minisig"), 1);
  // Beside the date: the signed time of the release now installed, the floor of the next one.
  const auto release_time = ReleaseTime();
  ASSERT_TRUE(release_time.has_value());
  EXPECT_LE(*release_time, Now());
  EXPECT_GE(*release_time + 120, Now());
  for (const pid_t pid : ProcessesOfHome()) kill(pid, SIGKILL);

  // A second start that day does not check again and opens the program as it stands.
  const int checks = Requests("/update/ConfigYlcsKelvo.htm");
  Start("/YlcsKelvoD");
  EXPECT_TRUE(StartedGoesOnNormally());
  EXPECT_EQ(Requests("/update/ConfigYlcsKelvo.htm"), checks);
}

TEST_F(SelfUpdateTest, DisabledWeekdaySuppressesTheCheckButUpdateAlwaysFetches) {
  Serve({});
  const SystemTime now = SystemTimeFromUnixMillis(g_get_real_time() / 1000);
  const auto today = static_cast<std::uint8_t>(now.day_of_week);
  // Today and the next day: on a Sunday (0) today alone would make the value 0, which means none.
  const auto tomorrow = static_cast<std::uint8_t>((today + 1) % 7);
  ASSERT_TRUE(WriteRegistryBinary(Hive::LocalMachine, kRegistryKeyPath, kDisableDaysValue,
                                  std::vector<std::uint8_t>{today, tomorrow, tomorrow, 0}));
  Start("/YlcsKelvoD");
  EXPECT_TRUE(StartedGoesOnNormally());
  EXPECT_EQ(Requests("/update/ConfigYlcsKelvo.htm"), 0);
  ExpectProgramUntouched();
  for (const pid_t pid : ProcessesOfHome()) kill(pid, SIGKILL);
  testing::EndsWithin(started_, 5s);

  // Updated today too, and still: "/update" fetches, downloads and swaps.
  ASSERT_TRUE(
      WriteRegistryBinary(Hive::LocalMachine, kRegistryKeyPath, kUpdTimeValue, EncodeSystemTime(now)));
  Start("/update");
  EXPECT_TRUE(StartedEnded(60s));
  EXPECT_EQ(Requests("/update/ConfigYlcsKelvo.htm"), 1);
  EXPECT_TRUE(ReadWholeFile(program_) == release_bytes_);
  EXPECT_TRUE(NewProgramRuns());
}

// The failures of a download: each leaves the program as it was, deletes the download and starts
// the program normally.
struct FailureCase {
  const char* name;
  std::vector<std::string> options;
  bool press_escape = false;
  const char* portal_domains = "127.0.0.1";
  bool service_down = false;
};

class DownloadFailureTest : public SelfUpdateTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(DownloadFailureTest, LeavesTheProgramAndStartsNormally) {
  const FailureCase& c = GetParam();
  Serve(c.options);
  g_setenv("YLCS_PORTAL_DOMAINS", c.portal_domains, TRUE);
  if (c.service_down) {
    service_->Stop();
    g_setenv("YLCS_SERVICE_HOST", "127.0.0.1:9", TRUE);
  }
  // A download left by an earlier start that was killed.
  testing::WriteWholeFile(downloaded_, "partial");
  Start("/YlcsKelvoD");
  if (c.press_escape) {
    std::string dialog;
    ASSERT_TRUE(WaitUntil([&] {
      const auto found = VisibleWindows(kDialogTitle);
      if (!found.empty()) dialog = found.front();
      return !dialog.empty();
    }));
    // The window manager gives the new window the focus; then the player presses Escape.
    ASSERT_TRUE(WaitUntil([&] { return Output({"xdotool", "getactivewindow"}).find(dialog) == 0; }, 20s));
    Output({"xdotool", "key", "Escape"});
    EXPECT_TRUE(WaitUntil([] { return VisibleWindows(kDialogTitle).empty(); }, 10s));
  }
  EXPECT_TRUE(StartedGoesOnNormally());
  EXPECT_TRUE(VisibleWindows(kDialogTitle).empty());
  if (!c.service_down) {
    EXPECT_TRUE(WaitUntil([&] { return !fs::exists(downloaded_); }));
  }
  EXPECT_TRUE(ReadWholeFile(program_) == old_bytes_);
  if (std::string(c.name) == "OutsideAllowList") {
    EXPECT_EQ(Requests("/download/ylcskelvo"), 0);
  }
  EXPECT_FALSE(UpdTime().has_value());
}

INSTANTIATE_TEST_SUITE_P(Cases, DownloadFailureTest,
                         ::testing::Values(FailureCase{"Escape", {"--release-rate", "200000"}, true},
                                           FailureCase{"CutShort", {"--release-cut", "100000"}},
                                           FailureCase{"DigestMismatch",
                                                       {"--release-key", "0123456789abcdef0123456789ab3001"}},
                                           FailureCase{"OutsideAllowList", {}, false, "portal.example"},
                                           FailureCase{"ServiceDown", {}, false, "127.0.0.1", true}),
                         [](const auto& test) { return std::string(test.param.name); });

// A release signed by the signing tool itself with the pinned key, of either kind, goes in.
class ToolSignedReleaseTest : public SelfUpdateTest,
                              public ::testing::WithParamInterface<testing::SignatureKind> {};

TEST_P(ToolSignedReleaseTest, SwapsInAndStoresItsTime) {
  const std::string release = home_.path() + "/ylcskelvo";
  testing::WriteWholeFile(release, release_bytes_);
  const std::string content = home_.path() + "/content";
  fs::create_directories(content + "/download");
  const std::string signature = content + "/download/ylcskelvo.minisig";
  ASSERT_TRUE(testing::SignWithMinisign(PinnedKeys(), release, GetParam(), signature));
  ASSERT_EQ(ParseMinisignSignature(ReadWholeFile(signature))->prehashed,
            GetParam() == testing::SignatureKind::Prehashed);
  ServeWith({"--release", release, "--content", content});

  Start("/update");
  EXPECT_TRUE(StartedEnded(60s));
  EXPECT_TRUE(ReadWholeFile(program_) == release_bytes_);
  EXPECT_FALSE(fs::exists(downloaded_));
  EXPECT_TRUE(NewProgramRuns());
  EXPECT_EQ(ReleaseTime(),
            TrustedCommentTimestamp(ParseMinisignSignature(ReadWholeFile(signature))->trusted_comment));
}

INSTANTIATE_TEST_SUITE_P(Kinds, ToolSignedReleaseTest,
                         ::testing::Values(testing::SignatureKind::Prehashed, testing::SignatureKind::Legacy),
                         [](const auto& kind) {
                           return std::string(kind.param == testing::SignatureKind::Prehashed ? "Prehashed"
                                                                                              : "Legacy");
                         });

// Releases that are not ours, or not newer than the one installed: each arrives whole and is
// refused; the program stays byte for byte as it was, nothing of the download runs, and the start
// goes on with the program as it stands.
enum class Refusal { Unsigned, OtherKey, Tampered, OlderThanInstalled, OlderThanBuild };

class RefusedReleaseTest : public SelfUpdateTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(RefusedReleaseTest, LeavesTheProgramAndRunsNothing) {
  const std::string content = home_.path() + "/content";
  fs::create_directories(content + "/download");
  const std::string staged_signature = content + "/download/ylcskelvo.minisig";
  // A file of the release's bytes to sign, or of other bytes.
  const auto sign_staged = [&](const std::string& bytes, const std::string& comment) {
    const std::string file = home_.path() + "/signed";
    testing::WriteWholeFile(file, bytes);
    ASSERT_TRUE(testing::SignWithMinisign(PinnedKeys(), file, testing::SignatureKind::Prehashed,
                                          staged_signature, comment));
  };
  std::optional<std::uint64_t> stored;
  switch (GetParam()) {
    case Refusal::Unsigned: ServeWith({"--release-from", YLCSKELVO}); break;
    case Refusal::OtherKey:
      Serve({"--signing-key", testing::MakeMinisignKeys(home_.path(), "other").secret_file});
      break;
    case Refusal::Tampered:
      // The pinned key's signature of other bytes: the release was changed after it was signed.
      sign_staged(old_bytes_ + "\nanother build\n", {});
      Serve({"--content", content});
      break;
    case Refusal::OlderThanInstalled:
      // A release installed later than this one was signed: this one is a downgrade or a replay.
      stored = Now() + 3600;
      ASSERT_TRUE(WriteRegistryBinary(Hive::LocalMachine, kRegistryKeyPath, kUpdReleaseTimeValue,
                                      EncodeReleaseTime(*stored)));
      Serve({});
      break;
    case Refusal::OlderThanBuild:
      // Signed long before this program was built, and nothing stored: the build's time is the floor.
      sign_staged(release_bytes_, "timestamp:1000000000\tfile:ylcskelvo");
      Serve({"--content", content});
      break;
  }
  if (HasFatalFailure()) return;

  Start("/YlcsKelvoD");
  EXPECT_TRUE(StartedGoesOnNormally());
  EXPECT_EQ(Requests("/download/ylcskelvo"), 1);
  EXPECT_GE(Requests("/download/ylcskelvo.minisig"), 1);
  ExpectProgramUntouched();
  // Of the install folder only the program as it stood runs (the engine's helpers lie elsewhere).
  for (const pid_t pid : ProcessesOfHome()) {
    const std::string exe = ExeOf(pid);
    EXPECT_TRUE(exe == program_ || exe.rfind(folder_, 0) != 0) << exe;
  }
  EXPECT_FALSE(UpdTime().has_value());
  EXPECT_EQ(ReleaseTime(), stored);
}

std::string RefusalName(const ::testing::TestParamInfo<Refusal>& refusal) {
  constexpr const char* kNames[] = {"Unsigned", "OtherKey", "Tampered", "OlderThanInstalled",
                                    "OlderThanBuild"};
  return kNames[static_cast<int>(refusal.param)];
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusedReleaseTest,
                         ::testing::Values(Refusal::Unsigned, Refusal::OtherKey, Refusal::Tampered,
                                           Refusal::OlderThanInstalled, Refusal::OlderThanBuild),
                         RefusalName);

TEST_F(SelfUpdateTest, KilledDuringTheDownloadLeavesARunnableProgram) {
  Serve({"--release-rate", "500000"});
  Start("/YlcsKelvoD");
  ASSERT_TRUE(WaitUntil([] { return !VisibleWindows(kDialogTitle).empty(); }));
  ASSERT_TRUE(WaitUntil([&] { return fs::exists(downloaded_) && fs::file_size(downloaded_) > 100000; }));
  kill(started_, SIGKILL);
  StartedEnded(5s);
  EXPECT_TRUE(ReadWholeFile(program_) == old_bytes_);
  // The program at its path still starts (and finishes the update this time).
  g_setenv("YLCS_PORTAL_DOMAINS", "127.0.0.1", TRUE);
  Start("/update");
  EXPECT_TRUE(StartedEnded(90s));
  EXPECT_TRUE(ReadWholeFile(program_) == release_bytes_);
  EXPECT_FALSE(fs::exists(downloaded_));
}

}  // namespace
}  // namespace ylcs
