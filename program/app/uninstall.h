#pragma once
// Removing the installation: the registry key, the shortcuts with their menu files and icon,
// the menu folder when it is empty, and the program file itself, which a script in the
// temporary folder deletes once this process has ended. Then the uninstall report and the
// final message.

#include <cstddef>
#include <memory>
#include <string>

#include "program/app/usage_report_sender.h"

namespace ylcs {

// The whole uninstall, after the player answered the question with "是". Every step is tried
// whatever became of the ones before; the final message is shown in every case.
void RunUninstall(const std::shared_ptr<ReportEvents>& events);

// The shortcuts, the menu files, the icon, and the menu folder when no file is left in it.
void RemoveShortcuts();

// Writes the self-deleting script for the running program into the temporary folder and starts
// it; false when it could not be written or started (the program file then stays).
bool StartSelfDeleteScript();

// The files in a folder and, recursively, in its subfolders (folders are not counted): 0 for an
// empty path, 1 when the folder cannot be listed.
std::size_t CountFiles(const std::string& folder);

}  // namespace ylcs
