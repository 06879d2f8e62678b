// A desktop's global shortcuts backend for the portal tests (org.freedesktop.impl.portal.
// GlobalShortcuts, found by the real xdg-desktop-portal frontend through a .portal file): it
// records what the frontend hands it and presses a bound shortcut when told.
//
//   portal_backend <bus name> <log file> [--refuse]
//
// The log gets a line per call: "create <app id>", "bind <id>=<preferred trigger>..." (a "-"
// for none) and "close" when a session ends. Lines on standard input: "activate <id>" emits
// Activated for the last session. With --refuse every session is refused (answer 2). Prints
// "ready" once it owns its name.

#include <gio/gio.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Introspection data for the two objects this process serves; the code picks interfaces by
// position, so GlobalShortcuts must stay first (interfaces[0]) and Session second (interfaces[1]).
constexpr const char* kXml = R"XML(
<node>
  <interface name="org.freedesktop.impl.portal.GlobalShortcuts">
    <method name="CreateSession">
      <arg type="o" name="handle" direction="in"/>
      <arg type="o" name="session_handle" direction="in"/>
      <arg type="s" name="app_id" direction="in"/>
      <arg type="a{sv}" name="options" direction="in"/>
      <arg type="u" name="response" direction="out"/>
      <arg type="a{sv}" name="results" direction="out"/>
    </method>
    <method name="BindShortcuts">
      <arg type="o" name="handle" direction="in"/>
      <arg type="o" name="session_handle" direction="in"/>
      <arg type="a(sa{sv})" name="shortcuts" direction="in"/>
      <arg type="s" name="parent_window" direction="in"/>
      <arg type="a{sv}" name="options" direction="in"/>
      <arg type="u" name="response" direction="out"/>
      <arg type="a{sv}" name="results" direction="out"/>
    </method>
    <method name="ListShortcuts">
      <arg type="o" name="handle" direction="in"/>
      <arg type="o" name="session_handle" direction="in"/>
      <arg type="u" name="response" direction="out"/>
      <arg type="a{sv}" name="results" direction="out"/>
    </method>
    <signal name="Activated">
      <arg type="o" name="session_handle"/>
      <arg type="s" name="shortcut_id"/>
      <arg type="t" name="timestamp"/>
      <arg type="a{sv}" name="options"/>
    </signal>
    <signal name="Deactivated">
      <arg type="o" name="session_handle"/>
      <arg type="s" name="shortcut_id"/>
      <arg type="t" name="timestamp"/>
      <arg type="a{sv}" name="options"/>
    </signal>
    <signal name="ShortcutsChanged">
      <arg type="o" name="session_handle"/>
      <arg type="a(sa{sv})" name="shortcuts"/>
    </signal>
  </interface>
  <interface name="org.freedesktop.impl.portal.Session">
    <method name="Close"/>
    <signal name="Closed"/>
    <property name="version" type="u" access="read"/>
  </interface>
</node>)XML";

// The GlobalShortcuts object is registered at this path, and Activated is emitted from it.
constexpr const char* kPath = "/org/freedesktop/portal/desktop";
constexpr const char* kShortcuts = "org.freedesktop.impl.portal.GlobalShortcuts";

// Parsed once in main; the session objects registered later reuse its second interface.
GDBusNodeInfo* node_info = nullptr;
FILE* log_file = nullptr;
bool refuse = false;
// Handle of the most recently accepted session. It stays empty until a session is accepted, so
// "activate" lines are ignored before then, and refused sessions never change it.
std::string last_session;
GDBusConnection* bus = nullptr;

// Flushes after every line so the test, reading the file while this process runs, sees each call
// at once.
void Log(const std::string& line) {
  std::fprintf(log_file, "%s\n", line.c_str());
  std::fflush(log_file);
}

// A floating empty a{sv}; the "@a{sv}" in each g_variant_new call takes ownership of it.
GVariant* EmptyResults() { return g_variant_new_array(G_VARIANT_TYPE("{sv}"), nullptr, 0); }

// Every Session method gets an empty reply, and only Close is logged; the session object stays
// registered afterwards.
void OnSessionCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method, GVariant*,
                   GDBusMethodInvocation* invocation, gpointer) {
  if (std::strcmp(method, "Close") == 0) Log("close");
  g_dbus_method_invocation_return_value(invocation, nullptr);
}

// The only Session property is "version", so every read returns 1.
GVariant* OnSessionProperty(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                            GError**, gpointer) {
  return g_variant_new_uint32(1);
}

void OnCall(GDBusConnection* connection, const gchar*, const gchar*, const gchar*, const gchar* method,
            GVariant* parameters, GDBusMethodInvocation* invocation, gpointer) {
  if (std::strcmp(method, "CreateSession") == 0) {
    const char* session = nullptr;
    const char* app_id = nullptr;
    // The nullptr targets skip the request handle and the options; the &o and &s strings are
    // borrowed from parameters and stay valid for this call.
    g_variant_get(parameters, "(&o&o&sa{sv})", nullptr, &session, &app_id, nullptr);
    Log(std::string("create ") + app_id);
    // A refused session gets no Session object and leaves last_session unchanged; only the
    // response code (2 instead of 0) tells the frontend.
    if (!refuse) {
      // Static, because the registered object keeps the vtable pointer beyond this call.
      static const GDBusInterfaceVTable vtable{OnSessionCall, OnSessionProperty, nullptr, {}};
      g_dbus_connection_register_object(connection, session, node_info->interfaces[1], &vtable, nullptr,
                                        nullptr, nullptr);
      last_session = session;
    }
    g_dbus_method_invocation_return_value(invocation,
                                          g_variant_new("(u@a{sv})", refuse ? 2u : 0u, EmptyResults()));
    return;
  }
  if (std::strcmp(method, "BindShortcuts") == 0) {
    GVariantIter* shortcuts = nullptr;
    g_variant_get(parameters, "(&o&oa(sa{sv})&sa{sv})", nullptr, nullptr, &shortcuts, nullptr, nullptr);
    std::string line = "bind";
    GVariantBuilder bound;
    g_variant_builder_init(&bound, G_VARIANT_TYPE("a(sa{sv})"));
    const char* id = nullptr;
    GVariant* properties = nullptr;
    // Each shortcut contributes " id=trigger" to the log line, with "-" when it has no
    // preferred_trigger; for example two shortcuts give "bind boss-key=F10 sound-key=CTRL+q".
    while (g_variant_iter_next(shortcuts, "(&s@a{sv})", &id, &properties)) {
      const char* trigger = "-";
      g_variant_lookup(properties, "preferred_trigger", "&s", &trigger);
      line += std::string(" ") + id + "=" + trigger;
      GVariantBuilder described;
      g_variant_builder_init(&described, G_VARIANT_TYPE_VARDICT);
      // The preferred trigger comes back as the trigger description, so the reply reports each
      // shortcut as bound to exactly what was asked.
      g_variant_builder_add(&described, "{sv}", "trigger_description", g_variant_new_string(trigger));
      g_variant_builder_add(&bound, "(sa{sv})", id, &described);
      g_variant_unref(properties);
    }
    g_variant_iter_free(shortcuts);
    Log(line);
    GVariantBuilder results;
    g_variant_builder_init(&results, G_VARIANT_TYPE_VARDICT);
    // The bound list is returned under "shortcuts" with response 0; BindShortcuts is never
    // refused, even when --refuse is set.
    g_variant_builder_add(&results, "{sv}", "shortcuts", g_variant_builder_end(&bound));
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(ua{sv})", 0u, &results));
    return;
  }
  // ListShortcuts, and any other method, answers success with no results.
  g_dbus_method_invocation_return_value(invocation, g_variant_new("(u@a{sv})", 0u, EmptyResults()));
}

gboolean OnInput(GIOChannel* channel, GIOCondition, gpointer) {
  gchar* raw = nullptr;
  // End of input, a read error or a hang-up means the test closed the pipe, so the process exits
  // instead of spinning on a dead channel.
  if (g_io_channel_read_line(channel, &raw, nullptr, nullptr, nullptr) != G_IO_STATUS_NORMAL) {
    g_free(raw);
    std::exit(0);  // the test has gone
  }
  std::string line(raw);
  g_free(raw);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  if (line.rfind("activate ", 0) == 0 && !last_session.empty()) {
    // Nine is the length of "activate ", so "activate boss-key" yields "boss-key".
    const std::string id = line.substr(9);
    // A null destination broadcasts the signal; the timestamp is the monotonic clock converted
    // from microseconds to milliseconds.
    g_dbus_connection_emit_signal(
        bus, nullptr, kPath, kShortcuts, "Activated",
        g_variant_new("(ost@a{sv})", last_session.c_str(), id.c_str(),
                      static_cast<guint64>(g_get_monotonic_time() / 1000), EmptyResults()),
        nullptr);
    // Flushed so the signal is sent before the next line is read.
    g_dbus_connection_flush_sync(bus, nullptr, nullptr);
  }
  return G_SOURCE_CONTINUE;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s <bus name> <log file> [--refuse]\n", argv[0]);
    return 2;
  }
  // Opened for appending, so lines already in the file are kept and the test's prefix counts
  // include them.
  log_file = std::fopen(argv[2], "a");
  refuse = argc > 3 && std::strcmp(argv[3], "--refuse") == 0;
  node_info = g_dbus_node_info_new_for_xml(kXml, nullptr);
  GError* error = nullptr;
  bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  // error is set only when the bus connection fails; a log file or XML failure falls back to
  // "cannot start".
  if (!bus || !log_file || !node_info) {
    std::fprintf(stderr, "portal_backend: %s\n", error ? error->message : "cannot start");
    return 1;
  }
  static const GDBusInterfaceVTable vtable{OnCall, nullptr, nullptr, {}};
  // Registered before the name is requested, so the frontend never sees the name owned without the
  // object behind it.
  g_dbus_connection_register_object(bus, kPath, node_info->interfaces[0], &vtable, nullptr, nullptr, nullptr);
  GVariant* reply = g_dbus_connection_call_sync(
      bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
      g_variant_new("(su)", argv[1], 4u /* do not queue */), G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE,
      -1, nullptr, &error);
  if (!reply) {
    std::fprintf(stderr, "portal_backend: %s\n", error->message);
    return 1;
  }
  g_variant_unref(reply);
  // File descriptor 0 is standard input, the pipe the test writes "activate" lines into.
  GIOChannel* input = g_io_channel_unix_new(0);
  g_io_add_watch(input, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP), OnInput, nullptr);
  // Printed only after the name request returns; the test waits for this line before starting the
  // frontend.
  std::printf("ready\n");
  std::fflush(stdout);
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  g_main_loop_run(loop);
  return 0;
}
