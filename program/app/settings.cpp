/*
 * Each persistent value is tied to its store here: counters go to the data-folder settings file,
 * hotkeys and notice values to the program-folder one, and the update dates to the registry key
 * under the local-machine hive. The INI and registry helpers move the raw strings and bytes, and
 * the rules layer parses, formats, encodes and draws them.
 */
#include "program/app/settings.h"

#include <glib.h>

#include "platform/folders.h"
#include "platform/ini_file.h"
#include "platform/registry_store.h"
#include "rules/app/update_days.h"
#include "rules/notice/notice_record.h"

namespace ylcs {

namespace {

HotKey ReadHotKey(std::string_view key, std::string_view default_value) {
  // Hotkeys always come from the program-folder file, read through the number-sized buffer, so a
  // missing key parses its default.
  return ParseHotKeyValue(ReadIniValue(ProgramFolderSettingsFile(), kSettingsSection, key, default_value,
                                       kNumberValueBufferChars));
}

// g_get_real_time gives microseconds since the epoch; dividing by 1000 gives milliseconds, so
// 1,500,000 becomes 1500.
SystemTime NowUtc() { return SystemTimeFromUnixMillis(g_get_real_time() / 1000); }

}  // namespace

std::string DataFolderSettingsFile() { return InstallFolder() + "/" + std::string(kSettingsFileName); }

std::string ProgramFolderSettingsFile() { return ProgramFolder() + std::string(kSettingsFileName); }

std::uint32_t IncrementCounter(Counter counter) {
  const std::string file = DataFolderSettingsFile();
  const std::string_view key = CounterKey(counter);
  // A missing file or key reads as "0", so the first count written is 1.
  const std::uint32_t next =
      NextCounterValue(ReadIniValue(file, kSettingsSection, key, "0", kNumberValueBufferChars));
  // The folder is made only before the write; the read before it needs no folder because a missing
  // file gives the default.
  MakeFolders(InstallFolder());
  WriteIniValue(file, kSettingsSection, key, FormatCounter(next));
  return next;
}

HotKey ReadBossKey() { return ReadHotKey(kBossKey, kBossKeyDefault); }
HotKey ReadWindowSwitchKey() { return ReadHotKey(kWindowSwitchKey, kWindowSwitchKeyDefault); }
HotKey ReadSoundKey() { return ReadHotKey(kSoundKey, kSoundKeyDefault); }

bool WriteHotKey(std::string_view key, HotKey value) {
  return WriteIniValue(ProgramFolderSettingsFile(), kSettingsSection, key, FormatHotKeyValue(value));
}

std::string ReadPopInfo() {
  return ReadIniValue(ProgramFolderSettingsFile(), kSettingsSection, kPopInfoKey, "", kPopInfoBufferChars);
}

std::string ReadPopEnable() {
  return ReadIniValue(ProgramFolderSettingsFile(), kSettingsSection, kPopEnableKey, "",
                      kPopEnableBufferChars);
}

bool WritePopInfo(std::string_view text) {
  return WriteIniValue(ProgramFolderSettingsFile(), kSettingsSection, kPopInfoKey, PopInfoToStore(text));
}

bool WritePopEnable(bool enabled) {
  return WriteIniValue(ProgramFolderSettingsFile(), kSettingsSection, kPopEnableKey, enabled ? "1" : "0");
}

bool IsUpdateCheckDueNow() {
  // When the key cannot be opened, both values pass as empty and the rule gets the unreadable flag
  // instead of reading anything.
  const bool readable = CanOpenRegistryKey(Hive::LocalMachine);
  return IsUpdateCheckDue(
      readable,
      readable ? ReadRegistryBinary(Hive::LocalMachine, kRegistryKeyPath, kUpdTimeValue) : std::nullopt,
      readable ? ReadRegistryBinary(Hive::LocalMachine, kRegistryKeyPath, kDisableDaysValue) : std::nullopt,
      NowUtc());
}

bool RecordUpdateDate() {
  const auto bytes = EncodeSystemTime(NowUtc());
  return WriteRegistryBinary(Hive::LocalMachine, kRegistryKeyPath, kUpdTimeValue, bytes);
}

bool WriteDisableDays() {
  // The installing thread's first two calls of the run-time generator: a fresh one per draw.
  MsvcRand rand;
  // The draw is seeded from the millisecond field of the current UTC time together with the fresh
  // generator.
  const auto bytes = EncodeDisableDays(DrawDisableDays(NowUtc().milliseconds, rand));
  return WriteRegistryBinary(Hive::LocalMachine, kRegistryKeyPath, kDisableDaysValue, bytes);
}

}  // namespace ylcs
