/*
 * Connects the callback to the "network-changed" signal of GIO's default network monitor and
 * disconnects it when the watch is destroyed, so the callback cannot run after that; without a
 * default monitor nothing is connected and nothing happens.
 */
#include "platform/network_watch.h"

#include <utility>

namespace ylcs {

NetworkWatch::NetworkWatch(std::function<void()> on_change)
    : on_change_(std::move(on_change)), monitor_(g_network_monitor_get_default()) {
  if (monitor_) handler_ = g_signal_connect(monitor_, "network-changed", G_CALLBACK(&OnNetworkChanged), this);
}

NetworkWatch::~NetworkWatch() {
  if (handler_ != 0) g_signal_handler_disconnect(monitor_, handler_);
}

void NetworkWatch::OnNetworkChanged(GNetworkMonitor*, gboolean, gpointer data) {
  auto* self = static_cast<NetworkWatch*>(data);
  if (self->on_change_) self->on_change_();
}

}  // namespace ylcs
