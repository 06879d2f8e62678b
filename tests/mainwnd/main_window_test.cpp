// The main window with stand-in login children, under a display, driven like a player would.
#include "main_window_session.h"

#include <gtk/gtkx.h>

#include <functional>

namespace ylcs {
namespace {

using MainWindow = MainWindowSession;

TEST_F(MainWindow, TabsFromFirstFrameToLastClose) {
  Hold(true);
  NextLogin("3服-一区-alice", "c04040");
  StartMainWindow();
  // Out of sight while the first login is open.
  Geometry g = GeometryOf(owner_);
  EXPECT_EQ(g.width, 1);
  EXPECT_EQ(g.height, 1);
  Hold(false);
  ASSERT_TRUE(WaitFor([&] { return CountLogsWith("frame ") == 1; }));
  // The first frame maximises the window over the work area (the whole screen here).
  GdkRectangle area{};
  gdk_monitor_get_workarea(gdk_display_get_primary_monitor(gdk_display_get_default()), &area);
  WaitFor([&] {
    g = GeometryOf(owner_);
    return g.width == area.width && g.height == area.height;
  });
  EXPECT_EQ(g.width, area.width);
  EXPECT_EQ(g.height, area.height);
  EXPECT_TRUE(WaitFor([&] { return FramePixel() == Rgb8{0xc0, 0x40, 0x40}; })) << FramePixel();

  AddTab("3服-一区-bob", "40c040");
  EXPECT_TRUE(WaitFor([&] { return FramePixel() == Rgb8{0x40, 0xc0, 0x40}; })) << FramePixel();
  // The same account on the same server again is refused; no tab is added.
  NextLogin("3服-一区-alice", "000000");
  ASSERT_TRUE(PostWindowMessage(owner_, WM_ADD_ACCOUNT, 1, 0));
  ASSERT_TRUE(WaitFor([&] { return CountLogsWith("caption refused") == 1; }));
  AddTab("4服-二区-carol", "4040c0");

  // Three tabs at their places: the current one (the last) in its own look, the others normal.
  XDo({"mousemove", std::to_string(g.x + g.width / 2), std::to_string(g.y + 300)});
  for (int i = 0; i < 3; ++i) {
    const auto [x, y] = TabPoint(i, 8, 20);
    // Awaited: a slow build paints the strip a moment after the pointer moved away.
    const Rgb8 look = SkinPixel(140, (i == 2 ? 2 : 0) * kTabWidth + 8, 17);
    EXPECT_TRUE(WaitFor([&] { return ScreenPixel(x, y) == look; }, 5s))
        << "tab " << i << ": " << ScreenPixel(x, y);
  }
  const auto [after_x, after_y] = TabPoint(3, 8, 20);
  EXPECT_NE(ScreenPixel(after_x, after_y), SkinPixel(140, 8, 17));

  // Clicking a tab shows its frame.
  Click(TabPoint(0).first, TabPoint(0).second);
  EXPECT_TRUE(WaitFor([&] { return FramePixel() == Rgb8{0xc0, 0x40, 0x40}; }));
  Click(TabPoint(2).first, TabPoint(2).second);
  EXPECT_TRUE(WaitFor([&] { return FramePixel() == Rgb8{0x40, 0x40, 0xc0}; }));

  // A fourth tab is refused with the limit message.
  const int children = static_cast<int>(Logs().size());
  const int started = LoginChildren();
  ASSERT_TRUE(PostWindowMessage(owner_, WM_ADD_ACCOUNT, 1, 0));
  ASSERT_NE(MessageBox(), 0u);
  AnswerSingle();
  RoundTrip();
  EXPECT_EQ(LoginChildren(), started);
  EXPECT_EQ(static_cast<int>(Logs().size()), children);

  // The close box of tab 1 asks about its account; Yes closes it and its child.
  const pid_t bob = ChildWith("caption accepted 3服-一区-bob");
  XDo({"mousemove", std::to_string(TabPoint(1, 176 + 6, 8).first),
       std::to_string(TabPoint(1, 176 + 6, 8).second)});
  Click(TabPoint(1, 176 + 6, 8).first, TabPoint(1, 176 + 6, 8).second);
  Answer(true);
  EXPECT_TRUE(WaitFor([&] { return Logs()[bob].find("closed") != std::string::npos; }));

  // A middle click asks too; No keeps the tab, Yes closes it.
  const pid_t carol = ChildWith("caption accepted 4服-二区-carol");
  Click(TabPoint(1).first, TabPoint(1).second, 2);
  Answer(false);
  RoundTrip();
  // Still in its tab: a closed tab gives its frame back to the desktop at once.
  EXPECT_TRUE(IsEmbedded(FrameOf(carol)));
  EXPECT_EQ(Logs()[carol].find("closed"), std::string::npos);
  Click(TabPoint(1).first, TabPoint(1).second, 2);
  Answer(true);
  EXPECT_TRUE(WaitFor([&] { return Logs()[carol].find("closed") != std::string::npos; }));

  // The last tab asks about the whole window; Yes ends everything.
  Click(TabPoint(0).first, TabPoint(0).second, 2);
  Answer(true);
  EXPECT_TRUE(MainEnded(5s));
  EXPECT_TRUE(AllChildrenGone());
}

TEST_F(MainWindow, ClosingTheWindowWithYesClosesEveryTab) {
  NextLogin("5服-一区-hal", "204060");
  StartMainWindow();
  ASSERT_TRUE(WaitFor([&] { return CountLogsWith("frame ") == 1; }));
  AddTab("5服-一区-ivy", "604020");
  // The close button's request: the whole-window question, and Yes.
  ASSERT_TRUE(PostWindowMessage(owner_, WM_SYSCOMMAND, SC_CLOSE, 0));
  Answer(true);
  EXPECT_TRUE(MainEnded(5s));
  EXPECT_EQ(CountLogsWith("closed"), 2);
  EXPECT_TRUE(AllChildrenGone());
}

TEST_F(MainWindow, ClosingWhileTheFirstLoginIsOpenEndsItWithoutAQuestion) {
  Hold(true);
  StartMainWindow();
  ASSERT_TRUE(PostWindowMessage(owner_, WM_SYSCOMMAND, SC_CLOSE, 0));
  EXPECT_TRUE(MainEnded(5s));
  EXPECT_TRUE(AllChildrenGone());
  Hold(false);
}

TEST_F(MainWindow, ADeadChildLeavesATabThatCanStillBeClosed) {
  NextLogin("1服-一区-dave", "808000");
  StartMainWindow();
  ASSERT_TRUE(WaitFor([&] { return CountLogsWith("frame ") == 1; }));
  AddTab("1服-一区-erin", "008080");
  const pid_t erin = ChildWith("caption accepted 1服-一区-erin");
  const WindowId erin_frame = FrameOf(erin);
  kill(erin, SIGKILL);
  // The X server takes the dead child's windows away; its tab stays.
  ASSERT_TRUE(WaitFor([&] { return !IsWindow(erin_frame); }));
  Click(TabPoint(1).first, TabPoint(1).second, 2);
  Answer(true);
  // Back to one tab: closing it asks about the window.
  Click(TabPoint(0).first, TabPoint(0).second, 2);
  Answer(true);
  EXPECT_TRUE(MainEnded(5s));
  EXPECT_TRUE(AllChildrenGone());
}

// The tab under the pointer shows the hover look (unless it is the current tab) and its close
// box; both go as soon as the pointer leaves the strip, also when it goes straight down into the
// game (a window of another process inside the main window).
TEST_F(MainWindow, HoverLookAndCloseBoxFollowThePointerAndGoWhenItLeavesIntoTheGame) {
  NextLogin("7服-一区-ann", "c04040");
  StartMainWindow();
  ASSERT_TRUE(WaitFor([&] { return CountLogsWith("frame ") == 1; }));
  AddTab("7服-一区-ben", "40c040");  // tab 1 is the current one
  ASSERT_TRUE(WaitFor([&] { return FramePixel() == Rgb8{0x40, 0xc0, 0x40}; }));
  const Geometry g = GeometryOf(owner_);
  const std::pair<int, int> game{g.x + g.width / 2, g.y + g.height / 2};

  enum Look { Normal = 0, Hover = 1, Current = 2 };
  // A pixel of tab i's background, and one of its close box (-1: no box drawn there).
  auto tab_shows = [&](int i, Look look) {
    const auto [x, y] = TabPoint(i, 8, 20);
    return ScreenPixel(x, y) == SkinPixel(140, look * kTabWidth + 8, 17);
  };
  auto box_shows = [&](int i, Look tab_look, int box_state) {
    const auto [x, y] = TabPoint(i, 176 + 2, 3 + 6);
    const Rgb8 want = box_state < 0 ? SkinPixel(140, tab_look * kTabWidth + 176 + 2, 6)
                                    : SkinPixel(141, box_state * kTabCloseBoxSize + 2, 6);
    return ScreenPixel(x, y) == want;
  };
  auto move = [&](std::pair<int, int> to) {
    XDo({"mousemove", std::to_string(to.first), std::to_string(to.second)});
  };

  const struct {
    const char* where;
    std::pair<int, int> pointer;
    Look tab0, tab1;
    int box0, box1;  // close-box state drawn, -1 none
  } steps[] = {
      {"on tab 0", TabPoint(0, 80, 14), Hover, Current, 0, -1},
      {"into the game from tab 0", game, Normal, Current, -1, -1},
      {"back from the game onto tab 0", TabPoint(0, 60, 12), Hover, Current, 0, -1},
      {"into the game again", game, Normal, Current, -1, -1},
      {"on the current tab", TabPoint(1, 80, 14), Normal, Current, -1, 0},
      {"on tab 0's close box", TabPoint(0, 176 + 8, 3 + 10), Hover, Current, 1, -1},
      {"into the game from the close box", game, Normal, Current, -1, -1},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.where);
    move(step.pointer);
    EXPECT_TRUE(WaitFor([&] { return tab_shows(0, step.tab0) && tab_shows(1, step.tab1); }, 3s))
        << ScreenPixel(TabPoint(0, 8, 20).first, TabPoint(0, 8, 20).second) << " "
        << ScreenPixel(TabPoint(1, 8, 20).first, TabPoint(1, 8, 20).second);
    EXPECT_TRUE(
        WaitFor([&] { return box_shows(0, step.tab0, step.box0) && box_shows(1, step.tab1, step.box1); }, 3s))
        << ScreenPixel(TabPoint(0, 178, 9).first, TabPoint(0, 178, 9).second) << " "
        << ScreenPixel(TabPoint(1, 178, 9).first, TabPoint(1, 178, 9).second);
  }
}

// Behind every tab lies the window's own background: a tab whose child died and a tab whose page
// has not drawn yet show it, never a picture of the tab shown before.
TEST_F(MainWindow, TabsWithoutAPictureShowTheWindowBackground) {
  const Rgb8 background = SkinPixel(134, 15, 40);
  NextLogin("6服-一区-kim", "c04040");
  StartMainWindow();
  ASSERT_TRUE(WaitFor([&] { return CountLogsWith("frame ") == 1; }));
  ASSERT_TRUE(WaitFor([&] { return FramePixel() == Rgb8{0xc0, 0x40, 0x40}; }));
  AddTab("6服-一区-lee", "none");
  EXPECT_TRUE(WaitFor([&] { return FramePixel() == background; }, 3s)) << FramePixel();

  AddTab("6服-一区-max", "40c040");
  ASSERT_TRUE(WaitFor([&] { return FramePixel() == Rgb8{0x40, 0xc0, 0x40}; }));
  kill(ChildWith("caption accepted 6服-一区-max"), SIGKILL);
  EXPECT_TRUE(WaitFor([&] { return FramePixel() == background; }, 3s)) << FramePixel();
  // Shown again after another tab, the dead tab still shows the background.
  Click(TabPoint(0).first, TabPoint(0).second);
  ASSERT_TRUE(WaitFor([&] { return FramePixel() == Rgb8{0xc0, 0x40, 0x40}; }));
  Click(TabPoint(2).first, TabPoint(2).second);
  EXPECT_TRUE(WaitFor([&] { return FramePixel() == background; }, 3s)) << FramePixel();
}

// Posts what a frame's announcement looks like, with every item the sender's own word: the
// frame's window and the pid it claims to be.
void PostForgedAnnouncement(WindowId main_window, WindowId frame, pid_t claimed) {
  Display* x = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = main_window;
  event.xclient.message_type = XInternAtom(x, "_YLCS_MESSAGE", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = WM_GAMEFRAME_READY;
  event.xclient.data.l[1] = static_cast<long>(frame);
  event.xclient.data.l[3] = claimed;
  XSendEvent(x, main_window, False, NoEventMask, &event);
  XSync(x, False);
}

// A frame is adopted only from a login of the program: the X server must name the window's
// client as the announcing process, and that process must run the program the logins run. The
// window's mark and the pid in the message are written by the sender and prove nothing.
TEST_F(MainWindow, AFrameIsAdoptedOnlyFromALoginOfTheProgram) {
  Hold(true);
  NextLogin("7服-一区-alice", "c04040");
  StartMainWindow();
  // The first login waits: a process of the program whose pid a forger may claim.
  ASSERT_TRUE(WaitFor([&] { return !Logs().empty(); }));
  const pid_t waiting_login = Logs().begin()->first;

  Display* x = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
  const Window unmarked = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 50, 50, 0, 0, 0);
  // This test's own window, marked as the waiting login's.
  const Window marked_as_login = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 50, 50, 0, 0, 0);
  const unsigned long claimed = static_cast<unsigned long>(waiting_login);
  XChangeProperty(x, marked_as_login, XInternAtom(x, "_YLCS_RECEIVER", False), XA_CARDINAL, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(&claimed), 1);
  XSync(x, False);
  // A client of another program with a receiver of its own, announcing its own window.
  GtkWidget* plug = gtk_plug_new(0);
  const MessageReceiver foreign(plug, [](const WindowMessage&) {});

  const struct {
    const char* what;
    WindowId window;
    std::function<void()> announce;
  } forgeries[] = {
      {"a window without a mark", static_cast<WindowId>(unmarked),
       [&] {
         ASSERT_TRUE(PostWindowMessage(owner_, WM_GAMEFRAME_READY, static_cast<WindowId>(unmarked), 0));
       }},
      {"a foreign client's window with a receiver of its own", foreign.id(),
       [&] { ASSERT_TRUE(PostWindowMessage(owner_, WM_GAMEFRAME_READY, foreign.id(), 0)); }},
      {"a foreign window marked and announced as the waiting login's", static_cast<WindowId>(marked_as_login),
       [&] { PostForgedAnnouncement(owner_, static_cast<WindowId>(marked_as_login), waiting_login); }},
  };
  for (const auto& f : forgeries) {
    SCOPED_TRACE(f.what);
    f.announce();
    RoundTrip();
    // An adopted window is reparented into a socket at once; the first one would also maximise
    // the window that waits out of sight at one pixel.
    EXPECT_FALSE(IsEmbedded(f.window));
    EXPECT_EQ(GeometryOf(owner_).width, 1);
  }
  // The login itself still brings its frame.
  Hold(false);
  EXPECT_TRUE(WaitFor([&] { return GeometryOf(owner_).width > 1; }, 5s));
  EXPECT_EQ(CountLogsWith("frame "), 1);

  XDestroyWindow(x, unmarked);
  XDestroyWindow(x, marked_as_login);
  gtk_widget_destroy(plug);
}

}  // namespace
}  // namespace ylcs
