/*
 * Chooses between two ways of showing the tray icon and switches between them while running.
 * Without a known session bus, or when connecting to it fails, the XEmbed GtkStatusIcon is shown
 * at once; otherwise the icon watches the StatusNotifierWatcher name, creating a
 * StatusNotifierItem when it appears and falling back to XEmbed when it vanishes. Clicks from
 * either path go through Deliver into the main-loop queue. The destructor closes that queue and
 * stops each bus step before the icons go.
 */
#include "platform/tray_icon.h"

#include <cstdlib>
#include <filesystem>
#include <utility>

#include "platform/popup_menu.h"
#include "platform/status_notifier_item.h"

// GtkStatusIcon is deprecated but is the toolkit's XEmbed tray icon, which X11 tray hosts
// (trayer, stalonetray, panels without a StatusNotifierWatcher) show; its use stays in this unit.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace ylcs {

namespace {

constexpr const char* kWatcherName = "org.kde.StatusNotifierWatcher";

// A session bus that is there: named in the environment or at the usual place of the user's
// runtime folder. Never one started for the asking (D-Bus's X11 autolaunch).
bool SessionBusKnown() {
  // Any non-empty address counts; it is not tried here.
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (address && *address) return true;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  std::error_code error;
  // The error_code overload keeps an unreadable folder from throwing; it counts as no bus.
  return runtime && *runtime && std::filesystem::exists(std::filesystem::path(runtime) / "bus", error);
}

}  // namespace

TrayIcon::TrayIcon(std::string tip, GdkPixbuf* icon, TrayHandlers handlers)
    : tip_(std::move(tip)),
      icon_(GObjectPtr<GdkPixbuf>::Ref(icon)),
      handlers_(std::move(handlers)),
      cancel_(GObjectPtr<GCancellable>::Adopt(g_cancellable_new())) {
  if (!SessionBusKnown()) {
    ShowOnSystemTray();
    return;
  }
  // The watcher's presence decides; until the bus answers nothing is shown.
  g_bus_get(
      G_BUS_TYPE_SESSION, cancel_.get(),
      +[](GObject*, GAsyncResult* result, gpointer data) {
        GError* error = nullptr;
        GDBusConnection* bus = g_bus_get_finish(result, &error);
        // A cancelled request means the TrayIcon is being destroyed, so the callback leaves
        // without touching it.
        if (error && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
          g_error_free(error);
          return;
        }
        auto* self = static_cast<TrayIcon*>(data);
        if (bus == nullptr) {
          if (error) g_error_free(error);
          self->ShowOnSystemTray();
          return;
        }
        // GIO calls OnWatcherAppeared for a watcher already present and OnWatcherVanished for an
        // absent one, so the first choice of display is made there.
        self->watch_id_ = g_bus_watch_name_on_connection(bus, kWatcherName, G_BUS_NAME_WATCHER_FLAGS_NONE,
                                                         OnWatcherAppeared, OnWatcherVanished, self, nullptr);
        // Drops the reference g_bus_get_finish returned.
        g_object_unref(bus);
      },
      this);
}

TrayIcon::~TrayIcon() {
  // Closed first so clicks still queued never reach the handlers of a destroyed icon.
  deliveries_.Close();
  g_cancellable_cancel(cancel_.get());
  // Unwatching stops further appeared and vanished callbacks, which would otherwise recreate the
  // item or the XEmbed icon.
  if (watch_id_ != 0) g_bus_unwatch_name(watch_id_);
  item_.reset();
  HideFromSystemTray();
}

bool TrayIcon::on_status_notifier() const { return item_ != nullptr; }

void TrayIcon::OnWatcherAppeared(GDBusConnection* bus, const gchar*, const gchar*, gpointer data) {
  auto* self = static_cast<TrayIcon*>(data);
  // The XEmbed icon goes first, so the icon is never shown both ways at once.
  self->HideFromSystemTray();
  if (self->item_) {
    // A watcher that took over (or restarted) knows nothing of the item yet.
    self->item_->Register();
    return;
  }
  std::vector<std::uint8_t> argb;
  int width = 0;
  int height = 0;
  if (self->icon_) {
    GdkPixbuf* icon = self->icon_.get();
    width = gdk_pixbuf_get_width(icon);
    height = gdk_pixbuf_get_height(icon);
    // Converted from the pixbuf's bytes each time an item is created; without an icon an empty
    // pixmap is sent.
    argb = ArgbNetworkOrder(gdk_pixbuf_read_pixels(icon), width, height, gdk_pixbuf_get_rowstride(icon),
                            gdk_pixbuf_get_has_alpha(icon));
  }
  StatusNotifierHandlers handlers;
  // Clicks are posted, never run inside the bus dispatch; Deliver drops an empty handler.
  handlers.activate = [self] { self->Deliver(self->handlers_.activate); };
  handlers.context_menu = [self](int x, int y) {
    if (self->handlers_.context_menu) self->Deliver([self, x, y] { self->handlers_.context_menu(x, y); });
  };
  self->item_ =
      std::make_unique<StatusNotifierItem>(bus, self->tip_, width, height, std::move(argb), handlers);
}

void TrayIcon::OnWatcherVanished(GDBusConnection*, const gchar*, gpointer data) {
  auto* self = static_cast<TrayIcon*>(data);
  self->item_.reset();
  self->ShowOnSystemTray();
}

void TrayIcon::ShowOnSystemTray() {
  if (status_icon_) return;
  // The new icon's reference passes to status_icon_ at the end.
  GtkStatusIcon* icon = icon_ ? gtk_status_icon_new_from_pixbuf(icon_.get()) : gtk_status_icon_new();
  gtk_status_icon_set_tooltip_text(icon, tip_.c_str());
  gtk_status_icon_set_title(icon, tip_.c_str());
  g_signal_connect(icon, "activate", G_CALLBACK(+[](GtkStatusIcon*, gpointer data) {
                     auto* self = static_cast<TrayIcon*>(data);
                     self->Deliver(self->handlers_.activate);
                   }),
                   this);
  g_signal_connect(icon, "popup-menu", G_CALLBACK(+[](GtkStatusIcon*, guint, guint, gpointer data) {
                     auto* self = static_cast<TrayIcon*>(data);
                     int x = 0;
                     int y = 0;
                     // popup-menu carries a button and a time but no position, so the point comes
                     // from PointerPosition.
                     PointerPosition(x, y);
                     if (self->handlers_.context_menu) {
                       self->Deliver([self, x, y] { self->handlers_.context_menu(x, y); });
                     }
                   }),
                   this);
  gtk_status_icon_set_visible(icon, TRUE);
  status_icon_.reset(icon);
}

void TrayIcon::HideFromSystemTray() {
  if (!status_icon_) return;
  gtk_status_icon_set_visible(status_icon_.get(), FALSE);
  // Disconnecting by this keeps the icon's signals from reaching a TrayIcon that may be destroyed.
  g_signal_handlers_disconnect_by_data(status_icon_.get(), this);
  status_icon_.reset();
}

void TrayIcon::Deliver(std::function<void()> action) {
  if (!action) return;
  deliveries_.Post(std::move(action));
}

}  // namespace ylcs
