/*
 * Publishes one org.kde.StatusNotifierItem object on a D-Bus connection from a fixed introspection
 * text, serving its properties from the title and icon bytes it was given and passing Activate and
 * ContextMenu calls to the handlers. Construction exports the object and asks for a per-process
 * bus name; once that name is acquired it calls the watcher's RegisterStatusNotifierItem.
 * Destruction releases the name and then the object, and flushes the bus so the release is sent.
 * ArgbNetworkOrder prepares the icon bytes that the IconPixmap property sends.
 */
#include "platform/status_notifier_item.h"

#include <unistd.h>

#include <utility>

#include "platform/handles.h"

namespace ylcs {

namespace {

constexpr const char* kItemPath = "/StatusNotifierItem";
constexpr const char* kItemInterface = "org.kde.StatusNotifierItem";
constexpr const char* kWatcherName = "org.kde.StatusNotifierWatcher";
constexpr const char* kWatcherPath = "/StatusNotifierWatcher";

// Only properties listed here reach OnGetProperty, and only methods listed here reach
// OnMethodCall.
constexpr const char* kItemXml = R"xml(<node>
  <interface name="org.kde.StatusNotifierItem">
    <property name="Category" type="s" access="read"/>
    <property name="Id" type="s" access="read"/>
    <property name="Title" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="WindowId" type="i" access="read"/>
    <property name="IconName" type="s" access="read"/>
    <property name="IconPixmap" type="a(iiay)" access="read"/>
    <property name="ToolTip" type="(sa(iiay)ss)" access="read"/>
    <property name="ItemIsMenu" type="b" access="read"/>
    <method name="ContextMenu"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="Activate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="SecondaryActivate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="Scroll"><arg name="delta" type="i" direction="in"/><arg name="orientation" type="s" direction="in"/></method>
    <signal name="NewTitle"/>
    <signal name="NewIcon"/>
    <signal name="NewToolTip"/>
    <signal name="NewStatus"><arg name="status" type="s"/></signal>
  </interface>
</node>)xml";

GDBusInterfaceInfo* ItemInterfaceInfo() {
  // Parsed once and never freed, so every call returns the same interface info; a text that fails
  // to parse gives null.
  static GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kItemXml, nullptr);
  return node ? g_dbus_node_info_lookup_interface(node, kItemInterface) : nullptr;
}

}  // namespace

std::vector<std::uint8_t> ArgbNetworkOrder(const guint8* pixels, int width, int height, int rowstride,
                                           bool has_alpha) {
  std::vector<std::uint8_t> out;
  if (pixels == nullptr || width <= 0 || height <= 0) return out;
  // The output is exactly width x height x 4 bytes.
  out.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  const int channels = has_alpha ? 4 : 3;
  for (int y = 0; y < height; ++y) {
    // rowstride is applied per row because pixbuf rows may be padded; within a row, pixels are
    // channels bytes apart.
    const guint8* row = pixels + static_cast<std::ptrdiff_t>(y) * rowstride;
    for (int x = 0; x < width; ++x) {
      const guint8* p = row + static_cast<std::ptrdiff_t>(x) * channels;
      // An RGBA pixel (10, 20, 30, 40) is written as 40, 10, 20, 30; an RGB pixel gets alpha 0xFF.
      out.push_back(has_alpha ? p[3] : 0xFF);
      out.push_back(p[0]);
      out.push_back(p[1]);
      out.push_back(p[2]);
    }
  }
  return out;
}

StatusNotifierItem::StatusNotifierItem(GDBusConnection* bus, std::string title, int icon_width,
                                       int icon_height, std::vector<std::uint8_t> icon_argb,
                                       StatusNotifierHandlers handlers)
    : bus_(G_DBUS_CONNECTION(g_object_ref(bus))),
      title_(std::move(title)),
      icon_width_(icon_width),
      icon_height_(icon_height),
      icon_argb_(std::move(icon_argb)),
      handlers_(std::move(handlers)),
      bus_name_("org.kde.StatusNotifierItem-" + std::to_string(getpid()) + "-1") {
  // Static because GDBus keeps this pointer for as long as the object stays registered; the null
  // setter leaves every property read-only.
  static const GDBusInterfaceVTable vtable{OnMethodCall, OnGetProperty, nullptr, {}};
  object_id_ = g_dbus_connection_register_object(bus_, kItemPath, ItemInterfaceInfo(), &vtable, this, nullptr,
                                                 nullptr);
  // Registered once the name is ours: the watcher follows that name and drops the item when it goes.
  name_id_ = g_bus_own_name_on_connection(
      bus_, bus_name_.c_str(), G_BUS_NAME_OWNER_FLAGS_NONE,
      +[](GDBusConnection*, const gchar*, gpointer self) {
        // The name-acquired callback; no name-lost callback is given, and `this` must stay valid
        // until the destructor ends the ownership.
        static_cast<StatusNotifierItem*>(self)->Register();
      },
      nullptr, this, nullptr);
}

StatusNotifierItem::~StatusNotifierItem() {
  // The name goes first, so the watcher drops the item before its object disappears.
  if (name_id_ != 0) g_bus_unown_name(name_id_);
  if (object_id_ != 0) g_dbus_connection_unregister_object(bus_, object_id_);
  // The release must leave before the process does.
  g_dbus_connection_flush_sync(bus_, nullptr, nullptr);
  // Drops the reference taken in the constructor.
  g_object_unref(bus_);
}

void StatusNotifierItem::Register() {
  // No reply callback is given, so a missing watcher or a refused registration goes unnoticed
  // here; a later Register covers a new watcher.
  g_dbus_connection_call(bus_, kWatcherName, kWatcherPath, kWatcherName, "RegisterStatusNotifierItem",
                         g_variant_new("(s)", bus_name_.c_str()), nullptr, G_DBUS_CALL_FLAGS_NONE, -1,
                         nullptr, nullptr, nullptr);
}

void StatusNotifierItem::OnMethodCall(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                      const gchar* method, GVariant* parameters,
                                      GDBusMethodInvocation* invocation, gpointer self) {
  auto* item = static_cast<StatusNotifierItem*>(self);
  const std::string name = method;
  if (name == "Activate") {
    // Handlers run synchronously inside the bus dispatch; the x and y of Activate are not read.
    if (item->handlers_.activate) item->handlers_.activate();
  } else if (name == "ContextMenu") {
    gint32 x = 0;
    gint32 y = 0;
    g_variant_get(parameters, "(ii)", &x, &y);
    if (item->handlers_.context_menu) item->handlers_.context_menu(x, y);
  }
  // SecondaryActivate (the middle click) and Scroll do nothing.
  g_dbus_method_invocation_return_value(invocation, nullptr);
}

GVariant* StatusNotifierItem::IconPixmap() const {
  GVariantBuilder pixmaps;
  g_variant_builder_init(&pixmaps, G_VARIANT_TYPE("a(iiay)"));
  // Without icon bytes the array stays empty and hosts get no pixmap.
  if (!icon_argb_.empty()) {
    // The element size of 1 matches the byte type; g_variant_new_fixed_array copies the bytes into
    // the variant.
    GVariant* bytes = g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, icon_argb_.data(), icon_argb_.size(), 1);
    g_variant_builder_add(&pixmaps, "(ii@ay)", icon_width_, icon_height_, bytes);
  }
  return g_variant_builder_end(&pixmaps);
}

GVariant* StatusNotifierItem::OnGetProperty(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                            const gchar* property, GError**, gpointer self) {
  auto* item = static_cast<StatusNotifierItem*>(self);
  const std::string name = property;
  if (name == "Category") return g_variant_new_string("ApplicationStatus");
  if (name == "Id") return g_variant_new_string("ylcskelvo");
  if (name == "Title") return g_variant_new_string(item->title_.c_str());
  if (name == "Status") return g_variant_new_string("Active");
  if (name == "WindowId") return g_variant_new_int32(0);
  // An empty icon name leaves hosts to draw IconPixmap.
  if (name == "IconName") return g_variant_new_string("");
  // The pixmap variant is rebuilt on every read.
  if (name == "IconPixmap") return item->IconPixmap();
  if (name == "ItemIsMenu") return g_variant_new_boolean(FALSE);
  if (name == "ToolTip") {
    GVariant* empty = g_variant_new_array(G_VARIANT_TYPE("(iiay)"), nullptr, 0);
    // The tooltip's fields are icon name, icon pixmaps, title and description; only the title is
    // filled.
    return g_variant_new("(s@a(iiay)ss)", "", empty, item->title_.c_str(), "");
  }
  // A name outside the interface gets null.
  return nullptr;
}

}  // namespace ylcs
