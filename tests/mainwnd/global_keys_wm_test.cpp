// The global keys of the main window on a desktop with a window manager (openbox, through
// tests/with-desktop.sh), pressed with xdotool as a player presses them: the boss key, the sound
// key and the window-switch key, and new keys saved in the settings dialog reaching every copy.

#include <memory>
#include <optional>

#include "main_window_session.h"
#include "rules/hotkeys/virtual_keys.h"

namespace ylcs {
namespace {

unsigned long TopmostClient() {
  const auto stacking = RootWindows("_NET_CLIENT_LIST_STACKING");
  return stacking.empty() ? 0 : stacking.back();
}

// The pixels of a part of the screen, to tell whether a picture changed.
std::string ScreenPart(int x, int y, int width, int height) {
  GdkPixbuf* shot = gdk_pixbuf_get_from_window(gdk_get_default_root_window(), x, y, width, height);
  if (!shot) return {};
  std::string bytes;
  const int stride = gdk_pixbuf_get_rowstride(shot);
  const int row = width * gdk_pixbuf_get_n_channels(shot);
  for (int i = 0; i < height; ++i) {
    bytes.append(reinterpret_cast<const char*>(gdk_pixbuf_get_pixels(shot)) + std::ptrdiff_t{i} * stride,
                 static_cast<std::size_t>(row));
  }
  g_object_unref(shot);
  return bytes;
}

// Counts the times a window is mapped or unmapped, as the X server reports them, on a
// connection of its own.
class MapCounter {
 public:
  explicit MapCounter(unsigned long window) : display_(XOpenDisplay(nullptr)), window_(window) {
    if (display_) {
      XSelectInput(display_, window_, StructureNotifyMask);
      XSync(display_, False);
    }
  }
  MapCounter(const MapCounter&) = delete;
  MapCounter& operator=(const MapCounter&) = delete;
  ~MapCounter() {
    if (display_) XCloseDisplay(display_);
  }
  // Map and unmap events so far (each one toggle of the window).
  int Toggles() {
    if (!display_) return -1;
    XSync(display_, False);
    while (XPending(display_) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
      if (event.xany.send_event) continue;
      if (event.type == MapNotify || event.type == UnmapNotify) ++toggles_;
    }
    return toggles_;
  }

 private:
  Display* display_;
  unsigned long window_;
  int toggles_ = 0;
};

class GlobalKeysOnDesktop : public MainWindowSession {
 protected:
  void SetUp() override {
    MainWindowSession::SetUp();
    if (IsSkipped()) return;
    if (RootWindows("_NET_SUPPORTING_WM_CHECK").empty()) GTEST_SKIP() << "no window manager";
    // The keys live in Statistic.ini beside the program: the copies and the settings dialog
    // share a folder of this test.
    folder_ = home_.path() + "/program/";
    std::filesystem::create_directories(folder_);
    std::filesystem::copy_file(YLCSKELVO, folder_ + "ylcskelvo");
    std::filesystem::copy_file(YLCS_GALLERY, folder_ + "ylcs_gallery");
  }
  void TearDown() override {
    for (pid_t pid : more_mains_) KillProcess(pid);
    if (other_app_) gtk_widget_destroy(other_app_);
    MainWindowSession::TearDown();
  }

  // The frame window a stand-in child announced (its log: "frame <id>").
  std::vector<WindowId> Frames() const {
    std::vector<WindowId> frames;
    for (const auto& [pid, log] : Logs()) {
      const auto at = log.find("frame ");
      if (at != std::string::npos) frames.push_back(static_cast<WindowId>(std::stoul(log.substr(at + 6))));
    }
    return frames;
  }
  // The one tab that shows, or 0 when none or several do.
  WindowId ShownFrame() const {
    WindowId shown = 0;
    for (WindowId frame : Frames()) {
      if (IsMapped(frame)) {
        if (shown != 0) return 0;
        shown = frame;
      }
    }
    return shown;
  }
  // The last mute state the stand-in tab of `child` received.
  static std::optional<int> LastMute(const std::string& log) {
    const auto at = log.rfind("mute ");
    if (at == std::string::npos) return std::nullopt;
    return std::stoi(log.substr(at + 5));
  }
  std::optional<int> TabMute() const {
    const auto logs = Logs();
    return logs.empty() ? std::nullopt : LastMute(logs.begin()->second);
  }

  // Another application, which takes the focus when it shows (nothing forces it).
  unsigned long ShowOtherApplication() {
    other_app_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(other_app_), "另一个程序");
    gtk_window_set_default_size(GTK_WINDOW(other_app_), 400, 300);
    gtk_widget_show(other_app_);
    const unsigned long id = GDK_WINDOW_XID(gtk_widget_get_window(other_app_));
    EXPECT_TRUE(WaitFor([&] { return ActiveWindow() == id; }, 5s)) << "the other application is not active";
    return id;
  }

  void StartCopy() {
    main_ = StartProcess({folder_ + "ylcskelvo", "/YlcsKelvoD"});
    ASSERT_TRUE(WaitFor([&] { return Owner() != 0; }));
    owner_ = Owner();
  }

  void StartWithOneTab() {
    NextLogin("3服-一区-kim", "40a040");
    StartCopy();
    ASSERT_TRUE(WaitFor([&] { return CountLogsWith("frame ") == 1; }));
    ASSERT_TRUE(WaitFor([&] { return IsMapped(owner_) && GeometryOf(owner_).width > 800; }));
  }

  std::string folder_;
  GtkWidget* other_app_ = nullptr;
  std::vector<pid_t> more_mains_;
};

// F10 in another application hides the main window with its tab and leaves that application
// the focus; pressed again it brings the main window back in front of it. Before the first tab
// the key does nothing. Held down, every repeat toggles.
TEST_F(GlobalKeysOnDesktop, BossKeyHidesAndRestoresInFrontOfTheFocusedApplication) {
  Hold(true);
  StartCopy();
  ASSERT_TRUE(WaitFor([&] { return IsMapped(owner_); }));
  XDo({"key", "F10"});
  // The listener's connection hears the key before the window takes a later request.
  RoundTrip();
  EXPECT_TRUE(IsMapped(owner_)) << "the boss key acted before the first tab";
  Hold(false);
  ASSERT_TRUE(WaitFor([&] { return CountLogsWith("frame ") == 1; }));
  ASSERT_TRUE(WaitFor([&] { return GeometryOf(owner_).width > 800; }));
  const WindowId frame = Frames().at(0);
  ASSERT_TRUE(WaitFor([&] { return IsMapped(frame); }));

  const unsigned long other = ShowOtherApplication();
  XDo({"key", "F10"});
  EXPECT_TRUE(WaitFor([&] { return !IsMapped(owner_); }, 3s)) << "not hidden";
  EXPECT_FALSE(IsMapped(frame));
  EXPECT_EQ(ActiveWindow(), other);

  XDo({"key", "F10"});
  EXPECT_TRUE(WaitFor([&] { return IsMapped(owner_) && IsMapped(frame); }, 3s)) << "not restored";
  EXPECT_TRUE(WaitFor([&] { return ActiveWindow() == owner_; }, 3s)) << "not activated";
  EXPECT_EQ(TopmostClient(), owner_) << "not in front";
  if (HasFailure()) SaveScreenshot("boss-key-restore");

  // Held for two seconds: the keyboard's repeat delay, then a repeat every 40 ms or so.
  MapCounter counter(owner_);
  XDo({"keydown", "F10", "sleep", "2", "keyup", "F10"});
  ASSERT_TRUE(RoundTripAfterDeferredCalls(owner_));  // the window has taken the release
  const int toggles = counter.Toggles();
  EXPECT_GE(toggles, 6) << "a held key toggles on every repeat";
  EXPECT_EQ(IsMapped(owner_), toggles % 2 == 0) << toggles << " toggles";
  if (!IsMapped(owner_)) XDo({"key", "F10"});
  EXPECT_TRUE(WaitFor([&] { return IsMapped(owner_); }, 3s));
}

// Ctrl+Q flips the mute flag: the tab hears it with the next tick, and the sound button shows
// the muted picture. Two presses within a tick change neither.
TEST_F(GlobalKeysOnDesktop, SoundKeyMutesAndSwapsTheButtonPictureTwoQuickPressesChangeNothing) {
  StartWithOneTab();
  ASSERT_TRUE(WaitFor([&] { return TabMute() == 0; }));
  const Geometry g = GeometryOf(owner_);
  auto button = [&] { return ScreenPart(g.x + g.width - 141, g.y, 27, 27); };
  // Drawn: the button's middle has the colour of the picture's first look, the look at rest.
  ASSERT_TRUE(WaitFor([&] {
    return ScreenPixel(g.x + g.width - 141 + 13, g.y + 13) == SkinPixel(149, 13, 13);
  })) << "the sound button was never drawn";
  const std::string sound_on = button();

  XDo({"key", "ctrl+q"});
  EXPECT_TRUE(WaitFor([&] { return TabMute() == 1; }, 3s)) << "the tab was not muted";
  std::string muted;
  WaitFor([&] { return (muted = button()) != sound_on; }, 3s);
  EXPECT_NE(muted, sound_on) << "the sound button kept its picture";

  // Both presses land between two ticks (a millisecond apart).
  const std::size_t lines = Logs().begin()->second.size();
  XDo({"key", "--delay", "1", "ctrl+q", "ctrl+q"});
  // Once the window has taken both, the next tick tells the tab the flag as it stands.
  ASSERT_TRUE(RoundTripAfterDeferredCalls(owner_));
  const std::size_t taken = Logs().begin()->second.size();
  ASSERT_TRUE(WaitFor([&] { return Logs().begin()->second.find("mute ", taken) != std::string::npos; }, 3s));
  const std::string since = Logs().begin()->second.substr(lines);
  EXPECT_EQ(since.find("mute 0"), std::string::npos) << since;
  EXPECT_EQ(button(), muted);

  XDo({"key", "ctrl+q"});
  EXPECT_TRUE(WaitFor([&] { return TabMute() == 0; }, 3s)) << "the tab was not unmuted";
  WaitFor([&] { return button() == sound_on; }, 3s);
  EXPECT_EQ(button(), sound_on);
  // Ctrl+Shift+Q is another key: once the window has taken it, the next tick tells the tab the
  // flag as it stands.
  XDo({"key", "ctrl+shift+q"});
  RoundTrip();
  const std::size_t ticks = Logs().begin()->second.size();
  ASSERT_TRUE(WaitFor([&] { return Logs().begin()->second.find("mute ", ticks) != std::string::npos; }, 3s));
  EXPECT_EQ(TabMute(), 0);
}

// Ctrl+Tab in the main window shows the next of three tabs in turn; Ctrl+Shift+Tab does nothing,
// nor does the key while the window is minimised or hidden.
TEST_F(GlobalKeysOnDesktop, WindowSwitchKeyCyclesThreeTabsOnlyWhileTheWindowShows) {
  StartWithOneTab();
  AddTab("3服-一区-lee", "a04040");
  AddTab("3服-一区-max", "4040a0");
  ASSERT_EQ(Frames().size(), 3u);
  ASSERT_TRUE(WaitFor([&] { return ShownFrame() != 0; }));
  // The player clicks the empty caption band left of the tabs, and the window has the keys.
  const Geometry g = GeometryOf(owner_);
  Click(g.x + 60, g.y + 15);
  ASSERT_TRUE(WaitFor([&] { return ActiveWindow() == owner_; }, 3s));

  std::vector<WindowId> seen{ShownFrame()};
  for (int i = 0; i < 3; ++i) {
    XDo({"key", "ctrl+Tab"});
    WindowId now = 0;
    EXPECT_TRUE(WaitFor([&] { return (now = ShownFrame()) != 0 && now != seen.back(); }, 3s)) << i;
    seen.push_back(now);
  }
  EXPECT_NE(seen[0], seen[1]);
  EXPECT_NE(seen[1], seen[2]);
  EXPECT_NE(seen[0], seen[2]);
  EXPECT_EQ(seen[3], seen[0]) << "three presses come back to the first tab";

  XDo({"key", "ctrl+shift+Tab"});
  RoundTrip();
  EXPECT_EQ(ShownFrame(), seen[0]);

  // A game frame forwards the key while Ctrl is held; minimised or hidden, nothing changes.
  auto forward_ctrl_tab = [&] {
    XDo({"keydown", "ctrl"});
    EXPECT_TRUE(PostWindowMessage(owner_, WM_KEYDOWN, VK_TAB, 0x000F0001));
    // Ctrl is let go only once the window has taken the key.
    RoundTrip();
    XDo({"keyup", "ctrl"});
  };
  forward_ctrl_tab();
  EXPECT_TRUE(WaitFor([&] { return ShownFrame() == seen[1]; }, 3s)) << "a forwarded key did not switch";

  XDo({"windowminimize", std::to_string(owner_)});
  ASSERT_TRUE(WaitFor([&] { return !IsMapped(owner_); }, 3s));
  forward_ctrl_tab();
  // A minimised window counts as shown: the boss key hides it, and once more restores it.
  XDo({"key", "F10"});
  RoundTrip();
  XDo({"key", "F10"});
  ASSERT_TRUE(WaitFor([&] { return IsMapped(owner_); }, 3s));
  EXPECT_TRUE(WaitFor([&] { return ShownFrame() == seen[1]; }, 3s)) << "switched while minimised";

  XDo({"key", "F10"});
  ASSERT_TRUE(WaitFor([&] { return !IsMapped(owner_); }, 3s));
  forward_ctrl_tab();
  XDo({"key", "F10"});
  ASSERT_TRUE(WaitFor([&] { return IsMapped(owner_); }, 3s));
  EXPECT_TRUE(WaitFor([&] { return ShownFrame() == seen[1]; }, 3s)) << "switched while hidden";
  if (HasFailure()) SaveScreenshot("window-switch-key");
}

// New keys saved in the settings dialog reach the main windows of three running copies: each
// passes the reload to its tab, and the new boss key hides all three while the old one is free.
TEST_F(GlobalKeysOnDesktop, KeysSavedInTheSettingsDialogReachThreeRunningCopies) {
  StartWithOneTab();
  for (int i = 0; i < 2; ++i) {
    NextLogin("4服-一区-copy" + std::to_string(i), "808040");
    more_mains_.push_back(StartProcess({folder_ + "ylcskelvo", "/YlcsKelvoD"}));
    ASSERT_TRUE(WaitFor([&, i] { return CountLogsWith("frame ") == 2 + i; }, 15s));
  }
  std::vector<WindowId> mains;
  ASSERT_TRUE(WaitFor([&] {
    mains.clear();
    for (WindowId id : VisibleWindows(kTitle)) {
      if (GeometryOf(id).width > 800) mains.push_back(id);
    }
    return mains.size() == 3;
  }));
  const int reloads = CountLogsWith("reload-hotkeys");

  // The settings dialog (the gallery's), F9 typed into the boss key's edit, then OK.
  FILE* out = nullptr;
  const pid_t dialog = StartProcess({folder_ + "ylcs_gallery", "settings"}, &out);
  std::string ready;
  while ((ready = ReadLine(out)).rfind("READY settings", 0) != 0 && !ready.empty()) {
  }
  int x = 0, y = 0, w = 0, h = 0;
  ASSERT_EQ(sscanf(ready.c_str(), "READY settings %d %d %d %d", &x, &y, &w, &h), 4) << ready;
  auto at = [&](double du_x, double du_y) {
    return std::vector<std::string>{std::to_string(x + static_cast<int>(du_x * w / 206)),
                                    std::to_string(y + static_cast<int>(du_y * h / 233))};
  };
  const auto edit = at(80, 55.5);
  XDo({"mousemove", edit[0], edit[1], "click", "1", "key", "F9"});
  const auto ok = at(119, 217);
  XDo({"mousemove", ok[0], ok[1], "click", "1"});
  EXPECT_EQ(ReadLine(out), "RESULT 1");
  fclose(out);
  EndsWithin(dialog, 5s);

  EXPECT_TRUE(WaitFor([&] { return CountLogsWith("reload-hotkeys") == reloads + 3; }, 5s))
      << "not every tab was told to reload its keys";
  XDo({"key", "F10"});
  for (WindowId id : mains) RoundTrip(id);
  for (WindowId id : mains) EXPECT_TRUE(IsMapped(id)) << "the old boss key still works in " << id;
  XDo({"key", "F9"});
  for (WindowId id : mains) {
    EXPECT_TRUE(WaitFor([&] { return !IsMapped(id); }, 3s)) << "the new boss key does not work in " << id;
  }
}

}  // namespace
}  // namespace ylcs
