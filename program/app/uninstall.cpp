/*
 * The installation is removed in a fixed order: the registry key, then the shortcuts, then the
 * self-deleting script, then the report, then the message. CountFiles decides whether the menu
 * folder and the program's own folder go too. The script receives this process's id and start
 * time, read from /proc/self/stat, so it can tell this process from any other.
 */
#include "program/app/uninstall.h"

#include <glib.h>
#include <glib/gstdio.h>
#include <unistd.h>

#include <filesystem>

#include "platform/fd.h"
#include "platform/folders.h"
#include "platform/handles.h"
#include "platform/process.h"
#include "platform/registry_store.h"
#include "program/app/shortcuts.h"
#include "program/ui/message_box.h"
#include "rules/app/desktop_entries.h"
#include "rules/app/program_files.h"
#include "rules/app/self_delete_script.h"
#include "rules/app/update_days.h"
#include "rules/ui/dialog_results.h"

namespace ylcs {

namespace {

constexpr const char* kUninstalledMessage =
    "kelvo - 云岭传说已成功移除，部分文件将在程序退出\r\n或计算机重启后自行删除";

std::string ReadText(const std::string& path) {
  gchar* contents = nullptr;
  gsize length = 0;
  // A missing or unreadable file gives an empty string, and the error is not kept.
  if (!g_file_get_contents(path.c_str(), &contents, &length, nullptr)) return {};
  // The buffer is freed after the return statement has copied it into the string.
  const GCharPtr owned(contents);
  return {contents, length};
}

// A folder the script must never take away, whatever it holds.
bool IsProtectedFolder(const std::string& folder) {
  // An empty path or the root is protected whatever it holds.
  if (folder.empty() || folder == "/") return true;
  const char* home = g_get_home_dir();
  // Canonical paths are compared, so the home folder reached through a link or with a trailing
  // slash still matches.
  return home && CanonicalPath(home) == CanonicalPath(folder);
}

}  // namespace

std::size_t CountFiles(const std::string& folder) {
  if (folder.empty()) return 0;
  namespace fs = std::filesystem;
  std::error_code ec;
  // Unreadable subfolders are skipped, but a folder that cannot be opened at all counts as one
  // file.
  fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
  if (ec) return 1;
  std::size_t count = 0;
  // Advancing reports errors through ec, and an error ends the count with the files seen so far.
  for (const fs::recursive_directory_iterator end; it != end; it.increment(ec)) {
    if (ec) break;
    // A link counts as a file even when it points at a folder, so a linked folder is never walked.
    if (!it->is_directory(ec) || it->is_symlink(ec)) ++count;
  }
  return count;
}

void RemoveShortcuts() {
  DeleteDesktopShortcut(kShortcutTitle);
  DeleteMenuShortcut(kShortcutTitle);
  DeleteMenuShortcut(kUninstallShortcutName);
  DeleteMenuFilesAndIcon();
  // Only an empty folder goes: whatever else the player put there stays.
  if (CountFiles(MenuFolder()) == 0) g_rmdir(MenuFolder().c_str());
}

bool StartSelfDeleteScript() {
  const std::string program = ProgramPath();
  if (program.empty()) return false;
  SelfDeleteJob job;
  job.program = program;
  job.folder = FolderOf(program);
  // A trailing slash is dropped except on "/" itself, so "/opt/game/" becomes "/opt/game".
  if (job.folder.size() > 1 && job.folder.back() == '/') job.folder.pop_back();
  // The program file itself is the single file allowed: a folder holding only the program counts 1
  // and goes, and a folder with any other file stays.
  job.remove_folder = CountFiles(job.folder) <= 1 && !IsProtectedFolder(job.folder);
  job.pid = getpid();
  job.start_time = StartTimeFromProcStat(ReadText("/proc/self/stat"));

  if (!MakeFolders(TempFolder())) return false;
  // g_mkstemp rewrites the six X's in place with a unique name, which becomes the script's path.
  std::string pattern = TempFolder() + "/" + std::string(kSelfDeletePrefix) + "XXXXXX.sh";
  // Made for its name alone, and closed at once: the script started below inherits no descriptor.
  if (!Fd(g_mkstemp(pattern.data()))) return false;
  job.script = pattern;
  const std::string text = SelfDeleteScriptText(job);
  // A script that could not be written leaves no empty file behind.
  if (!g_file_set_contents(job.script.c_str(), text.data(), static_cast<gssize>(text.size()), nullptr)) {
    g_unlink(job.script.c_str());
    return false;
  }
  // The script runs through /bin/sh, so it needs no execute permission; if it cannot be started,
  // it is deleted.
  if (!StartDetached({"/bin/sh", job.script})) {
    g_unlink(job.script.c_str());
    return false;
  }
  return true;
}

void RunUninstall(const std::shared_ptr<ReportEvents>& events) {
  // The program file stays until this process has ended, so the report and the message still run
  // after the script has started.
  DeleteRegistryKeyTree(Hive::LocalMachine, kRegistryKeyPath);
  RemoveShortcuts();
  StartSelfDeleteScript();
  SendUsageReport(UsageReport::Uninstall, events);
  ShowMessageBox(0, kUninstalledMessage, kMessageTitle, MB_OK);
}

}  // namespace ylcs
