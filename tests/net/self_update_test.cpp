// The self-update's pieces in the test process: the version key against md5sum, the update
// configuration and the check against the stand-in service, the swap (also killed at each of its
// steps), and the cache cleanup's file deletes and cache limit.

#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "platform/folders.h"
#include "platform/registry_store.h"
#include "program/app/kestrun3_app.h"
#include "program/game/cache_cleanup.h"
#include "program/net/release_trust.h"
#include "program/net/self_replace.h"
#include "program/net/update.h"
#include "program/net/version_key.h"
#include "rules/app/update_days.h"
#include "rules/net/update_rules.h"
#include "stand_in_service.h"
#include "temp_home.h"

namespace ylcs {
namespace {

namespace fs = std::filesystem;
using testing::ReadWholeFile;
using testing::StandInService;
using testing::WriteWholeFile;

// Runs md5sum on the file and keeps only the digest, the text before the first space; when the
// command gives no output the result is empty, which then fails the 32-character check in the test
// below.
std::string Md5sumOf(const std::string& path) {
  gchar* out = nullptr;
  const std::string command = "md5sum '" + path + "'";
  g_spawn_command_line_sync(command.c_str(), &out, nullptr, nullptr, nullptr);
  std::string text = out ? out : "";
  g_free(out);
  return text.substr(0, text.find(' '));
}

TEST(VersionKeyOfFile, IsTheMd5OfTheWholeFileCutForTheVersion) {
  testing::TempHome home;
  // Sizes around the 1024-byte block: empty, one short block, exact blocks, blocks and a rest.
  for (const std::size_t size : {0u, 5u, 1024u, 3072u, 5000u}) {
    // Each size gets its own file in the temporary home, so no case reads bytes left by another.
    const std::string path = home.path() + "/file" + std::to_string(size);
    std::string bytes(size, '\0');
    // Adding the block index to i * 7 makes the blocks differ, so a digest that reread or skipped
    // a block would not match md5sum: byte 0 is 0, and byte 1024 is 1 rather than 0 because 7168
    // is a multiple of 256.
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 7 + i / 1024);
    WriteWholeFile(path, bytes);
    const std::string expected = Md5sumOf(path);
    ASSERT_EQ(expected.size(), 32u);
    EXPECT_EQ(FileMd5Hex(path), expected) << size;
    // The version key is the digest's first 28 hex digits followed by the literal "3001", so it is
    // 32 characters long, the same as the digest.
    EXPECT_EQ(VersionKeyOfFile(path), expected.substr(0, 28) + "3001") << size;
  }
  // A file that cannot be read has no key at all, not an empty one.
  EXPECT_FALSE(VersionKeyOfFile(home.path() + "/missing").has_value());
  // The running program's key is that of the file it was started from.
  EXPECT_EQ(VersionKey(), Md5sumOf(ProgramPath()).substr(0, 28) + "3001");
}

// One stand-in service for the test program, whose update configuration each test stages; the
// program's address of it is read once per process.
class UpdateCheckTest : public ::testing::Test {
 protected:
  // Runs once for the suite. It makes one content folder with the update subfolder the service
  // serves and a request log that ConfigRequests counts. It sets YLCS_SERVICE_HOST before any test
  // runs a check.
  static void SetUpTestSuite() {
    content_ = std::make_unique<testing::TempHome>();
    fs::create_directories(content_->path() + "/content/update");
    service_ = std::make_unique<StandInService>(std::vector<std::string>{
        "--content", content_->path() + "/content", "--requests-log", content_->path() + "/requests.log"});
    g_setenv("YLCS_SERVICE_HOST", service_->host().c_str(), TRUE);
  }
  // The service is stopped before the folder it serves from is removed.
  static void TearDownTestSuite() {
    service_.reset();
    content_.reset();
  }
  // Each test gets a fresh home and starts with no published configuration and no leftover copy in
  // the program's folder, so a check sees only what that test publishes.
  void SetUp() override {
    ASSERT_NE(service_->port(), 0);
    home_ = std::make_unique<testing::TempHome>();
    fs::remove(ConfigPath());
    std::remove(ConfigCopy().c_str());
  }

  // Where the service serves the configuration from; ConfigCopy is where the program keeps the
  // downloaded copy, which it must delete after reading.
  static std::string ConfigPath() { return content_->path() + "/content/update/ConfigYlcsKelvo.htm"; }
  static std::string ConfigCopy() { return ProgramFolder() + "ConfigYlcsKelvo.htm"; }
  // Writes the configuration with CRLF line ends: the [VerKey] section, the key under YlcsKelvo
  // and the download address under UpdAddr.
  static void Publish(const std::string& key, const std::string& address = "http://127.0.0.1/x") {
    WriteWholeFile(ConfigPath(), "[VerKey]\r\nYlcsKelvo=" + key + "\r\nUpdAddr=" + address + "\r\n");
  }
  // Counts logged requests whose line names kUpdateConfigPath. Tests compare the count before and
  // after a check to tell whether that check asked the service.
  static int ConfigRequests() {
    const std::string log = ReadWholeFile(content_->path() + "/requests.log");
    // One line per request.
    int count = 0;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);)
      count += line.find(kUpdateConfigPath) != std::string::npos;
    return count;
  }
  // An empty string when the program's own file cannot be read.
  static std::string LocalKey() { return VersionKey().value_or(""); }

  // Shared by every test of the suite and defined below; only home_ is made per test.
  static std::unique_ptr<testing::TempHome> content_;
  static std::unique_ptr<StandInService> service_;
  std::unique_ptr<testing::TempHome> home_;
};

std::unique_ptr<testing::TempHome> UpdateCheckTest::content_;
std::unique_ptr<StandInService> UpdateCheckTest::service_;

// A well-formed configuration gives back the key and address exactly as published.
TEST_F(UpdateCheckTest, ConfigurationIsReadAndItsCopyDeleted) {
  Publish("ABCDEF0123456789ABCDEF01234567893001", "http://127.0.0.1:1/download/ylcskelvo");
  const auto config = FetchUpdateConfig();
  ASSERT_TRUE(config.has_value());
  // The key is read through its 64-character buffer, the address through 512.
  EXPECT_EQ(config->key, "ABCDEF0123456789ABCDEF01234567893001");
  EXPECT_EQ(config->address, "http://127.0.0.1:1/download/ylcskelvo");
  // The copy written into the program's folder is gone once the configuration has been read.
  EXPECT_FALSE(fs::exists(ConfigCopy()));

  // Oversized values are cut rather than refused. An 80-character key keeps 63 characters and an
  // address of more than 600 keeps 511, one less than each buffer.
  Publish(std::string(80, 'k'), "http://a/" + std::string(600, 'p'));
  const auto cut = FetchUpdateConfig();
  ASSERT_TRUE(cut.has_value());
  EXPECT_EQ(cut->key, std::string(63, 'k'));
  EXPECT_EQ(cut->address.size(), 511u);
}

// The app is built with the "/update" switch, and true is passed for the forced check. The daily
// test passes false and is held to its roles and days.
TEST_F(UpdateCheckTest, ForcedCheckComparesKeysWithoutLetterCase) {
  std::vector<std::string> args = {"prog", "/update"};
  std::vector<char*> argv = {args[0].data(), args[1].data(), nullptr};
  CKestrun3App app(2, argv.data());
  std::string upper = LocalKey();
  // The local key in capitals must count as the same version, so no update is offered.
  for (char& c : upper) c = static_cast<char>(g_ascii_toupper(c));
  ASSERT_EQ(upper.size(), 32u);

  Publish(upper);
  EXPECT_FALSE(CheckForUpdate(app.ClassifyCommandLine().mode, true));
  // Changing only the suffix to "3002" makes the keys differ, and the check offers the update.
  Publish(LocalKey().substr(0, 28) + "3002");
  EXPECT_TRUE(CheckForUpdate(app.ClassifyCommandLine().mode, true));
  // An empty key, or one that no download could ever match, offers nothing.
  for (const std::string& key : {std::string(), LocalKey().substr(0, 31), LocalKey() + "0",
                                 LocalKey().substr(0, 28) + "300x", std::string("latest")}) {
    // Each of these is refused: an empty key, one character short (31), one too many (33), a
    // non-digit suffix, and a plain word.
    Publish(key);
    EXPECT_FALSE(CheckForUpdate(app.ClassifyCommandLine().mode, true)) << key;
  }
  // No configuration (404), or one cut short, offers nothing.
  fs::remove(ConfigPath());
  // With the file removed, the service answers 404 and nothing is offered.
  EXPECT_FALSE(CheckForUpdate(app.ClassifyCommandLine().mode, true));
}

TEST_F(UpdateCheckTest, MenuCheckTellsAFailureFromTheLatestVersion) {
  // Without a display the message box goes to the error output.
  const auto menu_message = [] {
    ::testing::internal::CaptureStderr();
    // An offer returns true, and its captured output is replaced by a marker, so an offer cannot
    // be mistaken for any message text.
    const bool offered = RunForcedUpdateCheck();
    const std::string said = ::testing::internal::GetCapturedStderr();
    return offered ? std::string("(offered)") : said;
  };
  Publish(LocalKey());
  // Publishing the program's own key gives Latest, which the menu reports with the up-to-date
  // message.
  EXPECT_EQ(CheckUpdateOffer(), UpdateCheck::Latest);
  EXPECT_NE(menu_message().find("已经是最新版本，无需进行更新。"), std::string::npos);

  // Both an empty key and 32 non-hex letters count as a failed check, not as the latest version.
  for (const std::string& key : {std::string(), std::string(32, 'z')}) {
    Publish(key);
    EXPECT_EQ(CheckUpdateOffer(), UpdateCheck::Failed) << key;
    EXPECT_NE(menu_message().find("无法获取更新信息，请检查网络后重试。"), std::string::npos) << key;
  }
  fs::remove(ConfigPath());  // 404
  EXPECT_EQ(CheckUpdateOffer(), UpdateCheck::Failed);
  const std::string said = menu_message();
  EXPECT_NE(said.find("无法获取更新信息，请检查网络后重试。"), std::string::npos);
  // On a 404 the message must not contain the latest-version wording searched for here, so a
  // failure is never shown as being up to date.
  EXPECT_EQ(said.find("最新版本"), std::string::npos);

  Publish(LocalKey().substr(0, 28) + "3002");
  EXPECT_EQ(menu_message(), "(offered)");
}

TEST_F(UpdateCheckTest, DailyCheckAsksOnlyInItsRolesAndOnDueDays) {
  Publish(LocalKey().substr(0, 28) + "3002");
  // Builds an app with at most one switch and runs the daily (unforced) check. A null switch means
  // no switch at all, labelled "install" in the messages.
  const auto check = [](const char* switch_text) {
    std::vector<std::string> args = {"prog"};
    if (switch_text) args.emplace_back(switch_text);
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    CKestrun3App app(static_cast<int>(args.size()), argv.data());
    return CheckForUpdate(app.ClassifyCommandLine().mode, false).has_value();
  };
  // The baseline count; each later expectation is checked against it, or against it plus one.
  int asked = ConfigRequests();
  // Roles that never check: no request at all.
  for (const char* role : {static_cast<const char*>(nullptr), "/MiraD", "/uninst", "/newgm"}) {
    // These roles must neither report an offer nor make any request.
    EXPECT_FALSE(check(role)) << (role ? role : "install");
    EXPECT_EQ(ConfigRequests(), asked) << (role ? role : "install");
  }
  // A shortcut start on a due day asks and finds the offer.
  EXPECT_TRUE(check("/YlcsKelvoD"));
  // The shortcut role on a due day makes exactly one request.
  EXPECT_EQ(ConfigRequests(), ++asked);

  // Updated today (UTC): not asked again that day.
  const SystemTime now = SystemTimeFromUnixMillis(g_get_real_time() / 1000);
  // Storing the current time as the last update marks today as done, so the next check does not
  // ask.
  WriteRegistryBinary(Hive::LocalMachine, kRegistryKeyPath, kUpdTimeValue, EncodeSystemTime(now));
  EXPECT_FALSE(check("/YlcsKelvoD"));
  EXPECT_EQ(ConfigRequests(), asked);

  // Updated yesterday, but today is a disabled weekday.
  SystemTime yesterday = SystemTimeFromUnixMillis(g_get_real_time() / 1000 - 86400000);
  // 86400000 ms is one day, so the last update is no longer today, and only the disabled weekday
  // below can stop the check.
  WriteRegistryBinary(Hive::LocalMachine, kRegistryKeyPath, kUpdTimeValue, EncodeSystemTime(yesterday));
  const std::uint8_t today = static_cast<std::uint8_t>(now.day_of_week);
  // (day_of_week + 1) % 7 is never today; for example, 6 wraps to 0. So the only entry that can
  // disable today is the one set to today.
  const std::uint8_t other = static_cast<std::uint8_t>((now.day_of_week + 1) % 7);
  WriteRegistryBinary(Hive::LocalMachine, kRegistryKeyPath, kDisableDaysValue,
                      std::vector<std::uint8_t>{other, today, other, 0});
  EXPECT_FALSE(check("/YlcsKelvoD"));
  EXPECT_EQ(ConfigRequests(), asked);
  // With today's weekday taken out of the list, the check asks again and finds the offer.
  WriteRegistryBinary(Hive::LocalMachine, kRegistryKeyPath, kDisableDaysValue,
                      std::vector<std::uint8_t>{other, other, other, 0});
  EXPECT_TRUE(check("/YlcsKelvoD"));
  EXPECT_EQ(ConfigRequests(), ++asked);
}

// --- The release key ------------------------------------------------------------------------

TEST(ReleaseKeyPin, WithoutAKeyEveryReleaseIsRefusedAndSaidOnce) {
  // An empty value, a value that is not a key, and a truncated key all leave the pin without a
  // key.
  for (const char* configured : {"", "not a key", "RWR6XfNUnDvjVNbqFf5ev5ZTzx6"}) {
    ReleaseKeyPin pin(configured);
    ::testing::internal::CaptureStderr();
    // Three uses per pin: each must refuse the signature, but the message may appear only once.
    for (int use = 0; use < 3; ++use) {
      EXPECT_FALSE(pin.Key().has_value()) << configured;
      // Without a key the signature is refused whatever the address and file.
      EXPECT_FALSE(FetchVerifiedSignature("http://127.0.0.1:9/download/ylcskelvo", "/bin/true", pin.Key()));
    }
    const std::string said = ::testing::internal::GetCapturedStderr();
    const std::string message = "pins no release signing key";
    ASSERT_NE(said.find(message), std::string::npos) << configured;
    // Searching again after the first match proves the message was written only once.
    EXPECT_EQ(said.find(message, said.find(message) + 1), std::string::npos) << configured;
  }
  // A full key parses, and a pin that holds a key writes nothing to the error output.
  ReleaseKeyPin pinned("RWR6XfNUnDvjVNbqFf5ev5ZTzx6/5xuefkvI/X/+g6lpxMzRFUlCGMzx");
  ::testing::internal::CaptureStderr();
  EXPECT_TRUE(pinned.Key().has_value());
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

// --- The swap -------------------------------------------------------------------------------

class SwapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The old program is the bytes of /bin/true, and the new one is the same bytes plus text. Both
    // still run, and their version keys differ.
    old_bytes_ = ReadWholeFile("/bin/true");
    ASSERT_FALSE(old_bytes_.empty());
    new_bytes_ = old_bytes_ + "\nanother release\n";
    program_ = home_.path() + "/ylcskelvo";
    downloaded_ = home_.path() + "/NewYlcsKelvo.exe";
    WriteWholeFile(program_, old_bytes_);
    chmod(program_.c_str(), 0755);
    WriteWholeFile(downloaded_, new_bytes_);
    // The key is computed from the download itself, so SwapInProgram accepts it unless a test
    // passes another key.
    new_key_ = VersionKeyOfFile(downloaded_).value_or("");
  }
  // Whether the program's path holds a whole program that runs.
  bool ProgramRuns() const {
    // True only when the program at program_ could be started and exited with success.
    gint status = -1;
    const gchar* argv[] = {program_.c_str(), nullptr};
    return g_spawn_sync(nullptr, const_cast<gchar**>(argv), nullptr, G_SPAWN_DEFAULT, nullptr, nullptr,
                        nullptr, nullptr, &status, nullptr) &&
           g_spawn_check_wait_status(status, nullptr);
  }

  testing::TempHome home_;
  std::string old_bytes_, new_bytes_, program_, downloaded_, new_key_;
};

TEST_F(SwapTest, TheReleaseTakesThePlaceOfTheProgram) {
  // The download is not executable, yet the swapped-in program must end with mode 0755.
  chmod(downloaded_.c_str(), 0600);
  std::vector<SwapStep> steps;
  EXPECT_TRUE(SwapInProgram(downloaded_, program_, new_key_, [&](SwapStep s) { steps.push_back(s); }));
  EXPECT_EQ(ReadWholeFile(program_), new_bytes_);
  EXPECT_FALSE(fs::exists(downloaded_));
  struct stat st {};
  ASSERT_EQ(stat(program_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0755u);
  // The step hook is called once per step, in this order.
  EXPECT_EQ(steps, (std::vector<SwapStep>{SwapStep::Verified, SwapStep::Flushed, SwapStep::Executable,
                                          SwapStep::Renamed}));
  EXPECT_TRUE(ProgramRuns());
}

TEST_F(SwapTest, ADownloadThatIsNotThePublishedReleaseIsDeleted) {
  const std::string other_key = VersionKeyOfFile(program_).value_or("");
  // Each wrong key is refused: the old key, an empty key, and the right key cut to 28 characters.
  // A refusal deletes the download, so it is rewritten every round.
  for (const std::string& key : {other_key, std::string(), new_key_.substr(0, 28)}) {
    WriteWholeFile(downloaded_, new_bytes_);
    EXPECT_FALSE(SwapInProgram(downloaded_, program_, key)) << key;
    EXPECT_EQ(ReadWholeFile(program_), old_bytes_) << key;
    EXPECT_FALSE(fs::exists(downloaded_)) << key;
  }
  // The published key with its digits in capitals is the same release.
  std::string upper = new_key_;
  // The published key in capitals still matches the download.
  for (char& c : upper) c = static_cast<char>(g_ascii_toupper(c));
  WriteWholeFile(downloaded_, new_bytes_);
  EXPECT_TRUE(SwapInProgram(downloaded_, program_, upper));
}

TEST_F(SwapTest, KilledAtEveryStepLeavesARunnableProgram) {
  for (const SwapStep step :
       {SwapStep::Verified, SwapStep::Flushed, SwapStep::Executable, SwapStep::Renamed}) {
    // Every round resets both files, because the round before may have swapped or deleted them.
    WriteWholeFile(program_, old_bytes_);
    chmod(program_.c_str(), 0755);
    WriteWholeFile(downloaded_, new_bytes_);
    chmod(downloaded_.c_str(), 0600);
    const pid_t pid = fork();
    if (pid == 0) {
      // The child kills itself with SIGKILL when the chosen step is reported, so nothing after
      // that step runs.
      SwapInProgram(downloaded_, program_, new_key_, [step](SwapStep reached) {
        if (reached == step) raise(SIGKILL);
      });
      // Reached only if the hook never fired; _exit skips the test framework's exit handlers in
      // the child, and the WIFSIGNALED check then fails.
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << static_cast<int>(step);
    const std::string now = ReadWholeFile(program_);
    EXPECT_TRUE(now == old_bytes_ || now == new_bytes_) << static_cast<int>(step);
    // The program holds the new bytes only when the kill came after Renamed; at every earlier step
    // the old program is still whole.
    EXPECT_EQ(now == new_bytes_, step == SwapStep::Renamed) << static_cast<int>(step);
    EXPECT_TRUE(ProgramRuns()) << static_cast<int>(step);
  }
}

// --- The cleanup's deletes ------------------------------------------------------------------

// Runs `work` in a child process as the unprivileged user "nobody" (or as this user when that is
// not root), so permissions hold as for a player; its TreeDeletion comes back.
TreeDeletion AsPlayer(const std::function<TreeDeletion()>& work) {
  int fds[2];
  // A failed pipe, a short read and a failed switch to "nobody" all come back as {false, -1}.
  if (pipe(fds) != 0) return {false, -1};
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    // Only root switches users. The group is set before the user, because once the user is no
    // longer root, setgid would fail.
    if (getuid() == 0) {
      const passwd* nobody = getpwnam("nobody");
      if (!nobody || setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0) _exit(3);
    }
    const TreeDeletion result = work();
    // Both fields go through the pipe as two ints; the exit codes 3 and 4 only end the child.
    const int sent[2] = {result.deleted ? 1 : 0, result.error};
    _exit(write(fds[1], sent, sizeof sent) == sizeof sent ? 0 : 4);
  }
  close(fds[1]);
  int got[2] = {0, -1};
  const bool read_all = read(fds[0], got, sizeof got) == sizeof got;
  close(fds[0]);
  // Reaps the child so that no zombie is left, whatever it wrote.
  waitpid(pid, nullptr, 0);
  return read_all ? TreeDeletion{got[0] == 1, got[1]} : TreeDeletion{false, -1};
}

// Hands a path to the player of AsPlayer.
void GiveToPlayer(const std::string& path) {
  // Does nothing when the test is not root, and AsPlayer then also runs as this user. lchown
  // changes a link itself, not the file it names.
  if (getuid() != 0) return;
  const passwd* nobody = getpwnam("nobody");
  ASSERT_NE(nobody, nullptr);
  ASSERT_EQ(lchown(path.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
}

class DeleteTreeTest : public ::testing::Test {
 protected:
  // The tree lies inside the temporary home, so anything a test fails to delete is removed with
  // the home.
  void SetUp() override {
    root_ = home_.path() + "/tree";
    fs::create_directories(root_);
    // The player can reach the test's folder.
    chmod(home_.path().c_str(), 0755);
  }
  testing::TempHome home_;
  std::string root_;
};

TEST_F(DeleteTreeTest, EverythingGoesReadOnlyFilesToo) {
  fs::create_directories(root_ + "/a/b");
  WriteWholeFile(root_ + "/top", "x");
  WriteWholeFile(root_ + "/a/b/deep", "x");
  WriteWholeFile(root_ + "/a/readonly", "x");
  // Read-only files are still deleted, since removing them depends on their folder's permissions.
  chmod((root_ + "/a/readonly").c_str(), 0444);
  chmod((root_ + "/top").c_str(), 0400);
  // A link to a folder outside is removed, the folder it names is not touched.
  fs::create_directories(home_.path() + "/outside");
  WriteWholeFile(home_.path() + "/outside/kept", "x");
  fs::create_directory_symlink(home_.path() + "/outside", root_ + "/a/link");

  // A root path with a trailing slash is accepted.
  const TreeDeletion result = DeleteTree(root_ + "/");
  EXPECT_TRUE(result.deleted);
  EXPECT_EQ(result.error, 0);
  EXPECT_FALSE(fs::exists(root_));
  EXPECT_TRUE(fs::exists(home_.path() + "/outside/kept"));
}

// A root that is a link is left alone with what it names (the cache folder made a link to the
// player's own files).
TEST_F(DeleteTreeTest, ARootThatIsALinkIsLeftAlone) {
  fs::create_directories(home_.path() + "/outside/sub");
  WriteWholeFile(home_.path() + "/outside/sub/kept", "x");
  fs::create_directory_symlink(home_.path() + "/outside", root_ + "/cache");
  const TreeDeletion result = DeleteTree(root_ + "/cache");
  EXPECT_FALSE(result.deleted);
  // The root link is refused with ELOOP, and both the link and what it names stay.
  EXPECT_EQ(result.error, ELOOP);
  EXPECT_TRUE(fs::is_symlink(root_ + "/cache"));
  EXPECT_TRUE(fs::exists(home_.path() + "/outside/sub/kept"));
}

TEST_F(DeleteTreeTest, MissingOrEmptyPathIsAFailure) {
  // A missing root fails with ENOENT, and an empty path fails too.
  const TreeDeletion missing = DeleteTree(root_ + "/none");
  EXPECT_FALSE(missing.deleted);
  EXPECT_EQ(missing.error, ENOENT);
  EXPECT_FALSE(DeleteTree("").deleted);
}

TEST_F(DeleteTreeTest, AFileThatCannotGoKeepsItsFolderAndGivesItsError) {
  // A folder with the sticky bit: the player may delete the files he owns, not the other one.
  chmod(root_.c_str(), 01777);
  for (const char* name : {"a", "b", "c"}) {
    WriteWholeFile(root_ + "/" + name, "x");
    GiveToPlayer(root_ + "/" + name);
  }
  WriteWholeFile(root_ + "/locked", "x");
  // The files are created even when the test skips, since without root there is no second owner
  // for "locked".
  if (getuid() != 0) GTEST_SKIP() << "needs a second user for the file that cannot be deleted";

  const TreeDeletion result = AsPlayer([this] { return DeleteTree(root_); });
  EXPECT_FALSE(result.deleted);
  EXPECT_EQ(result.error, EPERM);  // the file's error, not the folder's ENOTEMPTY or EACCES
  EXPECT_TRUE(fs::exists(root_ + "/locked"));
  for (const char* name : {"a", "b", "c"}) EXPECT_FALSE(fs::exists(root_ + "/" + name)) << name;
}

TEST_F(DeleteTreeTest, AFolderThatCannotGoShowsThroughItsParent) {
  // The home is opened to everyone so the player may remove root_ from it once the tree is empty.
  chmod(home_.path().c_str(), 0777);  // the player may remove the tree itself from here
  GiveToPlayer(root_);
  fs::create_directories(root_ + "/stuck");
  WriteWholeFile(root_ + "/stuck/inside", "x");
  WriteWholeFile(root_ + "/beside", "x");
  for (const char* path : {"/stuck", "/stuck/inside", "/beside"}) GiveToPlayer(root_ + path);
  // A folder without write permission keeps its file, so the folder itself cannot be removed.
  chmod((root_ + "/stuck").c_str(), 0555);  // its file cannot be deleted, so it cannot go

  const TreeDeletion result = AsPlayer([this] { return DeleteTree(root_); });
  // The mode is restored before any check, so the tree can still be removed when the test ends.
  chmod((root_ + "/stuck").c_str(), 0755);
  EXPECT_FALSE(result.deleted);
  EXPECT_EQ(result.error, ENOTEMPTY);  // the parent's own removal: no file directly in it failed
  EXPECT_FALSE(fs::exists(root_ + "/beside"));
  EXPECT_TRUE(fs::exists(root_ + "/stuck/inside"));
}

TEST(CacheCleanup, MissingFlashFolderFailsWithoutHarm) {
  testing::TempHome home;
  // A fresh home has no Flash folder, so clearing fails with ENOENT and creates nothing.
  const TreeDeletion missing = ClearFlashData();
  EXPECT_FALSE(missing.deleted);
  EXPECT_EQ(missing.error, ENOENT);

  // The folder is under the home's .macromedia/Flash_Player, the path FlashDataFolder must give.
  const std::string flash = home.path() + "/.macromedia/Flash_Player/#SharedObjects";
  EXPECT_EQ(FlashDataFolder(), flash);
  fs::create_directories(flash + "/ABCD/localhost");
  WriteWholeFile(flash + "/ABCD/localhost/game.sol", "x");
  chmod((flash + "/ABCD/localhost/game.sol").c_str(), 0444);
  EXPECT_TRUE(ClearFlashData().deleted);
  EXPECT_FALSE(fs::exists(flash));
  // Only #SharedObjects is removed; its parent folder stays.
  EXPECT_TRUE(fs::exists(home.path() + "/.macromedia/Flash_Player"));
}

TEST(CacheCleanup, CacheLimitOnlyWhereItsKeyExists) {
  testing::TempHome home;
  // Without the key, the limit is not set, and neither the key nor the user's hive file is
  // created.
  EXPECT_FALSE(SetCacheLimit());
  EXPECT_FALSE(RegistryKeyExists(Hive::CurrentUser, kCacheLimitKey));
  EXPECT_FALSE(fs::exists(RegistryHiveFile(Hive::CurrentUser)));

  // Writing another value makes the key exist. SetCacheLimit then writes 0x100000 and leaves the
  // other value as it was.
  ASSERT_TRUE(WriteRegistryDword(Hive::CurrentUser, kCacheLimitKey, "Other", 7));
  EXPECT_TRUE(SetCacheLimit());
  EXPECT_EQ(ReadRegistryDword(Hive::CurrentUser, kCacheLimitKey, kCacheLimitValue), 0x100000u);
  EXPECT_EQ(ReadRegistryDword(Hive::CurrentUser, kCacheLimitKey, "Other"), 7u);
}

}  // namespace
}  // namespace ylcs
