#pragma once
// A StatusNotifierItem on D-Bus: the notification-area icon as today's desktops take it. The
// item exports its object on the session bus, owns a name of its own and registers that name
// with the StatusNotifierWatcher; it goes away (object unexported, name released) when destroyed.
// The method calls arrive from the bus's dispatch: the handlers are called from there and must
// return at once.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gio/gio.h>

namespace ylcs {

struct StatusNotifierHandlers {
  std::function<void()> activate;                  // Activate: the primary (left) click
  std::function<void(int x, int y)> context_menu;  // ContextMenu at this screen point
};

// The pixels of an RGBA or RGB pixbuf as the item's IconPixmap wants them: ARGB32, each pixel's
// four bytes in network order (alpha first).
std::vector<std::uint8_t> ArgbNetworkOrder(const guint8* pixels, int width, int height, int rowstride,
                                           bool has_alpha);

class StatusNotifierItem {
 public:
  // Exports the item and registers it with the watcher on `bus`.
  StatusNotifierItem(GDBusConnection* bus, std::string title, int icon_width, int icon_height,
                     std::vector<std::uint8_t> icon_argb, StatusNotifierHandlers handlers);
  ~StatusNotifierItem();
  StatusNotifierItem(const StatusNotifierItem&) = delete;
  StatusNotifierItem& operator=(const StatusNotifierItem&) = delete;

  // Registers again (a new watcher).
  void Register();
  const std::string& bus_name() const { return bus_name_; }

 private:
  static void OnMethodCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                           GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self);
  static GVariant* OnGetProperty(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                 const gchar* property, GError**, gpointer self);
  GVariant* IconPixmap() const;

  GDBusConnection* bus_;
  std::string title_;
  int icon_width_;
  int icon_height_;
  std::vector<std::uint8_t> icon_argb_;
  StatusNotifierHandlers handlers_;
  std::string bus_name_;
  unsigned object_id_ = 0;
  unsigned name_id_ = 0;
};

}  // namespace ylcs
