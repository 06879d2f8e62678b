// The settings file: any program, editor or damaged disk may have left anything in it. The input
// is the file's old contents, a value to write and the key to write it under. A write either
// stores the value so that it reads back the same and every other value keeps its own, or is
// refused and leaves the file as it was.
#include <glib.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_input.h"
#include "platform/ini_file.h"

using namespace ylcs;

namespace {

std::string g_file;

// Section and key names the program uses, and some that only a damaged file holds.
constexpr std::array<std::string_view, 4> kSections{"YlcsKelvo", "ylcskelvo", "Software\\Kelvo", "a b"};
constexpr std::array<std::string_view, 6> kKeys{"Kelvo", "ShortKey", "PopInfo", "PopEnable", "k", "Key 2"};

std::string FileContents() {
  gchar* contents = nullptr;
  gsize length = 0;
  if (!g_file_get_contents(g_file.c_str(), &contents, &length, nullptr)) return {};
  std::string text(contents, length);
  g_free(contents);
  return text;
}

struct Value {
  std::string_view section;
  std::string_view key;
  std::optional<std::string> stored;
};

std::vector<Value> AllValues() {
  std::vector<Value> values;
  for (const auto section : kSections)
    for (const auto key : kKeys) values.push_back({section, key, FindIniValue(g_file, section, key)});
  return values;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  gchar* dir = fuzz::MakeScratchFolder("fuzz-ini-XXXXXX");
  g_file = std::string(dir) + "/Statistic.ini";
  g_free(dir);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input input(data, size);
  const std::uint8_t choice = input.Byte();
  const std::string_view section = kSections[choice % kSections.size()];
  const std::string_view key = kKeys[(choice / kSections.size()) % kKeys.size()];
  const std::string_view value = input.Text();
  const std::string_view old_file = input.Rest();
  if (!g_file_set_contents(g_file.c_str(), old_file.data(), static_cast<gssize>(old_file.size()), nullptr))
    return 0;

  const std::vector<Value> before = AllValues();
  IsIniFileUsable(g_file);
  ReadIniValue(g_file, section, key, "default", 32);

  if (WriteIniValue(g_file, section, key, value)) {
    fuzz::Require(FindIniValue(g_file, section, key) == std::string(value));
    // Every other value that could be read before reads the same after.
    for (const Value& other : AllValues()) {
      if (g_ascii_strcasecmp(std::string(other.section).c_str(), std::string(section).c_str()) == 0 &&
          g_ascii_strcasecmp(std::string(other.key).c_str(), std::string(key).c_str()) == 0)
        continue;
      for (const Value& old : before) {
        if (old.section == other.section && old.key == other.key) fuzz::Require(old.stored == other.stored);
      }
    }
  } else {
    fuzz::Require(FileContents() == old_file);
  }

  const std::string before_removal = FileContents();
  if (RemoveIniSectionTree(g_file, section)) {
    fuzz::Require(!HasIniSection(g_file, section));
  } else {
    fuzz::Require(FileContents() == before_removal);
  }
  return 0;
}
