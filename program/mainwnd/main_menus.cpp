/*
 * Both menus share the first six items, the boss key's name set into the second; the system menu
 * then ends with the version line, which has no action, and the tray menu with exit.
 */
#include "program/mainwnd/main_menus.h"

namespace ylcs {

std::vector<PopupMenuItem> MainMenuItems(MainMenuKind kind, const std::string& boss_key_name) {
  std::vector<PopupMenuItem> items = {
      {kMenuRefresh, "刷新 (F5)"},   {kMenuHideOrRestore, "隐藏/恢复(" + boss_key_name + ")"},
      {kMenuClearCache, "清除缓存"}, {0, ""},
      {kMenuUpdate, "更新"},         {kMenuSettings, "设置..."},
  };
  if (kind == MainMenuKind::System) {
    items.push_back({kMenuVersion, "版本号: 3.0.0.1"});
  } else {
    items.push_back({kMenuExit, "退出"});
  }
  return items;
}

}  // namespace ylcs
