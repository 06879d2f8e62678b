#pragma once
// The program's icon in the desktop's notification area, with a tip, a left click and a right
// click. Served the way the desktop shows such icons: a StatusNotifierItem on the session bus
// while a StatusNotifierWatcher owns its name there, otherwise an XEmbed icon in the X11 system
// tray. The two take over from each other when the watcher comes or goes.
//
// The handlers run from the main loop, never from inside the bus's or the toolkit's callback, so
// they may open menus and dialogs.

#include <functional>
#include <memory>
#include <string>

#include <gtk/gtk.h>

#include "platform/handles.h"
#include "platform/idle_call.h"

namespace ylcs {

class StatusNotifierItem;

struct TrayHandlers {
  std::function<void()> activate;                  // the left click
  std::function<void(int x, int y)> context_menu;  // the right click, at this screen point
};

class TrayIcon {
 public:
  TrayIcon(std::string tip, GdkPixbuf* icon, TrayHandlers handlers);
  ~TrayIcon();
  TrayIcon(const TrayIcon&) = delete;
  TrayIcon& operator=(const TrayIcon&) = delete;

  // Which way the icon is shown at the moment.
  bool on_status_notifier() const;
  bool on_system_tray() const { return static_cast<bool>(status_icon_); }

 private:
  void ShowOnSystemTray();
  void HideFromSystemTray();
  void Deliver(std::function<void()> action);
  static void OnWatcherAppeared(GDBusConnection* bus, const gchar*, const gchar*, gpointer self);
  static void OnWatcherVanished(GDBusConnection* bus, const gchar*, gpointer self);

  std::string tip_;
  GObjectPtr<GdkPixbuf> icon_;
  TrayHandlers handlers_;
  GObjectPtr<GtkStatusIcon> status_icon_;  // the XEmbed icon while shown
  std::unique_ptr<StatusNotifierItem> item_;
  unsigned watch_id_ = 0;
  GObjectPtr<GCancellable> cancel_;
  MainLoopQueue deliveries_;  // the clicks on their way to the handlers; withdrawn when the icon goes
};

}  // namespace ylcs
