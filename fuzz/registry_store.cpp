// The registry store: a hive file that anything may have damaged, binary and number values written
// and read back through it, and the value texts themselves.
#include <glib.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "platform/registry_store.h"

using namespace ylcs;

namespace {

std::string ReadWhole(const std::string& file) {
  gchar* contents = nullptr;
  gsize length = 0;
  if (!g_file_get_contents(file.c_str(), &contents, &length, nullptr)) return {};
  std::string text(contents, length);
  g_free(contents);
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  gchar* dir = fuzz::MakeScratchFolder("fuzz-registry-XXXXXX");
  g_setenv("XDG_CONFIG_HOME", dir, TRUE);
  g_mkdir_with_parents((std::string(dir) + "/Kelvo").c_str(), 0700);
  g_free(dir);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input input(data, size);
  const std::string_view value_text = input.Text();
  const std::string key(input.Text());
  const std::string_view bytes_text = input.Text();
  const std::uint32_t dword = input.Word();
  const std::string_view hive_text = input.Rest();

  // A value's text: either refused, or bytes whose text form is the canonical one.
  if (const auto parsed = ParseRegistryBinary(value_text)) {
    const std::string formatted = FormatRegistryBinary(*parsed);
    fuzz::Require(ParseRegistryBinary(formatted) == parsed);
  }

  const std::string file = RegistryHiveFile(Hive::CurrentUser);
  if (!g_file_set_contents(file.c_str(), hive_text.data(), static_cast<gssize>(hive_text.size()), nullptr))
    return 0;
  CanOpenRegistryKey(Hive::CurrentUser);
  RegistryKeyExists(Hive::CurrentUser, key);
  ReadRegistryBinary(Hive::CurrentUser, key, "v");
  ReadRegistryDword(Hive::CurrentUser, key, "d");

  // Written values read back equal, or the write is refused and the hive is as it was.
  const std::vector<std::uint8_t> bytes(bytes_text.begin(), bytes_text.end());
  const std::string before = ReadWhole(file);
  if (WriteRegistryBinary(Hive::CurrentUser, key, "v", bytes)) {
    fuzz::Require(ReadRegistryBinary(Hive::CurrentUser, key, "v") == bytes);
  } else {
    fuzz::Require(ReadWhole(file) == before);
  }
  const std::string middle = ReadWhole(file);
  if (WriteRegistryDword(Hive::CurrentUser, key, "d", dword)) {
    fuzz::Require(ReadRegistryDword(Hive::CurrentUser, key, "d") == dword);
  } else {
    fuzz::Require(ReadWhole(file) == middle);
  }
  if (DeleteRegistryKeyTree(Hive::CurrentUser, key))
    fuzz::Require(!RegistryKeyExists(Hive::CurrentUser, key));
  return 0;
}
