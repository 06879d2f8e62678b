#pragma once
// Tells its owner when the system's network changes (an interface or a route came or went), as
// GIO's network monitor reports it, on the UI thread. A page that could not be loaded may load
// now: its owner tries again at once instead of waiting for its next planned try.

#include <gio/gio.h>

#include <functional>

namespace ylcs {

class NetworkWatch {
 public:
  // `on_change` runs inside the monitor's signal: it must return at once (defer loads to an idle
  // callback). It never runs after the watch is destroyed.
  explicit NetworkWatch(std::function<void()> on_change);
  NetworkWatch(const NetworkWatch&) = delete;
  NetworkWatch& operator=(const NetworkWatch&) = delete;
  ~NetworkWatch();

 private:
  static void OnNetworkChanged(GNetworkMonitor*, gboolean available, gpointer self);

  std::function<void()> on_change_;
  GNetworkMonitor* monitor_ = nullptr;  // the process's default monitor, owned by GIO
  gulong handler_ = 0;
};

}  // namespace ylcs
