#include "program/app/shortcuts.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gio/gio.h>
#include <glib/gstdio.h>
#include <sys/stat.h>

#include "platform/folders.h"
#include "platform/handles.h"
#include "platform/skin_image.h"
#include "rules/app/desktop_entries.h"
#include "rules/app/program_files.h"

namespace ylcs {

namespace {

bool Exists(const std::string& path) {
  struct stat st {};
  return !path.empty() && stat(path.c_str(), &st) == 0;
}

// Writes the whole file through a temporary file and a rename: a reader sees the old or the
// new file, never a part.
bool WriteWholeFile(const std::string& path, const std::string& text, int mode) {
  if (!MakeFolders(FolderOf(path))) return false;
  GError* error = nullptr;
  const bool ok = g_file_set_contents_full(path.c_str(), text.data(), static_cast<gssize>(text.size()),
                                           G_FILE_SET_CONTENTS_CONSISTENT, mode, &error) != FALSE;
  GErrorPtr owned(error);
  // The mode applies to a new file only; an older shortcut gets it too.
  return ok && chmod(path.c_str(), static_cast<mode_t>(mode)) == 0;
}

bool DeleteFile(const std::string& path) { return g_unlink(path.c_str()) == 0; }

// Desktops that ask before they start a desktop file of the desktop folder start it without
// asking once it is marked trusted (GIO metadata, where a metadata store runs; elsewhere the
// call fails and nothing else is needed).
void MarkTrusted(const std::string& path) {
  const GObjectPtr<GFile> file = GObjectPtr<GFile>::Adopt(g_file_new_for_path(path.c_str()));
  GError* error = nullptr;
  g_file_set_attribute_string(file.get(), "metadata::trusted", "true", G_FILE_QUERY_INFO_NONE, nullptr,
                              &error);
  GErrorPtr owned(error);
}

bool InstallIcon() {
  bool ok = true;
  for (const int size : kProgramIconSizes) {
    const GObjectPtr<GdkPixbuf> icon = LoadProgramIcon(size);
    gchar* buffer = nullptr;
    gsize length = 0;
    GError* error = nullptr;
    if (!icon || !gdk_pixbuf_save_to_buffer(icon.get(), &buffer, &length, "png", &error, nullptr)) {
      GErrorPtr owned(error);
      ok = false;
      continue;
    }
    const GCharPtr bytes(buffer);
    ok = WriteWholeFile(InstalledIconPath(size), std::string(bytes.get(), length), 0644) && ok;
  }
  return ok;
}

}  // namespace

std::string DesktopShortcutPath(std::string_view name) {
  return DesktopFolder() + "/" + DesktopFileName(name);
}

std::string MenuFolder() { return DataHomeFolder() + "/applications/" + std::string(kMenuFolderName); }

std::string MenuShortcutPath(std::string_view name) { return MenuFolder() + "/" + DesktopFileName(name); }

std::string MergedMenuFilePath() {
  return ConfigHomeFolder() + "/menus/applications-merged/" + std::string(kMenuFileName);
}

std::string DirectoryEntryPath() {
  return DataHomeFolder() + "/desktop-directories/" + std::string(kDirectoryFileName);
}

std::string ApplicationEntryPath() {
  return DataHomeFolder() + "/applications/" + DesktopFileName(kApplicationId);
}

std::string InstalledIconPath(int size) {
  const std::string edge = std::to_string(size);
  return DataHomeFolder() + "/icons/hicolor/" + edge + "x" + edge + "/apps/" + std::string(kDesktopIconName) +
         ".png";
}

bool CreateDesktopShortcut(const std::string& target) {
  if (!Exists(target)) return false;
  const auto text = DesktopEntryText(
      {std::string(kShortcutTitle), target, std::string(kShortcutArgument), std::string(kShortcutTitle)});
  const std::string path = DesktopShortcutPath(kShortcutTitle);
  if (!text || !WriteWholeFile(path, *text, 0755)) return false;
  MarkTrusted(path);
  return true;
}

bool CreateMenuShortcut(std::string_view name, const std::string& target, std::string_view argument) {
  if (name.empty() || !Exists(target)) return false;
  const auto text = DesktopEntryText({std::string(name), target, std::string(argument), ""});
  if (!text || !MakeFolders(MenuFolder())) return false;
  // The folder shows in the menus through these two files.
  WriteWholeFile(MergedMenuFilePath(), MenuFileText(), 0644);
  WriteWholeFile(DirectoryEntryPath(), DirectoryEntryText(), 0644);
  return WriteWholeFile(MenuShortcutPath(name), *text, 0755);
}

bool CreateApplicationEntry(const std::string& target) {
  if (!Exists(target)) return false;
  const auto text = DesktopEntryText(
      {std::string(kShortcutTitle), target, std::string(kShortcutArgument), "", /*hidden=*/true});
  return text && WriteWholeFile(ApplicationEntryPath(), *text, 0644);
}

bool DeleteDesktopShortcut(std::string_view name) { return DeleteFile(DesktopShortcutPath(name)); }

bool DeleteMenuShortcut(std::string_view name) { return DeleteFile(MenuShortcutPath(name)); }

void DeleteMenuFilesAndIcon() {
  DeleteFile(MergedMenuFilePath());
  DeleteFile(DirectoryEntryPath());
  DeleteFile(ApplicationEntryPath());
  for (const int size : kProgramIconSizes) DeleteFile(InstalledIconPath(size));
}

void CreateShortcuts(const std::string& target) {
  if (!Exists(target)) return;
  // The entries name the icon; the desktops find it in the user's icon theme folder.
  InstallIcon();
  // Each one on its own: a failure of one does not stop the others.
  CreateDesktopShortcut(target);
  CreateMenuShortcut(kShortcutTitle, target, kShortcutArgument);
  CreateMenuShortcut(kUninstallShortcutName, target, kUninstallArgument);
  CreateApplicationEntry(target);
}

}  // namespace ylcs
