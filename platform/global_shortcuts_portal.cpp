#include "platform/global_shortcuts_portal.h"

#include <cstdlib>
#include <cstring>
#include <utility>

namespace ylcs {

namespace {

constexpr const char* kPortalName = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kShortcutsInterface = "org.freedesktop.portal.GlobalShortcuts";
constexpr const char* kRequestInterface = "org.freedesktop.portal.Request";
constexpr const char* kSessionInterface = "org.freedesktop.portal.Session";
constexpr const char* kRegistryInterface = "org.freedesktop.host.portal.Registry";

bool Cancelled(const GError* error) { return g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED); }

std::string Text(const GError* error) { return error ? error->message : "no answer"; }

// An empty a{sv}.
GVariant* NoOptions() { return g_variant_new_array(G_VARIANT_TYPE("{sv}"), nullptr, 0); }

}  // namespace

bool InWaylandSession() {
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const char* type = std::getenv("XDG_SESSION_TYPE");
  return (wayland && *wayland) || (type && std::strcmp(type, "wayland") == 0);
}

GlobalShortcutsPortal::GlobalShortcutsPortal(Handlers handlers, std::string application_id)
    : handlers_(std::move(handlers)), application_id_(std::move(application_id)) {}

GlobalShortcutsPortal::~GlobalShortcutsPortal() {
  Close();
  Unsubscribe(activated_subscription_);
}

void GlobalShortcutsPortal::Bind(std::vector<Shortcut> shortcuts) {
  Close();
  shortcuts_ = std::move(shortcuts);
  cancellable_ = GObjectPtr<GCancellable>::Adopt(g_cancellable_new());
  if (!bus_) {
    g_bus_get(G_BUS_TYPE_SESSION, cancellable_.get(), &GlobalShortcutsPortal::OnBus, this);
    return;
  }
  Register();
}

void GlobalShortcutsPortal::Close() {
  // Calls under way end with "cancelled" and never reach this object again.
  if (cancellable_) g_cancellable_cancel(cancellable_.get());
  cancellable_.reset();
  Unsubscribe(response_subscription_);
  Unsubscribe(closed_subscription_);
  pending_request_.clear();
  if (!session_.empty() && bus_) {
    g_dbus_connection_call(bus_.get(), kPortalName, session_.c_str(), kSessionInterface, "Close", nullptr,
                           nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr, nullptr);
  }
  session_.clear();
}

void GlobalShortcutsPortal::OnBus(GObject*, GAsyncResult* result, gpointer data) {
  GError* raw = nullptr;
  GDBusConnection* bus = g_bus_get_finish(result, &raw);
  const GErrorPtr error(raw);
  if (Cancelled(error.get())) return;  // closed meanwhile, perhaps destroyed
  auto* self = static_cast<GlobalShortcutsPortal*>(data);
  if (!bus) {
    self->Fail("no session bus (" + Text(error.get()) + ")");
    return;
  }
  self->bus_ = GObjectPtr<GDBusConnection>::Adopt(bus);
  self->activated_subscription_ = g_dbus_connection_signal_subscribe(
      bus, kPortalName, kShortcutsInterface, "Activated", kPortalPath, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
      &GlobalShortcutsPortal::OnSignal, self, nullptr);
  self->Register();
}

void GlobalShortcutsPortal::Register() {
  if (registered_) {
    CreateSession();
    return;
  }
  // Frontends that have the registry take the id of a program outside a sandbox from it, and
  // refuse sessions without one; older ones answer that they know no such interface.
  g_dbus_connection_call(bus_.get(), kPortalName, kPortalPath, kRegistryInterface, "Register",
                         g_variant_new("(s@a{sv})", application_id_.c_str(), NoOptions()), nullptr,
                         G_DBUS_CALL_FLAGS_NONE, -1, cancellable_.get(), &GlobalShortcutsPortal::OnRegistered,
                         this);
}

void GlobalShortcutsPortal::OnRegistered(GObject* source, GAsyncResult* result, gpointer data) {
  GError* raw = nullptr;
  GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &raw);
  const GErrorPtr error(raw);
  if (reply) g_variant_unref(reply);
  if (Cancelled(error.get())) return;
  auto* self = static_cast<GlobalShortcutsPortal*>(data);
  self->registered_ = true;  // asked once per connection, whatever the answer
  self->CreateSession();
}

std::string GlobalShortcutsPortal::NextToken() { return "ylcs" + std::to_string(++tokens_); }

std::string GlobalShortcutsPortal::RequestPath(const std::string& token) const {
  // The sender's unique name without the colon, dots made underscores.
  std::string sender = g_dbus_connection_get_unique_name(bus_.get());
  if (!sender.empty() && sender[0] == ':') sender.erase(0, 1);
  for (char& c : sender) {
    if (c == '.') c = '_';
  }
  return std::string(kPortalPath) + "/request/" + sender + "/" + token;
}

void GlobalShortcutsPortal::ExpectResponse(const std::string& token) {
  // Subscribed before the call, so that a quick Response is not missed.
  Unsubscribe(response_subscription_);
  pending_request_ = RequestPath(token);
  response_subscription_ = g_dbus_connection_signal_subscribe(
      bus_.get(), kPortalName, kRequestInterface, "Response", pending_request_.c_str(), nullptr,
      G_DBUS_SIGNAL_FLAGS_NONE, &GlobalShortcutsPortal::OnSignal, this, nullptr);
}

void GlobalShortcutsPortal::CreateSession() {
  const std::string token = NextToken();
  ExpectResponse(token);
  GVariantBuilder options;
  g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
  g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(token.c_str()));
  g_variant_builder_add(&options, "{sv}", "session_handle_token", g_variant_new_string(token.c_str()));
  g_dbus_connection_call(bus_.get(), kPortalName, kPortalPath, kShortcutsInterface, "CreateSession",
                         g_variant_new("(a{sv})", &options), G_VARIANT_TYPE("(o)"), G_DBUS_CALL_FLAGS_NONE,
                         -1, cancellable_.get(), &GlobalShortcutsPortal::OnCreateSessionCalled, this);
}

void GlobalShortcutsPortal::OnCreateSessionCalled(GObject* source, GAsyncResult* result, gpointer data) {
  GError* raw = nullptr;
  GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &raw);
  const GErrorPtr error(raw);
  if (Cancelled(error.get())) return;
  auto* self = static_cast<GlobalShortcutsPortal*>(data);
  if (!reply) {
    self->Fail("the desktop portal offers no global shortcuts (" + Text(error.get()) + ")");
    return;
  }
  g_variant_unref(reply);
}

void GlobalShortcutsPortal::OnCreateSessionResponse(guint32 response, GVariant* results) {
  if (response != 0) {
    Fail("the desktop portal refused a global shortcuts session (answer " + std::to_string(response) + ")");
    return;
  }
  // An object path in the portal's documented interface, a string in older frontends.
  const char* handle = nullptr;
  if (!g_variant_lookup(results, "session_handle", "&o", &handle) &&
      !g_variant_lookup(results, "session_handle", "&s", &handle)) {
    Fail("the desktop portal named no session");
    return;
  }
  session_ = handle;
  closed_subscription_ = g_dbus_connection_signal_subscribe(
      bus_.get(), kPortalName, kSessionInterface, "Closed", session_.c_str(), nullptr,
      G_DBUS_SIGNAL_FLAGS_NONE, &GlobalShortcutsPortal::OnSignal, this, nullptr);
  if (handlers_.availability) handlers_.availability(true, "");
  if (!session_.empty()) BindShortcuts();
}

void GlobalShortcutsPortal::BindShortcuts() {
  const std::string token = NextToken();
  ExpectResponse(token);
  GVariantBuilder list;
  g_variant_builder_init(&list, G_VARIANT_TYPE("a(sa{sv})"));
  for (const Shortcut& shortcut : shortcuts_) {
    GVariantBuilder properties;
    g_variant_builder_init(&properties, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&properties, "{sv}", "description",
                          g_variant_new_string(shortcut.description.c_str()));
    if (!shortcut.trigger.empty()) {
      g_variant_builder_add(&properties, "{sv}", "preferred_trigger",
                            g_variant_new_string(shortcut.trigger.c_str()));
    }
    g_variant_builder_add(&list, "(sa{sv})", shortcut.id.c_str(), &properties);
  }
  GVariantBuilder options;
  g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
  g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(token.c_str()));
  g_dbus_connection_call(bus_.get(), kPortalName, kPortalPath, kShortcutsInterface, "BindShortcuts",
                         g_variant_new("(oa(sa{sv})sa{sv})", session_.c_str(), &list, "", &options),
                         G_VARIANT_TYPE("(o)"), G_DBUS_CALL_FLAGS_NONE, -1, cancellable_.get(),
                         &GlobalShortcutsPortal::OnBindCalled, this);
}

void GlobalShortcutsPortal::OnBindCalled(GObject* source, GAsyncResult* result, gpointer data) {
  GError* raw = nullptr;
  GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &raw);
  const GErrorPtr error(raw);
  if (Cancelled(error.get())) return;
  if (reply) {
    g_variant_unref(reply);
    return;
  }
  // The session serves no key then; the player may still bind them in the desktop's settings.
  auto* self = static_cast<GlobalShortcutsPortal*>(data);
  self->Unsubscribe(self->response_subscription_);
  self->pending_request_.clear();
  g_printerr("ylcskelvo: the desktop portal did not bind the keys (%s)\n", Text(error.get()).c_str());
}

void GlobalShortcutsPortal::OnBindResponse(guint32 response) {
  if (response != 0) g_printerr("ylcskelvo: the desktop did not bind the keys (answer %u)\n", response);
}

void GlobalShortcutsPortal::OnSignal(GDBusConnection*, const gchar*, const gchar* path, const gchar*,
                                     const gchar* member, GVariant* parameters, gpointer data) {
  auto* self = static_cast<GlobalShortcutsPortal*>(data);
  if (std::strcmp(member, "Activated") == 0) {
    self->OnActivated(parameters);
  } else if (std::strcmp(member, "Closed") == 0) {
    if (path == self->session_) self->OnSessionClosed();
  } else if (std::strcmp(member, "Response") == 0 && path == self->pending_request_ &&
             g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ua{sv})"))) {
    guint32 response = 0;
    GVariant* results = nullptr;
    g_variant_get(parameters, "(u@a{sv})", &response, &results);
    self->Unsubscribe(self->response_subscription_);
    self->pending_request_.clear();
    if (self->session_.empty()) {
      self->OnCreateSessionResponse(response, results);
    } else {
      self->OnBindResponse(response);
    }
    g_variant_unref(results);
  }
}

void GlobalShortcutsPortal::OnActivated(GVariant* parameters) {
  if (session_.empty() || !g_variant_is_of_type(parameters, G_VARIANT_TYPE("(osta{sv})"))) return;
  const char* session = nullptr;
  const char* id = nullptr;
  g_variant_get(parameters, "(&o&sta{sv})", &session, &id, nullptr, nullptr);
  if (session_ == session && handlers_.activated) handlers_.activated(id);
}

void GlobalShortcutsPortal::OnSessionClosed() {
  Unsubscribe(closed_subscription_);
  session_.clear();
  if (handlers_.availability)
    handlers_.availability(false, "the desktop closed the global shortcuts session");
}

void GlobalShortcutsPortal::Unsubscribe(guint& subscription) {
  if (subscription != 0 && bus_) g_dbus_connection_signal_unsubscribe(bus_.get(), subscription);
  subscription = 0;
}

void GlobalShortcutsPortal::Fail(const std::string& reason) {
  Unsubscribe(response_subscription_);
  pending_request_.clear();
  if (handlers_.availability) handlers_.availability(false, reason);
}

}  // namespace ylcs
