// The shortcuts of an installation as a desktop meets them, in a temporary HOME: the installation
// writes three desktop entries that desktop-file-validate accepts (and the application id's entry,
// in no menu), with the menu files and the icon; a second installation overwrites them in place;
// the desktop entry, started the way desktops start one, runs the program in its shortcut role,
// which reports its start.

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gio/gdesktopappinfo.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/file_ops.h"
#include "platform/ini_file.h"
#include "platform/registry_store.h"
#include "rules/app/update_days.h"
#include "stand_in_service.h"
#include "temp_home.h"

namespace ylcs {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

int RunAndWait(const std::vector<std::string>& args, std::string* output = nullptr) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  gchar* out = nullptr;
  gchar* err = nullptr;
  gint status = -1;
  g_spawn_sync(nullptr, argv.data(), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, &out, &err, &status,
               nullptr);
  if (output) *output = std::string(out ? out : "") + (err ? err : "");
  g_free(out);
  g_free(err);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

template <typename Predicate>
bool WaitFor(Predicate done, std::chrono::milliseconds limit = 20s) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

class Shortcuts : public ::testing::Test {
 protected:
  void SetUp() override {
    g_unsetenv("DISPLAY");
    g_setenv("YLCS_SERVICE_HOST", "127.0.0.1:9", TRUE);
    downloaded_ = home_.path() + "/Downloads/ylcskelvo";
    fs::create_directories(home_.path() + "/Downloads");
    ASSERT_TRUE(CopyFileReplacing(YLCSKELVO, downloaded_, 0755));
    data_ = home_.path() + "/.local/share";
    installed_ = data_ + "/Kelvo/ViviVador/ylcskelvo";
    desktop_entry_ = home_.path() + "/Desktop/kelvo云岭传说dodaz.desktop";
    menu_folder_ = data_ + "/applications/Kelvo登录器";
    menu_entry_ = menu_folder_ + "/kelvo云岭传说dodaz.desktop";
    uninstall_entry_ = menu_folder_ + "/卸载 kelvo云岭传说dodaz.desktop";
  }

  // Installs and waits until the installed copy it starts has counted its start.
  void Install(const std::string& starts) {
    ASSERT_EQ(RunAndWait({downloaded_}), 0);
    ASSERT_TRUE(WaitFor([&] { return FindIniValue(Settings(), "YlcsKelvo", "Game") == starts; }));
  }
  std::string Settings() const { return data_ + "/Kelvo/ViviVador/Statistic.ini"; }

  testing::TempHome home_;
  std::string downloaded_, data_, installed_, desktop_entry_, menu_folder_, menu_entry_, uninstall_entry_;
};

TEST_F(Shortcuts, InstallationWritesThreeValidEntriesWithMenuFilesAndIcon) {
  Install("1");
  for (const std::string& entry : {desktop_entry_, menu_entry_, uninstall_entry_}) {
    std::string report;
    EXPECT_EQ(RunAndWait({"desktop-file-validate", entry}, &report), 0) << entry << "\n" << report;
    EXPECT_EQ(report.find("error"), std::string::npos) << report;
  }
  // The entry of the application id, which desktop services look up by that id: valid, starting
  // the program as the shortcut does, in no menu.
  const std::string application = data_ + "/applications/com.kelvo.ylcskelvo.desktop";
  std::string application_report;
  EXPECT_EQ(RunAndWait({"desktop-file-validate", application}, &application_report), 0) << application_report;
  GDesktopAppInfo* info = g_desktop_app_info_new("com.kelvo.ylcskelvo.desktop");
  ASSERT_NE(info, nullptr) << "no entry of the application id where desktops look";
  EXPECT_STREQ(g_app_info_get_commandline(G_APP_INFO(info)), ("\"" + installed_ + "\" /YlcsKelvoD").c_str());
  EXPECT_TRUE(g_desktop_app_info_get_nodisplay(info));
  g_object_unref(info);
  const std::string directory = data_ + "/desktop-directories/kelvo-ylcskelvo.directory";
  EXPECT_EQ(RunAndWait({"desktop-file-validate", directory}), 0);

  const std::string desktop = testing::ReadWholeFile(desktop_entry_);
  EXPECT_NE(desktop.find("\nName=kelvo云岭传说dodaz\n"), std::string::npos) << desktop;
  EXPECT_NE(desktop.find("\nComment=kelvo云岭传说dodaz\n"), std::string::npos) << desktop;
  EXPECT_NE(desktop.find("\nExec=\"" + installed_ + "\" /YlcsKelvoD\n"), std::string::npos) << desktop;
  EXPECT_NE(testing::ReadWholeFile(uninstall_entry_).find("\nExec=\"" + installed_ + "\" /uninst\n"),
            std::string::npos);
  EXPECT_EQ(testing::ReadWholeFile(menu_entry_).find("Comment="), std::string::npos);
  struct stat st {};
  ASSERT_EQ(stat(desktop_entry_.c_str(), &st), 0);
  EXPECT_NE(st.st_mode & S_IXUSR, 0u) << "desktops start only executable entries";

  const std::string menu =
      testing::ReadWholeFile(home_.path() + "/.config/menus/applications-merged/kelvo-ylcskelvo.menu");
  EXPECT_NE(menu.find("<Filename>Kelvo登录器-卸载 kelvo云岭传说dodaz.desktop</Filename>"), std::string::npos)
      << menu;
  // The icon the entries name, where icon themes look, as a picture of its size.
  GdkPixbuf* icon =
      gdk_pixbuf_new_from_file((data_ + "/icons/hicolor/48x48/apps/kelvo-ylcskelvo.png").c_str(), nullptr);
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(gdk_pixbuf_get_width(icon), 48);
  g_object_unref(icon);

  // A second installation overwrites the same files: no second set appears.
  testing::WriteWholeFile(menu_entry_, "stale");
  Install("2");
  EXPECT_NE(testing::ReadWholeFile(menu_entry_).find("[Desktop Entry]"), std::string::npos);
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(menu_folder_)) names.push_back(e.path().filename().string());
  EXPECT_EQ(names.size(), 2u);
  std::size_t on_desktop = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(home_.path() + "/Desktop")) ++on_desktop;
  EXPECT_EQ(on_desktop, 1u);
}

TEST_F(Shortcuts, DesktopEntryStartsTheProgramInItsShortcutRole) {
  Install("1");
  // An update today: the start asks the service for nothing but its report.
  const auto today = EncodeSystemTime(SystemTimeFromUnixMillis(g_get_real_time() / 1000));
  ASSERT_TRUE(WriteRegistryBinary(Hive::LocalMachine, kRegistryKeyPath, kUpdTimeValue, today));
  const std::string log = home_.path() + "/requests.log";
  testing::StandInService service({"--requests-log", log});
  ASSERT_NE(service.port(), 0);
  g_setenv("YLCS_SERVICE_HOST", service.host().c_str(), TRUE);

  // Started as a desktop starts an entry: GIO reads the file and runs its Exec line.
  GDesktopAppInfo* info = g_desktop_app_info_new_from_filename(desktop_entry_.c_str());
  ASSERT_NE(info, nullptr);
  EXPECT_STREQ(g_app_info_get_commandline(G_APP_INFO(info)), ("\"" + installed_ + "\" /YlcsKelvoD").c_str());
  GError* error = nullptr;
  EXPECT_TRUE(g_app_info_launch(G_APP_INFO(info), nullptr, nullptr, &error)) << (error ? error->message : "");
  g_clear_error(&error);
  g_object_unref(info);

  EXPECT_TRUE(WaitFor([&] {
    return testing::ReadWholeFile(log).find("\"target\":\"/active.htm?tag=ylcskelvo&ver=3.0.0.1&count=2\"") !=
           std::string::npos;
  })) << testing::ReadWholeFile(log);
  EXPECT_TRUE(WaitFor([&] { return FindIniValue(Settings(), "YlcsKelvo", "Game") == "2"; }));
}

TEST_F(Shortcuts, MissingTargetWritesNoShortcut) {
  // The install folder is a file: the copy fails, so there is no target to point at.
  fs::create_directories(data_ + "/Kelvo");
  testing::WriteWholeFile(data_ + "/Kelvo/ViviVador", "in the way");
  EXPECT_EQ(RunAndWait({downloaded_}), 0);
  EXPECT_FALSE(fs::exists(desktop_entry_));
  EXPECT_FALSE(fs::exists(menu_folder_));
  EXPECT_FALSE(fs::exists(data_ + "/icons"));
}

}  // namespace
}  // namespace ylcs
