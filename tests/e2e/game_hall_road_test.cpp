// The game list end to end, on a desktop of its own with openbox: the launcher's game hall child
// shows the stand-in service's game list inside a window of this test (standing in for the main
// window: it receives the frame's announcement and embeds the frame), and the player enters a game whose
// launcher is missing. The download is offered, agreed to with the pointer, the installer arrives, runs and
// leaves the launcher; the dialog says "下载完成" and Escape does not close it. Entering the game again then
// starts the launcher the installer left.
#include <gtest/gtest.h>

#include "platform/message_transport.h"

#include <gtk/gtkx.h>

#include <filesystem>
#include <memory>
#include <string>

#include "desktop_driver.h"
#include "process_driver.h"
#include "round_trip.h"
#include "rules/app/program_messages.h"
#include "stand_in_service.h"
#include "temp_home.h"

namespace ylcs {
namespace {

using namespace ylcs::testing;
namespace fs = std::filesystem;

constexpr const char* kOfferTitle = "Kelvo雷鸣游戏大厅";
constexpr int kHallWidth = 1000;
constexpr int kHallHeight = 700;

unsigned long OneVisibleWindowNamed(const std::string& name, std::chrono::milliseconds limit) {
  unsigned long found = 0;
  WaitFor(
      [&] {
        const auto ids = VisibleWindowsNamed(name);
        found = ids.size() == 1 ? ids[0] : 0;
        return found != 0;
      },
      limit);
  return found;
}

unsigned long ActiveWindow() {
  const std::string out = RunForOutput({"xdotool", "getactivewindow"});
  return out.empty() ? 0 : std::stoul(out);
}

class GameHallRoad : public ::testing::Test {
 protected:
  void SetUp() override {
    gdk_set_allowed_backends("x11");
    if (!gtk_init_check(nullptr, nullptr)) GTEST_SKIP() << "no display";
    if (std::string(YLCS_TEST_SIGNING_KEY).empty())
      GTEST_SKIP() << "the build pins no release key the tests can sign the installer with";
    ASSERT_NE(service_.port(), 0);
    g_setenv("YLCS_SERVICE_HOST", service_.host().c_str(), TRUE);
    g_setenv("YLCS_GAMEHALL_URL", service_.Url("/").c_str(), TRUE);
    tmp_ = home_.path() + "/tmp";
    fs::create_directories(tmp_);
    g_setenv("TMPDIR", tmp_.c_str(), TRUE);
    install_ = home_.path() + "/.local/share/Kelvo/ViviVador";
  }
  void TearDown() override {
    KillProcess(hall_);
    receiver_.reset();
    if (window_) gtk_widget_destroy(window_);
  }

  // The test's window stands in for the main window: a program window that embeds the frame the
  // game hall child announces, as the main window embeds it.
  void StartHall() {
    window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window_), "game hall owner");
    gtk_window_set_default_size(GTK_WINDOW(window_), kHallWidth, kHallHeight);
    gtk_window_move(GTK_WINDOW(window_), 100, 50);
    GtkWidget* socket = gtk_socket_new();
    gtk_container_add(GTK_CONTAINER(window_), socket);
    gtk_widget_show_all(window_);
    std::uint32_t frame = 0;
    receiver_ = std::make_unique<MessageReceiver>(window_, [&frame](const WindowMessage& m) {
      if (m.message == WM_GAMEFRAME_READY && m.lparam == 1) frame = m.wparam;
    });
    hall_ = StartProcess({YLCSKELVO, "/gmhall", "/" + std::to_string(receiver_->id())});
    ASSERT_TRUE(WaitFor([&] { return frame != 0; }, 30s)) << "no game list frame announced";
    gtk_socket_add_id(GTK_SOCKET(socket), frame);
    hall_frame_ = frame;
    ASSERT_TRUE(WaitFor([&] { return RequestsFor("/webgame/loaded") > 0; }, 30s))
        << "the game list never loaded";
  }

  // Enters the first game of the list as a player with the keyboard does: a click into the page
  // (on its heading, away from any link), then Tab to the first game's link and Return.
  void EnterFirstGame() {
    int x = 0, y = 0;
    gdk_window_get_origin(gtk_widget_get_window(window_), &x, &y);
    Click(x + kHallWidth / 2, y + 30);
    XDo({"key", "Tab"});
    XDo({"key", "Return"});
  }

  int RequestsFor(const std::string& path) const {
    std::istringstream lines(ReadWholeFile(home_.path() + "/requests.log"));
    int n = 0;
    for (std::string line; std::getline(lines, line);) n += line.find(path) != std::string::npos ? 1 : 0;
    return n;
  }

  TempHome home_;
  // The service signs its installers with the key the build pins.
  StandInService service_{
      {"--requests-log", home_.path() + "/requests.log", "--signing-key", YLCS_TEST_SIGNING_KEY}};
  std::string tmp_;
  std::string install_;
  std::unique_ptr<MessageReceiver> receiver_;
  pid_t hall_ = -1;
  WindowId hall_frame_ = 0;  // the game list's frame in the hall process
  GtkWidget* window_ = nullptr;
};

TEST_F(GameHallRoad, MissingLauncherIsDownloadedInstalledAndThenStarted) {
  StartHall();
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_FALSE(fs::exists(install_ + "/Fengyun.exe"));

  EnterFirstGame();
  const unsigned long offer = OneVisibleWindowNamed(kOfferTitle, 30s);
  if (offer == 0) SaveScreenshot("game-hall-no-offer");
  ASSERT_NE(offer, 0u) << "the download was not offered";
  SaveScreenshot("game-hall-offer");
  const Geometry o = GeometryOf(offer);
  EXPECT_TRUE(ClickUntilGone(offer, o.x + o.width / 2 - 30, o.y + o.height - 40));

  // The dialog fetches the game's configuration, then the installer, and starts it.
  const unsigned long dialog = OneVisibleWindowNamed("下载完成", 60s);
  if (dialog == 0) SaveScreenshot("game-hall-no-done");
  ASSERT_NE(dialog, 0u) << "the download dialog did not end with 下载完成";
  EXPECT_GE(RequestsFor("/update/ConfigFengyun.htm"), 1);
  EXPECT_GE(RequestsFor("/download/Fengyun.exe"), 1);
  EXPECT_TRUE(WaitFor([&] { return fs::exists(install_ + "/Fengyun.exe"); }, 30s))
      << "the installer left no launcher";
  // The installer went with the folder made for it.
  EXPECT_TRUE(WaitFor([&] { return fs::is_empty(tmp_); }, 30s)) << "the installer or its folder stayed";
  SaveScreenshot("game-hall-download-done");

  // Escape, pressed while the dialog is the active window, leaves it open.
  const Geometry d = GeometryOf(dialog);
  if (ActiveWindow() != dialog) Click(d.x + d.width / 2, d.y + 10);  // its caption
  ASSERT_TRUE(WaitFor([&] { return ActiveWindow() == dialog; }, 10s)) << "the dialog is not active";
  XDo({"key", "Escape"});
  // The hall process takes the key before a request that comes after it, from within the
  // dialog's own loop.
  RoundTrip(hall_frame_);
  EXPECT_TRUE(IsMapped(dialog)) << "Escape closed the download dialog";
  EXPECT_EQ(VisibleWindowsNamed("下载完成").size(), 1u);

  // OK ends it; the game list goes on, and entering the game now starts the launcher.
  XDo({"key", "Return"});
  EXPECT_TRUE(WaitFor([&] { return !IsMapped(dialog) || GeometryOf(dialog).width == 0; }, 10s));
  EnterFirstGame();
  EXPECT_TRUE(WaitFor([&] { return fs::exists(install_ + "/Fengyun.starts"); }, 30s))
      << "the launcher was not started";
  EXPECT_TRUE(VisibleWindowsNamed(kOfferTitle).empty())
      << "the download was offered for an installed launcher";
}

}  // namespace
}  // namespace ylcs
