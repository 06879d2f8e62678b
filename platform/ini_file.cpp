#include "platform/ini_file.h"

// UTF-8 text is kept as bytes; values are checked for valid UTF-8 before they are written.
#define SI_NO_CONVERSION
#include <SimpleIni.h>
#include <glib.h>

#include <vector>

#include "platform/handles.h"
#include "rules/base/text_buffer.h"

namespace ylcs {

namespace {

// UTF-8 data, one value per key, multi-line values allowed (written as a here-document).
class IniDocument : public CSimpleIniA {
 public:
  IniDocument() : CSimpleIniA(/*a_bIsUtf8=*/true, /*a_bMultiKey=*/false, /*a_bMultiLine=*/true) {
    SetSpaces(false);
  }
};

enum class LoadResult { Loaded, Missing, Unreadable };

LoadResult Load(CSimpleIniA& ini, const std::string& file) {
  if (!g_file_test(file.c_str(), G_FILE_TEST_EXISTS)) return LoadResult::Missing;
  gchar* contents = nullptr;
  gsize length = 0;
  if (!g_file_get_contents(file.c_str(), &contents, &length, nullptr)) return LoadResult::Unreadable;
  GCharPtr owned(contents);
  return ini.LoadData(contents, length) < 0 ? LoadResult::Unreadable : LoadResult::Loaded;
}

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && g_ascii_strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// Whether `reread` holds exactly the sections, keys and values of `saved`: a value the format
// cannot carry (a line that ends its here-document early, say) would change, take others with it
// or bring back a section that was removed.
bool ReadsBackWhole(const CSimpleIniA& saved, const CSimpleIniA& reread) {
  CSimpleIniA::TNamesDepend sections;
  saved.GetAllSections(sections);
  CSimpleIniA::TNamesDepend sections_again;
  reread.GetAllSections(sections_again);
  if (sections.size() != sections_again.size()) return false;
  for (const auto& section : sections) {
    CSimpleIniA::TNamesDepend keys;
    saved.GetAllKeys(section.pItem, keys);
    if (reread.GetSectionSize(section.pItem) != static_cast<int>(keys.size())) return false;
    for (const auto& key : keys) {
      const char* value = saved.GetValue(section.pItem, key.pItem, nullptr);
      const char* again = reread.GetValue(section.pItem, key.pItem, nullptr);
      if (!value || !again || std::string_view(value) != again) return false;
    }
  }
  return true;
}

// Replaces the file with the document, unless the text it would hold reads back as another
// document: then the file keeps its old contents.
bool SaveIfFaithful(const std::string& file, const CSimpleIniA& ini) {
  std::string data;
  if (ini.Save(data) < 0) return false;
  IniDocument check;
  if (check.LoadData(data) < 0 || !ReadsBackWhole(ini, check)) return false;
  return g_file_set_contents_full(file.c_str(), data.data(), static_cast<gssize>(data.size()),
                                  G_FILE_SET_CONTENTS_CONSISTENT, 0644, nullptr) != FALSE;
}

}  // namespace

std::optional<std::string> FindIniValue(const std::string& file, std::string_view section,
                                        std::string_view key) {
  IniDocument ini;
  if (Load(ini, file) != LoadResult::Loaded) return std::nullopt;
  const std::string section_text(section);
  const std::string key_text(key);
  const char* stored = ini.GetValue(section_text.c_str(), key_text.c_str(), nullptr);
  if (!stored) return std::nullopt;
  return std::string(stored);
}

bool HasIniSection(const std::string& file, std::string_view section) {
  IniDocument ini;
  if (Load(ini, file) != LoadResult::Loaded) return false;
  const std::string section_text(section);
  return ini.GetSectionSize(section_text.c_str()) >= 0;
}

bool IsIniFileUsable(const std::string& file) {
  IniDocument ini;
  return Load(ini, file) != LoadResult::Unreadable;
}

std::string ReadIniValue(const std::string& file, std::string_view section, std::string_view key,
                         std::string_view default_value, std::size_t buffer_chars) {
  const std::optional<std::string> stored = FindIniValue(file, section, key);
  return TruncateToBuffer(stored ? *stored : default_value, buffer_chars);
}

bool WriteIniValue(const std::string& file, std::string_view section, std::string_view key,
                   std::string_view value) {
  if (value.find('\0') != std::string_view::npos) return false;
  if (!g_utf8_validate(value.data(), static_cast<gssize>(value.size()), nullptr)) return false;

  IniDocument ini;
  if (Load(ini, file) == LoadResult::Unreadable) return false;

  const std::string section_text(section);
  const std::string key_text(key);
  const std::string value_text(value);
  if (ini.SetValue(section_text.c_str(), key_text.c_str(), value_text.c_str()) < 0) return false;
  // The new value and every other one must come back as they are.
  return SaveIfFaithful(file, ini);
}

bool RemoveIniSectionTree(const std::string& file, std::string_view section) {
  IniDocument ini;
  switch (Load(ini, file)) {
    case LoadResult::Missing: return true;
    case LoadResult::Unreadable: return false;
    case LoadResult::Loaded: break;
  }
  CSimpleIniA::TNamesDepend sections;
  ini.GetAllSections(sections);
  std::vector<std::string> doomed;
  for (const auto& entry : sections) {
    const std::string_view name(entry.pItem);
    const bool below = name.size() > section.size() + 1 && name[section.size()] == '\\' &&
                       EqualsIgnoringAsciiCase(name.substr(0, section.size()), section);
    if (below || EqualsIgnoringAsciiCase(name, section)) doomed.emplace_back(name);
  }
  for (const std::string& name : doomed) ini.Delete(name.c_str(), nullptr);
  if (doomed.empty()) return true;
  // What stays must read back as it is, without the removed sections.
  return SaveIfFaithful(file, ini);
}

}  // namespace ylcs
