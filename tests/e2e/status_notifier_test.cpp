// The tray icon as a StatusNotifierItem end to end, on a desktop of its own with openbox: a
// private session bus, and a StatusNotifierWatcher of the test's own on it (a desktop's panel
// stands behind one). The launcher logs in against the stand-in service; the test calls the
// item's methods as a panel does on the player's clicks and reads its properties.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <X11/Xatom.h>

#include "launcher_desktop.h"
#include "platform/handles.h"
#include "private_bus.h"
#include "round_trip.h"

namespace ylcs {
namespace {

using namespace ylcs::testing;

struct VariantUnref {
  void operator()(GVariant* value) const { g_variant_unref(value); }
};
using VariantPtr = std::unique_ptr<GVariant, VariantUnref>;
struct NodeInfoUnref {
  void operator()(GDBusNodeInfo* info) const { g_dbus_node_info_unref(info); }
};

constexpr const char* kWatcherName = "org.kde.StatusNotifierWatcher";
constexpr const char* kItemInterface = "org.kde.StatusNotifierItem";

constexpr const char* kWatcherXml = R"xml(<node>
  <interface name="org.kde.StatusNotifierWatcher">
    <method name="RegisterStatusNotifierItem"><arg name="service" type="s" direction="in"/></method>
    <method name="RegisterStatusNotifierHost"><arg name="service" type="s" direction="in"/></method>
    <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
    <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
    <property name="ProtocolVersion" type="i" access="read"/>
    <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
  </interface>
</node>)xml";

// A watcher as a panel runs it: it takes the well-known name and records the items that
// register (an item that names only its object path is known by the sender's unique name).
class Watcher {
 public:
  explicit Watcher(GDBusConnection* bus) : bus_(GObjectPtr<GDBusConnection>::Ref(bus)) {
    info_.reset(g_dbus_node_info_new_for_xml(kWatcherXml, nullptr));
    static const GDBusInterfaceVTable vtable{OnMethodCall, OnGetProperty, nullptr, {}};
    object_id_ = g_dbus_connection_register_object(bus, "/StatusNotifierWatcher", info_->interfaces[0],
                                                   &vtable, this, nullptr, nullptr);
  }
  ~Watcher() {
    Stop();
    if (object_id_ != 0) g_dbus_connection_unregister_object(bus_.get(), object_id_);
  }
  Watcher(const Watcher&) = delete;
  Watcher& operator=(const Watcher&) = delete;

  // Takes the name; true once the bus gave it.
  bool Start() {
    owned_ = false;
    name_id_ = g_bus_own_name_on_connection(
        bus_.get(), kWatcherName, G_BUS_NAME_OWNER_FLAGS_NONE,
        +[](GDBusConnection*, const gchar*, gpointer self) { static_cast<Watcher*>(self)->owned_ = true; },
        nullptr, this, nullptr);
    return WaitFor([&] { return owned_; }, 30s);
  }
  // Gives the name up, as a panel that quits.
  void Stop() {
    if (name_id_ != 0) g_bus_unown_name(name_id_);
    name_id_ = 0;
    owned_ = false;
  }

  const std::vector<std::string>& registered() const { return registered_; }
  void Forget() { registered_.clear(); }

 private:
  static void OnMethodCall(GDBusConnection* bus, const gchar* sender, const gchar*, const gchar*,
                           const gchar* method, GVariant* parameters, GDBusMethodInvocation* invocation,
                           gpointer data) {
    auto* self = static_cast<Watcher*>(data);
    const gchar* service = nullptr;
    g_variant_get(parameters, "(&s)", &service);
    if (std::string(method) == "RegisterStatusNotifierItem") {
      const std::string name = service[0] == '/' ? std::string(sender) : std::string(service);
      self->registered_.push_back(name);
      g_dbus_connection_emit_signal(bus, nullptr, "/StatusNotifierWatcher", kWatcherName,
                                    "StatusNotifierItemRegistered", g_variant_new("(s)", name.c_str()),
                                    nullptr);
    }
    g_dbus_method_invocation_return_value(invocation, nullptr);
  }
  static GVariant* OnGetProperty(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                 const gchar* property, GError**, gpointer data) {
    auto* self = static_cast<Watcher*>(data);
    const std::string name = property;
    if (name == "RegisteredStatusNotifierItems") {
      GVariantBuilder items;
      g_variant_builder_init(&items, G_VARIANT_TYPE("as"));
      for (const std::string& item : self->registered_) g_variant_builder_add(&items, "s", item.c_str());
      return g_variant_builder_end(&items);
    }
    if (name == "IsStatusNotifierHostRegistered") return g_variant_new_boolean(TRUE);
    if (name == "ProtocolVersion") return g_variant_new_int32(0);
    return nullptr;
  }

  GObjectPtr<GDBusConnection> bus_;
  std::unique_ptr<GDBusNodeInfo, NodeInfoUnref> info_;
  unsigned object_id_ = 0;
  unsigned name_id_ = 0;
  bool owned_ = false;
  std::vector<std::string> registered_;
};

// A method call whose answer is awaited with the main loop running (the watcher lives in this
// process). The answer, or nullptr with the error's text.
struct Answer {
  VariantPtr value;
  std::string error;
};
Answer Call(GDBusConnection* bus, const std::string& destination, const char* path, const char* interface,
            const char* method, GVariant* arguments) {
  struct Pending {
    bool done = false;
    Answer answer;
  };
  // Shared with the callback, which may come after a wait that gave up.
  auto* pending = new std::shared_ptr<Pending>(std::make_shared<Pending>());
  const std::shared_ptr<Pending> mine = *pending;
  g_dbus_connection_call(
      bus, destination.c_str(), path, interface, method, arguments, nullptr, G_DBUS_CALL_FLAGS_NONE, 30000,
      nullptr,
      +[](GObject* source, GAsyncResult* result, gpointer data) {
        const std::unique_ptr<std::shared_ptr<Pending>> owned(static_cast<std::shared_ptr<Pending>*>(data));
        GError* error = nullptr;
        GVariant* value = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
        if (value) (*owned)->answer.value = VariantPtr(value);
        if (error) {
          (*owned)->answer.error = error->message;
          g_error_free(error);
        }
        (*owned)->done = true;
      },
      pending);
  if (!WaitFor([&] { return mine->done; }, 40s)) return {{}, "no answer"};
  return std::move(mine->answer);
}

class StatusNotifier : public ::testing::Test {
 protected:
  void SetUp() override {
    gdk_set_allowed_backends("x11");
    // This process's toolkit stays off the bus: its accessibility bridge would look for a service there.
    g_setenv("NO_AT_BRIDGE", "1", TRUE);
    if (!gtk_init_check(nullptr, nullptr)) GTEST_SKIP() << "no display";
    ASSERT_TRUE(launcher_.service_up());
    const PrivateBus bus = StartPrivateBus(launcher_.path());
    bus_daemon_ = bus.daemon;
    const std::string& address = bus.address;
    ASSERT_FALSE(address.empty()) << "dbus-daemon did not start";
    g_setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), TRUE);
    GError* error = nullptr;
    bus_ = GObjectPtr<GDBusConnection>::Adopt(g_dbus_connection_new_for_address_sync(
        address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error));
    ASSERT_TRUE(bus_) << (error ? error->message : "");
    watcher_ = std::make_unique<Watcher>(bus_.get());
  }
  void TearDown() override {
    KillProcess(main_);
    KillProcess(tray_);
    watcher_.reset();
    if (bus_) g_dbus_connection_close_sync(bus_.get(), nullptr, nullptr);
    bus_ = {};
    KillProcess(bus_daemon_);
  }

  bool HasOwner(const std::string& name) {
    const Answer answer = Call(bus_.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus",
                               "org.freedesktop.DBus", "GetNameOwner", g_variant_new("(s)", name.c_str()));
    return static_cast<bool>(answer.value);
  }

  // A property of the item, or nullptr.
  VariantPtr Property(const std::string& item, const char* name) {
    Answer answer = Call(bus_.get(), item, "/StatusNotifierItem", "org.freedesktop.DBus.Properties", "Get",
                         g_variant_new("(ss)", kItemInterface, name));
    EXPECT_TRUE(answer.value) << name << ": " << answer.error;
    if (!answer.value) return {};
    GVariant* inner = nullptr;
    g_variant_get(answer.value.get(), "(v)", &inner);
    return VariantPtr(inner);
  }

  // Calls one of the item's methods; its error's text, empty when it answered.
  std::string CallItem(const std::string& item, const char* method, GVariant* arguments) {
    return Call(bus_.get(), item, "/StatusNotifierItem", kItemInterface, method, arguments).error;
  }

  // The window's icon of the given size from _NET_WM_ICON as ARGB32 in network order; empty when
  // it has none of that size.
  static std::vector<std::uint8_t> WindowIcon(Window window, int width, int height) {
    const XErrorTrap trap;
    std::vector<std::uint8_t> argb;
    // One long per pixel, alpha in bits 24-31.
    const std::vector<unsigned long> values = ReadXCardinals(XDisplay(), window, "_NET_WM_ICON", 1 << 20);
    const unsigned long items = values.size();
    for (unsigned long at = 0; at + 2 <= items;) {
      const unsigned long w = values[at];
      const unsigned long h = values[at + 1];
      at += 2;
      if (w == static_cast<unsigned long>(width) && h == static_cast<unsigned long>(height) &&
          at + w * h <= items) {
        for (unsigned long i = 0; i < w * h; ++i) {
          const unsigned long pixel = values[at + i];
          for (const int shift : {24, 16, 8, 0})
            argb.push_back(static_cast<std::uint8_t>((pixel >> shift) & 0xFF));
        }
        break;
      }
      at += w * h;
    }
    return argb;
  }

  // Opens the tray menu at the point with the item's ContextMenu; 0 when none came.
  Window ContextMenu(const std::string& item, int x, int y) {
    const std::set<Window> before = PopUps();
    const std::string error = CallItem(item, "ContextMenu", g_variant_new("(ii)", x, y));
    EXPECT_EQ(error, "") << "ContextMenu";
    const Window menu = NewPopUp(before, 15s);
    if (menu != 0) {
      EXPECT_TRUE(WaitForMenuDrawn(menu)) << "the menu was not drawn";
    }
    return menu;
  }

  LauncherHome launcher_;
  pid_t bus_daemon_ = -1;
  GObjectPtr<GDBusConnection> bus_;
  std::unique_ptr<Watcher> watcher_;
  pid_t main_ = -1;
  pid_t tray_ = -1;
};

TEST_F(StatusNotifier, ItemFromTheFirstFrameAnswersAsThePanelAsksAndGoesAtTheEnd) {
  ASSERT_TRUE(watcher_->Start());
  main_ = launcher_.Start();
  launcher_.LogIn("alice", [&] {
    EXPECT_TRUE(watcher_->registered().empty()) << "an item registered before the first game frame";
  });
  ASSERT_FALSE(HasFatalFailure());
  const unsigned long main_window = launcher_.main_window();
  ASSERT_TRUE(WaitFor([&] { return !watcher_->registered().empty(); }, 30s)) << "no item registered";
  const std::string item = watcher_->registered()[0];
  EXPECT_TRUE(HasOwner(item)) << item;

  // The tip in the title and the tooltip; the icon is the window's own.
  if (const VariantPtr title = Property(item, "Title")) {
    EXPECT_STREQ(g_variant_get_string(title.get(), nullptr), kLauncherTitle);
  }
  if (const VariantPtr tip = Property(item, "ToolTip")) {
    const gchar* tip_title = nullptr;
    g_variant_get_child(tip.get(), 2, "&s", &tip_title);
    EXPECT_STREQ(tip_title, kLauncherTitle);
  }
  if (const VariantPtr pixmaps = Property(item, "IconPixmap")) {
    ASSERT_GE(g_variant_n_children(pixmaps.get()), 1u) << "no icon";
    gint32 width = 0;
    gint32 height = 0;
    GVariant* bytes_out = nullptr;
    g_variant_get_child(pixmaps.get(), 0, "(ii@ay)", &width, &height, &bytes_out);
    const VariantPtr bytes(bytes_out);
    gsize size = 0;
    const auto* pixels = static_cast<const std::uint8_t*>(g_variant_get_fixed_array(bytes.get(), &size, 1));
    EXPECT_GT(width, 0);
    EXPECT_EQ(size, static_cast<gsize>(width) * static_cast<gsize>(height) * 4);
    const std::vector<std::uint8_t> window_icon = WindowIcon(main_window, width, height);
    EXPECT_FALSE(window_icon.empty()) << "the window has no icon of " << width << "x" << height;
    if (!window_icon.empty() && size == window_icon.size()) {
      EXPECT_TRUE(std::equal(window_icon.begin(), window_icon.end(), pixels))
          << "not the window's icon, byte for byte";
    }
  }

  // The middle click and the wheel do nothing.
  const std::set<Window> popups = PopUps();
  EXPECT_EQ(CallItem(item, "SecondaryActivate", g_variant_new("(ii)", 100, 100)), "");
  EXPECT_EQ(CallItem(item, "Scroll", g_variant_new("(is)", 120, "vertical")), "");
  ASSERT_TRUE(RoundTripAfterDeferredCalls(static_cast<WindowId>(main_window)))
      << "the main window does not answer";
  EXPECT_TRUE(IsMapped(main_window));
  EXPECT_EQ(PopUps(), popups) << "a pop-up came";

  // Activate hides the window, and again restores it.
  EXPECT_EQ(CallItem(item, "Activate", g_variant_new("(ii)", 0, 0)), "");
  EXPECT_TRUE(WaitFor([&] { return !IsMapped(main_window); }, 15s)) << "Activate did not hide";
  EXPECT_EQ(CallItem(item, "Activate", g_variant_new("(ii)", 0, 0)), "");
  EXPECT_TRUE(WaitFor([&] { return IsMapped(main_window); }, 15s)) << "Activate did not restore";

  // ContextMenu opens the tray menu with its bottom-right corner at the point, as far as the
  // screen lets it (slid right and down near the top-left corner).
  struct MenuCase {
    int x, y;
  };
  for (const MenuCase& at : {MenuCase{900, 600}, MenuCase{30, 20}}) {
    SCOPED_TRACE(std::to_string(at.x) + "," + std::to_string(at.y));
    const Window menu = ContextMenu(item, at.x, at.y);
    ASSERT_NE(menu, 0u) << "no tray menu";
    SaveScreenshot("status-notifier-menu-" + std::to_string(at.x));
    const Box box = BoxOf(menu);
    EXPECT_NEAR(box.x + box.width, std::max(at.x, box.width), 3);
    EXPECT_NEAR(box.y + box.height, std::max(at.y, box.height), 3);
    XDo({"key", "Escape"});
    EXPECT_TRUE(WaitFor([&] { return !IsMapped(menu); }, 10s)) << "Escape left the menu";
  }

  // A watcher that restarts (the panel came back) has the item again.
  watcher_->Stop();
  ASSERT_TRUE(WaitFor([&] { return !HasOwner(kWatcherName); }, 10s)) << "the watcher's name stayed";
  // The bus hands the item its news in order: by the time it answers a call, it knows the
  // watcher went. An item that has already let its name go answers through the bus, unknown.
  Call(bus_.get(), item, "/StatusNotifierItem", "org.freedesktop.DBus.Properties", "Get",
       g_variant_new("(ss)", kItemInterface, "Title"));
  watcher_->Forget();
  ASSERT_TRUE(watcher_->Start());
  ASSERT_TRUE(WaitFor([&] { return !watcher_->registered().empty(); }, 30s)) << "no item after the restart";
  const std::string again = watcher_->registered()[0];
  EXPECT_TRUE(HasOwner(again)) << again;
  if (const VariantPtr title = Property(again, "Title")) {
    EXPECT_STREQ(g_variant_get_string(title.get(), nullptr), kLauncherTitle);
  }

  // "退出" from the tray menu ends the program; the item's name goes with it.
  const Window menu = ContextMenu(again, 900, 600);
  ASSERT_NE(menu, 0u) << "no tray menu";
  XDo({"key", "Up"});
  XDo({"key", "Return"});
  EXPECT_TRUE(WaitFor([&] { return !HasOwner(again); }, 30s)) << "the item stayed on the bus";
  EXPECT_TRUE(EndsWithin(main_, 30s)) << "the program did not end";
  main_ = -1;
  if (HasFailure()) SaveScreenshot("status-notifier-failed");
}

// With the bus there but no watcher on it, the icon goes to the X11 tray; a watcher that comes
// takes it over, and when it goes the icon is back in the tray.
TEST_F(StatusNotifier, WithoutAWatcherTheIconStandsInTheX11TrayUntilOneComes) {
  tray_ = StartTrayer();
  ASSERT_TRUE(WaitFor([&] { return TrayWindow() != 0; }, 20s)) << "trayer did not show";
  main_ = launcher_.Start();
  launcher_.LogIn("alice",
                  [&] { EXPECT_TRUE(TrayIcons().empty()) << "an icon before the first game frame"; });
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_TRUE(WaitFor([&] { return TrayIcons().size() == 1; }, 30s)) << "no icon in the X11 tray";

  ASSERT_TRUE(watcher_->Start());
  EXPECT_TRUE(WaitFor([&] { return !watcher_->registered().empty(); }, 30s)) << "no item for the new watcher";
  EXPECT_TRUE(WaitFor([&] { return TrayIcons().empty(); }, 30s)) << "the X11 icon stayed beside the item";

  watcher_->Stop();
  EXPECT_TRUE(WaitFor([&] { return TrayIcons().size() == 1; }, 30s))
      << "the icon did not come back to the tray";
  EXPECT_EQ(waitpid(main_, nullptr, WNOHANG), 0) << "the program ended";
  if (HasFailure()) SaveScreenshot("status-notifier-x11-failed");
}

}  // namespace
}  // namespace ylcs
