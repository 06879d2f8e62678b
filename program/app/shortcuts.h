#pragma once
// The shortcuts of the installed program as Desktop Entry files: "kelvo云岭传说dodaz" on the
// desktop, and "kelvo云岭传说dodaz" and "卸载 kelvo云岭传说dodaz" in the menu folder "Kelvo登录器",
// which the merged menu file and its directory entry make the desktops show as a folder of its
// own; the program's icon in the user's icon theme folder; and the entry named after the
// program's application id, in no menu, by which desktop services know the program. Every operation answers
// whether it succeeded and says nothing else: the installation and the uninstall go on either way.

#include <string>
#include <string_view>

namespace ylcs {

// Creates the desktop shortcut, the two menu shortcuts, the application entry, the menu files and the icon
// for `target`; nothing when the target does not exist. A second call overwrites them in place.
void CreateShortcuts(const std::string& target);

// The desktop shortcut (with the description), executable and marked trusted as desktops want
// before they start one. False when the target is missing or the file cannot be written.
bool CreateDesktopShortcut(const std::string& target);
// A shortcut in the menu folder (created when missing), with the menu files and the icon.
bool CreateMenuShortcut(std::string_view name, const std::string& target, std::string_view argument);
// The entry of the application id ($XDG_DATA_HOME/applications/com.kelvo.ylcskelvo.desktop),
// starting the program as the desktop shortcut does, shown in no menu.
bool CreateApplicationEntry(const std::string& target);
// Whether a shortcut file was deleted.
bool DeleteDesktopShortcut(std::string_view name);
bool DeleteMenuShortcut(std::string_view name);
// Removes the merged menu file, the folder's directory entry, the application entry and the
// installed icon.
void DeleteMenuFilesAndIcon();

// Where they lie.
std::string DesktopShortcutPath(std::string_view name);
std::string MenuFolder();  // $XDG_DATA_HOME/applications/Kelvo登录器
std::string MenuShortcutPath(std::string_view name);
std::string MergedMenuFilePath();
std::string DirectoryEntryPath();
std::string ApplicationEntryPath();
std::string InstalledIconPath(int size);

}  // namespace ylcs
