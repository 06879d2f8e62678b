// The favourites dialog on a desktop with a window manager, driven as a player drives it: keys
// into the name field, clicks on its buttons, the frame's close box.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// The dialog's headers before the driver's X11 ones, whose macros clash with their names.
#include "program/extras/fav_dlg.h"
// (keep)
#include "desktop_driver.h"
#include "program/ui/toolkit.h"
#include "rules/extras/favorites.h"
#include "temp_home.h"

namespace ylcs {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string kTitle = "云岭传说 - S3服";
const std::string kAddress = "http://g.kelvo.test/s3/game.htm?sid=3&user=alice&" + std::string(1200, 'p');

enum class Action { Enter, EmptyThenEnter, TypeThenEnter, Escape, ClickSave, ClickCancel, CloseBox };

struct Case {
  const char* what;
  Action action;
  const char* typed;  // for TypeThenEnter
  const char* file;   // the favourite written, nullptr: none
};

class FavDlgTest : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    int argc = 0;
    char** argv = nullptr;
    InitToolkit(&argc, &argv);
    if (!HasToolkit()) GTEST_SKIP() << "no display";
  }

  // Runs the dialog; once it is shown and active, the action is played on it.
  int Run(CFavDlg& dialog, Action action, const std::string& typed) {
    bool started = false;
    const auto play = [&] {
      const unsigned long xid = dialog.GetSafeXid();
      const testing::Geometry g = testing::GeometryOf(xid);
      auto centre_of = [&](int id) {
        for (const ControlTemplate& c : FavDlgTemplate().controls) {
          if (c.id != id) continue;
          const Rect r = dialog.MapDialogRect(c.x, c.y, c.cx, c.cy);
          return std::vector<std::string>{"mousemove", std::to_string(g.x + (r.left + r.right) / 2),
                                          std::to_string(g.y + (r.top + r.bottom) / 2), "click", "1"};
        }
        return std::vector<std::string>{};
      };
      std::vector<std::string> args;
      switch (action) {
        case Action::Enter: args = {"key", "Return"}; break;
        case Action::EmptyThenEnter: args = {"key", "ctrl+a", "BackSpace", "key", "Return"}; break;
        case Action::TypeThenEnter: break;
        case Action::Escape: args = {"key", "Escape"}; break;
        case Action::ClickSave: args = centre_of(IDOK); break;
        case Action::ClickCancel: args = centre_of(IDCANCEL); break;
        case Action::CloseBox: break;
      }
      std::vector<std::string> command = {"xdotool"};
      if (action == Action::TypeThenEnter) {
        // "type" takes every argument after it as text: three runs.
        command = {"sh", "-c", "xdotool key ctrl+a && xdotool type \"$0\" && xdotool key Return", typed};
      } else if (action == Action::CloseBox) {
        // The close box of the frame the window manager draws: its close request.
        command = {"wmctrl", "-i", "-c", std::to_string(xid)};
      } else {
        command.insert(command.end(), args.begin(), args.end());
      }
      std::vector<char*> argv;
      for (auto& a : command) argv.push_back(a.data());
      argv.push_back(nullptr);
      g_spawn_async(nullptr, argv.data(), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, nullptr, nullptr);
    };
    struct Watch {
      CFavDlg* dialog;
      bool* started;
      std::function<void()> play;
      std::chrono::steady_clock::time_point deadline;
      bool repeat;
      int ticks = 0;
    } watch{&dialog, &started, play, std::chrono::steady_clock::now() + 60s,
            action == Action::ClickSave || action == Action::ClickCancel};
    const guint source = g_timeout_add(
        100,
        +[](gpointer data) -> gboolean {
          auto* w = static_cast<Watch*>(data);
          if (std::chrono::steady_clock::now() > w->deadline) {
            w->dialog->EndDialog(-5);
            return G_SOURCE_REMOVE;
          }
          GtkWindow* window = w->dialog->gtk_window();
          // A click is played again now and then: a window just shown may not take it yet.
          if (window && gtk_window_is_active(window) &&
              (!*w->started || (w->repeat && ++w->ticks % 20 == 0))) {
            *w->started = true;
            w->play();
          }
          return G_SOURCE_CONTINUE;
        },
        &watch);
    const int result = dialog.DoModal();
    g_source_remove(source);
    return result;
  }

  testing::TempHome home_;
};

TEST_P(FavDlgTest, WritesTheFavouriteOnlyOnSave) {
  const Case& c = GetParam();
  const std::string favorites = home_.path() + "/Favorites";
  CFavDlg dialog(kTitle, kAddress);
  const int result = Run(dialog, c.action, c.typed ? c.typed : "");
  ASSERT_NE(result, -5) << "the dialog did not end";

  std::vector<std::string> written;
  if (fs::exists(favorites)) {
    for (const auto& e : fs::directory_iterator(favorites)) written.push_back(e.path().filename().string());
  }
  if (!c.file) {
    EXPECT_TRUE(written.empty()) << written.front();
    // A refused name still closes the dialog as "收藏" does.
    EXPECT_EQ(result, c.action == Action::TypeThenEnter ? IDOK : IDCANCEL);
    // Nothing beside the folder either.
    EXPECT_FALSE(fs::exists(home_.path() + "/x.url"));
    return;
  }
  EXPECT_EQ(result, IDOK);
  ASSERT_EQ(written, std::vector<std::string>{c.file});
  EXPECT_EQ(testing::ReadWholeFile(favorites + "/" + c.file), FavoriteFileText(kAddress));
}

INSTANTIATE_TEST_SUITE_P(
    Actions, FavDlgTest,
    ::testing::Values(Case{"enter_keeps_the_title", Action::Enter, nullptr, "云岭传说 - S3服.url"},
                      Case{"click_save", Action::ClickSave, nullptr, "云岭传说 - S3服.url"},
                      Case{"empty_name", Action::EmptyThenEnter, nullptr, ".url"},
                      Case{"typed_name", Action::TypeThenEnter, "s3 alice", "s3 alice.url"},
                      Case{"name_leaving_the_folder", Action::TypeThenEnter, "../x", nullptr},
                      Case{"escape", Action::Escape, nullptr, nullptr},
                      Case{"click_cancel", Action::ClickCancel, nullptr, nullptr},
                      Case{"close_box", Action::CloseBox, nullptr, nullptr}),
    [](const ::testing::TestParamInfo<Case>& param) { return std::string(param.param.what); });

TEST_F(FavDlgTest, SaveOverwritesAFavouriteOfTheSameName) {
  const std::string file = home_.path() + "/Favorites/云岭传说 - S3服.url";
  fs::create_directories(home_.path() + "/Favorites");
  testing::WriteWholeFile(file, std::string(5000, 'o'));
  CFavDlg dialog(kTitle, "http://g.kelvo.test/short");
  ASSERT_EQ(Run(dialog, Action::Enter, ""), IDOK);
  EXPECT_EQ(testing::ReadWholeFile(file), FavoriteFileText("http://g.kelvo.test/short"));
}

}  // namespace
}  // namespace ylcs
