// The boss key and the sound key through the desktop's GlobalShortcuts portal, as in a Wayland
// session: Debian's xdg-desktop-portal frontend on a private session bus of the test, with the
// test's backend (portal_backend) found through a .portal file, and a main window of stand-in
// tabs that believes itself in a Wayland session, on a desktop of its own (the keys pressed reach
// every main window of the display).
#include <gio/gio.h>

#include <algorithm>
#include <optional>

#include "main_window_session.h"
#include "pop_up_menus.h"

namespace ylcs {
namespace {

constexpr const char* kFrontend = "/usr/libexec/xdg-desktop-portal";
constexpr const char* kBackendName = "org.freedesktop.impl.portal.desktop.ylcstest";
constexpr const char* kFallbackWords = "reach the program only while one of its windows has the focus";

enum class Backend { Serving, Refusing, Absent };

class PortalKeys : public MainWindowSession {
 protected:
  void SetUp() override {
    MainWindowSession::SetUp();
    if (IsSkipped()) return;
    if (!std::filesystem::exists(kFrontend)) GTEST_SKIP() << "no xdg-desktop-portal";
    folder_ = home_.path() + "/program/";
    std::filesystem::create_directories(folder_);
    std::filesystem::copy_file(YLCSKELVO, folder_ + "ylcskelvo");
    portals_ = home_.path() + "/portals";
    std::filesystem::create_directories(portals_);
    g_setenv("XDG_DESKTOP_PORTAL_DIR", portals_.c_str(), TRUE);
    g_setenv("XDG_CURRENT_DESKTOP", "ylcstest", TRUE);
    g_setenv("XDG_SESSION_TYPE", "wayland", TRUE);
    g_setenv("XDG_RUNTIME_DIR", home_.path().c_str(), TRUE);
    // The program says on its error output each time it learns where the keys come from.
    g_setenv("YLCS_TRACE", "1", TRUE);
  }

  void TearDown() override {
    MainWindowSession::TearDown();
    KillProcess(frontend_);
    if (backend_input_ >= 0) close(backend_input_);
    KillProcess(backend_);
    if (bus_) g_object_unref(bus_);
    KillProcess(bus_daemon_);
  }

  // The private session bus, the backend (unless none), then the frontend, which reads the
  // .portal files as it starts.
  void StartPortal(Backend backend) {
    FILE* out = nullptr;
    bus_daemon_ = StartProcess({"/usr/bin/dbus-daemon", "--session", "--nofork", "--print-address=1"}, &out);
    const std::string address = ReadLine(out);
    fclose(out);
    ASSERT_EQ(address.rfind("unix:", 0), 0u) << address;
    g_setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), TRUE);
    bus_ = g_dbus_connection_new_for_address_sync(
        address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    ASSERT_NE(bus_, nullptr);

    if (backend != Backend::Absent) {
      std::ofstream(portals_ + "/ylcstest.portal")
          << "[portal]\nDBusName=" << kBackendName
          << "\nInterfaces=org.freedesktop.impl.portal.GlobalShortcuts;\n"
             "UseIn=ylcstest\n";
      std::vector<std::string> args{PORTAL_BACKEND, kBackendName, BackendLog()};
      if (backend == Backend::Refusing) args.push_back("--refuse");
      std::vector<char*> argv;
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      int output = -1;
      ASSERT_TRUE(g_spawn_async_with_pipes(nullptr, argv.data(), nullptr, G_SPAWN_DEFAULT, nullptr, nullptr,
                                           &backend_, &backend_input_, &output, nullptr, nullptr));
      EXPECT_EQ(ReadFirstLine(output, 10s), "ready");
      close(output);
    }
    frontend_ = StartProcess({kFrontend, "--replace"});
    ASSERT_TRUE(WaitFor([&] { return HasOwner("org.freedesktop.portal.Desktop"); }, 15s)) << "no frontend";
  }

  bool HasOwner(const char* name) {
    GVariant* reply = g_dbus_connection_call_sync(
        bus_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
        g_variant_new("(s)", name), G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
    gboolean owned = FALSE;
    if (reply) {
      g_variant_get(reply, "(b)", &owned);
      g_variant_unref(reply);
    }
    return owned;
  }

  void SetKeys(const std::string& lines) {
    std::ofstream(folder_ + "Statistic.ini") << "[YlcsKelvo]\n" << lines;
  }

  // The launcher with one stand-in tab, its error output in a file.
  void StartWithOneTab() {
    NextLogin("3服-一区-kim", "40a040");
    main_ = StartProcess(
        {"/bin/sh", "-c", "exec \"$0\" /YlcsKelvoD 2>\"$1\"", folder_ + "ylcskelvo", ErrorLog()});
    ASSERT_TRUE(WaitFor([&] { return Owner() != 0; }));
    owner_ = Owner();
    ASSERT_TRUE(WaitFor([&] { return CountLogsWith("frame ") == 1; }, 8s));
    ASSERT_TRUE(WaitFor([&] { return IsMapped(owner_) && GeometryOf(owner_).width > 800; }));
  }

  std::string BackendLog() const { return home_.path() + "/backend.log"; }
  std::string ErrorLog() const { return home_.path() + "/stderr.log"; }
  std::vector<std::string> BackendLines(const std::string& prefix) const {
    std::vector<std::string> lines;
    std::istringstream in(testing::ReadWholeFile(BackendLog()));
    for (std::string line; std::getline(in, line);) {
      if (line.rfind(prefix, 0) == 0) lines.push_back(line);
    }
    return lines;
  }
  // Waits for the n-th line of the backend's log that begins with `prefix`.
  std::string NthBackendLine(const std::string& prefix, std::size_t n) {
    WaitFor([&] { return BackendLines(prefix).size() >= n; }, 10s);
    const auto lines = BackendLines(prefix);
    return lines.size() >= n ? lines[n - 1] : "<none>";
  }
  void Press(const std::string& id) {
    const std::string line = "activate " + id + "\n";
    ASSERT_EQ(write(backend_input_, line.data(), line.size()), static_cast<ssize_t>(line.size()));
  }
  int Occurrences(const std::string& words) const {
    const std::string text = testing::ReadWholeFile(ErrorLog());
    int n = 0;
    for (auto at = text.find(words); at != std::string::npos; at = text.find(words, at + 1)) ++n;
    return n;
  }
  int FallbackNotes() const { return Occurrences(kFallbackWords); }
  // How often the program learnt that the keys come from X11 alone.
  int FallsBack() const { return Occurrences("global keys from X11"); }
  std::optional<int> TabMute() const {
    const auto logs = Logs();
    if (logs.empty()) return std::nullopt;
    const auto at = logs.begin()->second.rfind("mute ");
    if (at == std::string::npos) return std::nullopt;
    return std::stoi(logs.begin()->second.substr(at + 5));
  }

  std::string folder_;
  std::string portals_;
  pid_t bus_daemon_ = -1;
  pid_t frontend_ = -1;
  GPid backend_ = -1;
  int backend_input_ = -1;
  GDBusConnection* bus_ = nullptr;
};

// The desktop is offered exactly the stored boss and sound keys (never the window-switch key);
// its activations hide, restore and mute as the keys do, and the keys X11 shows no longer act.
TEST_F(PortalKeys, TheStoredKeysAreBoundAndTheirActivationsActAsTheKeys) {
  StartPortal(Backend::Serving);
  SetKeys("ShortKey=6,75\nAltWndKey=2,9\nSndKey=2,81\n");
  StartWithOneTab();
  EXPECT_EQ(NthBackendLine("bind", 1), "bind boss-key=CTRL+SHIFT+k sound-key=CTRL+q");
  ASSERT_TRUE(WaitFor([&] { return TabMute() == 0; }));

  // One source of key presses: the listener no longer hears the keys.
  XDo({"key", "ctrl+shift+k"});
  // A listener still listening would have heard the key before the window takes a later request.
  RoundTrip();
  EXPECT_TRUE(IsMapped(owner_)) << "the key listener still acts while the portal serves the keys";

  Press("boss-key");
  EXPECT_TRUE(WaitFor([&] { return !IsMapped(owner_); }, 5s)) << "not hidden";
  Press("boss-key");
  EXPECT_TRUE(WaitFor([&] { return IsMapped(owner_); }, 5s)) << "not restored";
  Press("sound-key");
  EXPECT_TRUE(WaitFor([&] { return TabMute() == 1; }, 5s)) << "not muted";
  EXPECT_EQ(FallbackNotes(), 0);
}

// New keys saved in the settings are bound again in a new session, the old one closed; a key
// stored as "无" is bound to nothing.
TEST_F(PortalKeys, SavedKeysAreBoundAgain) {
  StartPortal(Backend::Serving);
  StartWithOneTab();
  EXPECT_EQ(NthBackendLine("bind", 1), "bind boss-key=F10 sound-key=CTRL+q");
  SetKeys("ShortKey=4,120\nSndKey=0,0\n");
  ASSERT_TRUE(PostWindowMessage(owner_, WM_HOTKEYS_CHANGED, 0, 0));
  EXPECT_EQ(NthBackendLine("bind", 2), "bind boss-key=SHIFT+F9");
  EXPECT_EQ(BackendLines("close").size(), 1u);
  EXPECT_EQ(BackendLines("create").size(), 2u);
  Press("boss-key");
  EXPECT_TRUE(WaitFor([&] { return !IsMapped(owner_); }, 5s)) << "the new session's key does not act";
}

// While the settings dialog of "设置..." is open the session is closed, so that the bound keys
// reach the dialog's edits; once it is closed the keys are bound again.
TEST_F(PortalKeys, TheSettingsDialogGetsTheKeysBackWhileItIsOpen) {
  StartPortal(Backend::Serving);
  StartWithOneTab();
  EXPECT_EQ(NthBackendLine("bind", 1), "bind boss-key=F10 sound-key=CTRL+q");
  const Geometry g = GeometryOf(owner_);
  // The system menu under its button; "设置..." is its fifth item.
  ASSERT_TRUE(WaitFor(
      [&] {
        const std::set<Window> before = PopUps();
        Click(g.x + g.width - 185 + 22, g.y + 14);
        const Window menu = NewPopUp(before, 3s);
        if (menu == 0 || !WaitForMenuDrawn(menu)) return false;
        XDo({"key", "Down", "Down", "Down", "Down", "Down", "Return"});
        return WaitFor([] { return !VisibleWindowsNamed("设置").empty(); }, 3s);
      },
      20s))
      << "no settings dialog";
  EXPECT_TRUE(WaitFor([&] { return BackendLines("close").size() == 1; }, 5s)) << "the session stayed open";
  ASSERT_TRUE(RoundTripAfterDeferredCalls(owner_)) << "the main window does not answer";
  EXPECT_EQ(BackendLines("bind").size(), 1u);

  // "取消", at its place in the dialog's template (dialog units of 206 by 233).
  const unsigned long dialog = VisibleWindowsNamed("设置").at(0);
  const Geometry d = GeometryOf(dialog);
  Click(d.x + 169 * d.width / 206, d.y + 217 * d.height / 233);
  ASSERT_TRUE(WaitFor([] { return VisibleWindowsNamed("设置").empty(); }, 5s)) << "the dialog stayed";
  EXPECT_EQ(NthBackendLine("bind", 2), "bind boss-key=F10 sound-key=CTRL+q");
  Press("boss-key");
  EXPECT_TRUE(WaitFor([&] { return !IsMapped(owner_); }, 5s)) << "the key bound again does not act";
}

// Where the portal offers no global shortcuts (no backend for them) or refuses the session, the
// keys X11 shows act as before, and the launcher says once why.
class PortalKeysWithout : public PortalKeys, public ::testing::WithParamInterface<Backend> {};

TEST_P(PortalKeysWithout, TheListenerTakesOverAndTheLauncherSaysWhyOnce) {
  StartPortal(GetParam());
  StartWithOneTab();
  EXPECT_TRUE(WaitFor([&] { return FallbackNotes() == 1; }, 10s)) << testing::ReadWholeFile(ErrorLog());
  XDo({"key", "F10"});
  EXPECT_TRUE(WaitFor([&] { return !IsMapped(owner_); }, 3s)) << "F10 did not hide the window";
  XDo({"key", "F10"});
  EXPECT_TRUE(WaitFor([&] { return IsMapped(owner_); }, 3s)) << "F10 did not restore the window";
  // Asked again with new keys, it says nothing more.
  ASSERT_TRUE(PostWindowMessage(owner_, WM_HOTKEYS_CHANGED, 0, 0));
  EXPECT_TRUE(WaitFor([&] { return FallsBack() == 2; }, 10s)) << "the portal was not asked again";
  EXPECT_EQ(FallbackNotes(), 1);
  XDo({"key", "F10"});
  EXPECT_TRUE(WaitFor([&] { return !IsMapped(owner_); }, 3s)) << "F10 no longer hides the window";
}

INSTANTIATE_TEST_SUITE_P(Portal, PortalKeysWithout, ::testing::Values(Backend::Absent, Backend::Refusing),
                         [](const ::testing::TestParamInfo<Backend>& param) {
                           return param.param == Backend::Absent ? std::string("NoBackend")
                                                                 : std::string("Refused");
                         });

}  // namespace
}  // namespace ylcs
