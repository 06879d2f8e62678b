/*
 * Checks the text of desktop entry and menu files and the quoting of the Exec value.
 * DesktopEntryText builds a whole entry from a name, program path, argument and comment.
 * DesktopExecValue quotes one path with its argument, and SplitDesktopExec reads such a value back
 * into words as the desktop would. Anything that cannot be written faithfully yields no value
 * rather than a damaged file.
 */
#include <gtest/gtest.h>

#include "rules/app/desktop_entries.h"

namespace ylcs {
namespace {

TEST(DesktopEntries, DesktopShortcutText) {
  // The four fields are name, program path, argument and comment; here the comment repeats the
  // title, so both Name and Comment carry it.
  const auto text =
      DesktopEntryText({std::string(kShortcutTitle), "/home/u/.local/share/Kelvo/ViviVador/ylcskelvo",
                        std::string(kShortcutArgument), std::string(kShortcutTitle)});
  ASSERT_TRUE(text);
  EXPECT_EQ(*text,
            "[Desktop Entry]\nType=Application\nVersion=1.0\nName=kelvo云岭传说dodaz\n"
            "Comment=kelvo云岭传说dodaz\n"
            "Exec=\"/home/u/.local/share/Kelvo/ViviVador/ylcskelvo\" /YlcsKelvoD\n"
            "Icon=kelvo-ylcskelvo\nTerminal=false\n");
  // The menu shortcuts have no description.
  const auto uninstall =
      DesktopEntryText({std::string(kUninstallShortcutName), "/p/ylcskelvo", "/uninst", ""});
  ASSERT_TRUE(uninstall);
  EXPECT_EQ(uninstall->find("Comment="), std::string::npos);
  EXPECT_NE(uninstall->find("Name=卸载 kelvo云岭传说dodaz\n"), std::string::npos);
}

// Every path a program may lie at comes back from the Exec value as the desktop reads it.
TEST(DesktopEntries, ExecValueRoundTrips) {
  // Each special character is escaped twice, once for the quoted Exec word and once for the string
  // value. A double quote, dollar or backquote gets two backslashes before it, a backslash becomes
  // four, and a percent sign is doubled. A single quote or non-ASCII text passes unchanged.
  const std::pair<const char*, const char*> cases[] = {
      {"/opt/k/ylcskelvo", "\"/opt/k/ylcskelvo\" /YlcsKelvoD"},
      {"/home/a b/ylcskelvo", "\"/home/a b/ylcskelvo\" /YlcsKelvoD"},
      {"/home/\"q\"/y", "\"/home/\\\\\"q\\\\\"/y\" /YlcsKelvoD"},
      {"/h/$HOME/`x`/y", "\"/h/\\\\$HOME/\\\\`x\\\\`/y\" /YlcsKelvoD"},
      {"/h/back\\slash/y", "\"/h/back\\\\\\\\slash/y\" /YlcsKelvoD"},
      {"/h/100%/y", "\"/h/100%%/y\" /YlcsKelvoD"},
      {"/h/it's/云岭/y", "\"/h/it's/云岭/y\" /YlcsKelvoD"},
  };
  for (const auto& [path, value] : cases) {
    const auto exec = DesktopExecValue(path, kShortcutArgument);
    ASSERT_TRUE(exec) << path;
    EXPECT_EQ(*exec, value) << path;
    const auto args = SplitDesktopExec(*exec);
    ASSERT_TRUE(args) << *exec;
    // Splitting undoes both escapings, so the path comes back byte for byte, followed by the
    // argument as a second word.
    EXPECT_EQ(*args, (std::vector<std::string>{path, "/YlcsKelvoD"})) << *exec;
  }
}

TEST(DesktopEntries, FieldsAValueCannotCarryWriteNothing) {
  // An empty program path, a newline or tab in the path, or an empty name all yield nothing
  // instead of an entry.
  EXPECT_FALSE(DesktopExecValue("", "/uninst"));
  EXPECT_FALSE(DesktopExecValue("/a\nb/ylcskelvo", "/uninst"));
  EXPECT_FALSE(DesktopEntryText({"name", "/a\tb", "/uninst", ""}));
  EXPECT_FALSE(DesktopEntryText({"", "/a", "/uninst", ""}));
  // Malformed Exec values are refused, not guessed at.
  for (const char* bad : {"\"/a", "/a\\", "/a %", "\"/a\\", "/a\\q"})
    EXPECT_FALSE(SplitDesktopExec(bad)) << bad;
}

TEST(DesktopEntries, MenuFilesNameTheFolderAndItsShortcuts) {
  EXPECT_EQ(MenuDesktopFileId(kUninstallShortcutName), "Kelvo登录器-卸载 kelvo云岭传说dodaz.desktop");
  const std::string menu = MenuFileText();
  EXPECT_NE(menu.find("<Name>Applications</Name>"), std::string::npos);
  EXPECT_NE(menu.find("<Name>Kelvo登录器</Name>"), std::string::npos);
  EXPECT_NE(menu.find("<Directory>kelvo-ylcskelvo.directory</Directory>"), std::string::npos);
  EXPECT_NE(menu.find("<Filename>Kelvo登录器-kelvo云岭传说dodaz.desktop</Filename>"), std::string::npos);
  EXPECT_NE(menu.find("<Filename>Kelvo登录器-卸载 kelvo云岭传说dodaz.desktop</Filename>"), std::string::npos);
  EXPECT_EQ(DirectoryEntryText(),
            "[Desktop Entry]\nType=Directory\nName=Kelvo登录器\nIcon=kelvo-ylcskelvo\n");
}

}  // namespace
}  // namespace ylcs
