/*
 * Builds the texts of the program's Desktop Entry and XDG menu files, and splits an Exec value
 * back into arguments. DesktopEntryText takes its Exec line from DesktopExecValue, which quotes
 * each part through ExecArgument. SplitDesktopExec reverses that encoding by undoing the string
 * value's escapes first and then the Exec quoting. The menu file names both shortcuts by
 * MenuDesktopFileId.
 */
#include "rules/app/desktop_entries.h"

namespace ylcs {

namespace {

// The test is on the unsigned value, so bytes of 0x80 and up pass and multibyte UTF-8 text is
// kept.
bool HasControlCharacter(std::string_view text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return true;
  }
  return false;
}

// One argument of Exec as a string value: quoted when it needs it.
std::string ExecArgument(std::string_view argument, bool always_quote) {
  // An empty argument is written as a quoted pair so it still counts as one argument.
  bool quote = always_quote || argument.empty();
  for (const char c : argument) {
    // A backslash is in this set, so one is never written unquoted, while a plain switch like
    // /uninst stays bare.
    if (std::string_view(" \t\"'\\><~|&;$*?#()`").find(c) != std::string_view::npos) quote = true;
  }
  std::string out;
  if (quote) out += '"';
  for (const char c : argument) {
    if (c == '%') {
      out += "%%";
      continue;
    }
    // Inside quotes these four take a backslash; the string value then doubles every backslash.
    if (quote && (c == '"' || c == '`' || c == '$' || c == '\\')) out += "\\\\";
    // Example: quoted /a$b comes out as a quote, /a, two backslashes, $b and a quote. A backslash
    // itself becomes four, which the string value halves and the Exec quoting halves again.
    out += c == '\\' ? "\\\\" : std::string(1, c);
  }
  if (quote) out += '"';
  return out;
}

}  // namespace

std::optional<std::string> DesktopExecValue(std::string_view target, std::string_view argument) {
  if (target.empty() || HasControlCharacter(target) || HasControlCharacter(argument)) return std::nullopt;
  // Target /opt/g/run with /uninst gives "/opt/g/run" /uninst, because the target is quoted even
  // when it needs no quotes.
  return ExecArgument(target, true) + " " + ExecArgument(argument, false);
}

std::optional<std::string> DesktopEntryText(const DesktopEntry& entry) {
  const auto exec = DesktopExecValue(entry.target, entry.argument);
  // An empty name is refused, while an empty comment only drops its line.
  if (!exec || entry.name.empty() || HasControlCharacter(entry.name) || HasControlCharacter(entry.comment))
    return std::nullopt;
  std::string text = "[Desktop Entry]\nType=Application\nVersion=1.0\nName=" + entry.name + "\n";
  if (!entry.comment.empty()) text += "Comment=" + entry.comment + "\n";
  text += "Exec=" + *exec + "\nIcon=" + std::string(kDesktopIconName) + "\nTerminal=false\n";
  if (entry.hidden) text += "NoDisplay=true\n";
  return text;
}

std::optional<std::vector<std::string>> SplitDesktopExec(std::string_view value) {
  // First the string value's escapes, then the Exec rules: blanks part arguments, quotes group,
  // a backslash inside quotes takes the next character literally, "%%" is "%".
  std::string text;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] != '\\') {
      text += value[i];
      continue;
    }
    // A trailing lone backslash, or any escape beyond these five, makes the value malformed.
    if (++i == value.size()) return std::nullopt;
    switch (value[i]) {
      case 's': text += ' '; break;
      case 'n': text += '\n'; break;
      case 't': text += '\t'; break;
      case 'r': text += '\r'; break;
      case '\\': text += '\\'; break;
      default: return std::nullopt;
    }
  }
  std::vector<std::string> args;
  std::string current;
  bool in_argument = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // Only a space separates arguments, so a tab decoded from \t stays inside its argument, and
    // runs of spaces add nothing.
    if (c == ' ') {
      if (in_argument) args.push_back(std::move(current));
      current.clear();
      in_argument = false;
    } else if (c == '"') {
      // Set here so that "" yields an empty argument and a quoted part joins any unquoted text
      // touching it.
      in_argument = true;
      for (++i;; ++i) {
        if (i >= text.size()) return std::nullopt;
        if (text[i] == '"') break;
        if (text[i] == '\\' || text[i] == '%') {
          const char escape = text[i];
          if (++i >= text.size() || (escape == '%' && text[i] != '%')) return std::nullopt;
        }
        current += text[i];
      }
    } else if (c == '%') {
      // A lone percent would be a field code, which this splitter refuses.
      if (i + 1 >= text.size() || text[i + 1] != '%') return std::nullopt;
      current += '%';
      ++i;
      in_argument = true;
    } else {
      current += c;
      in_argument = true;
    }
  }
  if (in_argument) args.push_back(std::move(current));
  return args;
}

std::string DesktopFileName(std::string_view name) { return std::string(name) + ".desktop"; }

std::string MenuDesktopFileId(std::string_view name) {
  return std::string(kMenuFolderName) + "-" + DesktopFileName(name);
}

std::string MenuFileText() {
  return "<!DOCTYPE Menu PUBLIC \"-//freedesktop//DTD Menu 1.0//EN\"\n"
         " \"http://www.freedesktop.org/standards/menu-spec/menu-1.0.dtd\">\n"
         "<Menu>\n"
         "  <Name>Applications</Name>\n"
         "  <Menu>\n"
         "    <Name>" +
         std::string(kMenuFolderName) +
         "</Name>\n"
         "    <Directory>" +
         std::string(kDirectoryFileName) +
         "</Directory>\n"
         "    <Include>\n"
         "      <Filename>" +
         MenuDesktopFileId(kShortcutTitle) +
         "</Filename>\n"
         "      <Filename>" +
         MenuDesktopFileId(kUninstallShortcutName) +
         "</Filename>\n"
         "    </Include>\n"
         "  </Menu>\n"
         "</Menu>\n";
}

std::string DirectoryEntryText() {
  return "[Desktop Entry]\nType=Directory\nName=" + std::string(kMenuFolderName) +
         "\nIcon=" + std::string(kDesktopIconName) + "\n";
}

}  // namespace ylcs
