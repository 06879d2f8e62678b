#pragma once
// The shortcuts of the installed program as Desktop Entry files: one on the desktop, two in a
// menu folder of their own, which the XDG menu files (a merged .menu file and a .directory entry)
// make the desktops show as a folder. Texts only; writing them is the program's business.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ylcs {

inline constexpr std::string_view kShortcutTitle = "kelvo云岭传说dodaz";
inline constexpr std::string_view kUninstallShortcutName = "卸载 kelvo云岭传说dodaz";
inline constexpr std::string_view kMenuFolderName = "Kelvo登录器";
inline constexpr std::string_view kShortcutArgument = "/YlcsKelvoD";
inline constexpr std::string_view kUninstallArgument = "/uninst";
// The name of the program's icon in the icon theme, and the base name of the menu files.
inline constexpr std::string_view kDesktopIconName = "kelvo-ylcskelvo";
inline constexpr std::string_view kMenuFileName = "kelvo-ylcskelvo.menu";
inline constexpr std::string_view kDirectoryFileName = "kelvo-ylcskelvo.directory";
// The program's application id, which desktop services (the portals) know it by: the name of a
// desktop entry of its own among the applications, shown in no menu (the menu folder's entries
// are the ones a player sees).
inline constexpr std::string_view kApplicationId = "com.kelvo.ylcskelvo";

struct DesktopEntry {
  std::string name;
  std::string target;    // the program to start
  std::string argument;  // its one argument
  std::string comment;   // empty: none
  bool hidden = false;   // shown in no menu (NoDisplay)
};

// The Exec value: the target quoted (with the characters the Desktop Entry rules reserve inside
// quotes escaped, then every backslash escaped for the string value, "%" doubled), a blank and
// the argument. Nothing when a field holds a character a key value cannot carry (a line break
// or another control character).
std::optional<std::string> DesktopExecValue(std::string_view target, std::string_view argument);

// The whole file; nothing when a field cannot be written (see DesktopExecValue).
std::optional<std::string> DesktopEntryText(const DesktopEntry& entry);

// The Exec value split into its arguments as a desktop does (the inverse of DesktopExecValue);
// nothing for a malformed value.
std::optional<std::vector<std::string>> SplitDesktopExec(std::string_view value);

// The file name of a shortcut (name + ".desktop") and its desktop file id inside the menu folder
// ("Kelvo登录器-" + file name), as the menu file names it.
std::string DesktopFileName(std::string_view name);
std::string MenuDesktopFileId(std::string_view name);

// The merged menu file: a submenu of Applications named after the folder, with its directory
// entry, holding the two shortcuts of the folder.
std::string MenuFileText();
// The folder's directory entry.
std::string DirectoryEntryText();

}  // namespace ylcs
