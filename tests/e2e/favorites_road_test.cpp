// Ctrl+D in a real game tab, end to end: the launcher logs in against the stand-in service on the
// suite's display, the player presses Ctrl+D in the game page and clicks "收藏" in the dialog that
// opens. (Without a window manager a click moves no keyboard focus, so the test gives the focus
// where the player clicked, as the login road does.)
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "desktop_driver.h"
#include "ping_round_trip.h"
#include "process_driver.h"
#include "road_driver.h"
#include "road_test.h"
#include "stand_in_service.h"
#include "temp_home.h"

namespace ylcs {
namespace {

using namespace ylcs::testing;
namespace fs = std::filesystem;

constexpr const char* kFavoritesTitle = "添加收藏";
// The dialog's size and its "收藏" button in dialog units (x, y, width, height).
constexpr double kDialogUnitsWide = 316, kDialogUnitsHigh = 97;
constexpr double kSaveX = 196, kSaveY = 72, kSaveWidth = 50, kSaveHeight = 14;

class FavoritesRoad : public RoadTest {
 protected:
  // Starts the launcher and logs the account in; the login form stands at fixed places.
  void StartWithGameOf(const std::string& account) {
    main_ = StartProcess({YLCSKELVO, "/YlcsKelvoD"});
    const unsigned long page = FindLoginPage(30s);
    ASSERT_NE(page, 0u) << "no login page";
    TypeLogin(page, account);
    main_window_ = FindMainWindow(30s);
    ASSERT_NE(main_window_, 0u) << "no main window after the login";
    ASSERT_TRUE(WaitFor([&] { return GamePageRequests(account) > 0; }, 30s)) << account << "'s game";
    ASSERT_TRUE(WaitFor([&] { return GamePageListens(RequestsLog(), account); }, 30s))
        << account << "'s page";
  }

  int GamePageRequests(const std::string& account) const {
    return static_cast<int>(GamePages(account).size());
  }

  // The targets of the game page requests of the account as the service logged them.
  std::vector<std::string> GamePages(const std::string& account) const {
    std::istringstream lines(ReadWholeFile(RequestsLog()));
    const std::string key = "\"target\":\"";
    std::vector<std::string> targets;
    for (std::string line; std::getline(lines, line);) {
      const std::size_t at = line.find(key);
      if (at == std::string::npos) continue;
      const std::size_t from = at + key.size();
      const std::string target = line.substr(from, line.find('"', from) - from);
      if (target.rfind("/game/play.html?", 0) == 0 &&
          target.find("account=" + account) != std::string::npos) {
        targets.push_back(target);
      }
    }
    return targets;
  }
};

TEST_F(FavoritesRoad, CtrlDInAGameTabSavesThePageUnderItsTitle) {
  StartWithGameOf("alice");
  ASSERT_FALSE(HasFatalFailure());
  // The game page names the server the login chose in its title.
  const std::string target = GamePages("alice").front();
  const std::size_t server_at = target.find("server=") + 7;
  const std::string server = target.substr(server_at, target.find('&', server_at) - server_at);
  const std::string page_title = "云岭传说 - " + server + "服 alice";
  const std::string address = service_.Url(target);

  // Into the game, then Ctrl+D.
  const Geometry m = GeometryOf(main_window_);
  Click(m.x + m.width / 2, m.y + m.height / 2);
  XDo({"windowfocus", "--sync", std::to_string(main_window_)});
  XDo({"key", "ctrl+d"});
  unsigned long dialog = 0;
  const bool opened = WaitFor(
      [&] {
        const auto ids = VisibleWindowsNamed(kFavoritesTitle);
        dialog = ids.size() == 1 ? ids[0] : 0;
        return dialog != 0;
      },
      20s);
  if (!opened) SaveScreenshot("favorites-road-no-dialog");
  ASSERT_TRUE(opened) << "Ctrl+D opened no 添加收藏";
  EXPECT_TRUE(PingRoundTrip(dialog)) << "the dialog does not answer";
  SaveScreenshot("favorites-road-dialog");

  // "收藏" with the name the dialog offers: the page's title.
  const Geometry d = GeometryOf(dialog);
  const int save_x = d.x + static_cast<int>(d.width * (kSaveX + kSaveWidth / 2) / kDialogUnitsWide);
  const int save_y = d.y + static_cast<int>(d.height * (kSaveY + kSaveHeight / 2) / kDialogUnitsHigh);
  EXPECT_TRUE(ClickUntilGone(dialog, save_x, save_y));

  const fs::path favorites = home_.path() + "/Favorites";
  const std::string file = (favorites / (page_title + ".url")).string();
  ASSERT_TRUE(WaitFor([&] { return fs::exists(file); }, 10s)) << "no " << file;
  EXPECT_EQ(ReadWholeFile(file),
            "[DEFAULT]\r\nBASEURL=" + address +
                "\r\n[{000214A0-0000-0000-C000-000000000046}]\r\n=19,2\r\n[InternetShortcut]\r\nURL=" +
                address + "\r\nIDList=\r\n");
  int files = 0;
  for (const auto& entry : fs::directory_iterator(favorites)) files += entry.is_regular_file();
  EXPECT_EQ(files, 1);
}

}  // namespace
}  // namespace ylcs
