#pragma once
// The items of the main window's two pop-up menus: the system menu under "系统" and the tray
// menu. Both are built anew each time, with the boss key's name of that moment in item 2.

#include <string>
#include <vector>

#include "platform/popup_menu.h"

namespace ylcs {

enum MainMenuCommand : int {
  kMenuRefresh = 1,
  kMenuHideOrRestore = 2,
  kMenuClearCache = 3,
  kMenuUpdate = 4,
  kMenuSettings = 5,
  kMenuExit = 6,
  kMenuVersion = -1,  // the version line: matches no action
};

inline constexpr const char* kCacheClearedMessage = "缓存清除完毕！";

enum class MainMenuKind { System, Tray };

std::vector<PopupMenuItem> MainMenuItems(MainMenuKind kind, const std::string& boss_key_name);

}  // namespace ylcs
