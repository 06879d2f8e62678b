// The cache cleanup in a web view of the test process: after a login on the stand-in portal,
// which sets a cookie, the cleanup removes the cache folder and keeps the cookie, so the portal
// still knows the player.

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <filesystem>

#include "platform/web_view.h"
#include "program/game/cache_cleanup.h"
#include "stand_in_service.h"
#include "temp_home.h"
#include "web_driver.h"

namespace ylcs {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

TEST(CacheCleanupInBrowser, RemovesTheCacheAndKeepsThePortalCookie) {
  testing::TempHome home;
  testing::StandInService service;
  ASSERT_NE(service.port(), 0);
  bool loaded = false;
  WebViewCallbacks callbacks;
  callbacks.on_load_finished = [&loaded](const std::string&) { loaded = true; };
  WebView view(WebViewOptions{}, callbacks);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_container_add(GTK_CONTAINER(window), view.widget());
  gtk_widget_show_all(window);

  view.Load(service.Url("/client_login.html"));
  ASSERT_TRUE(testing::WaitFor([&] { return loaded; }, 30s));
  testing::EvaluateScript(view.view(),
                          "document.getElementById('account').value='alice';"
                          "document.getElementById('password').value='secret';"
                          "document.getElementById('login').click(); 'done'");
  ASSERT_NE(testing::EvaluateScript(view.view(), "document.cookie").find("ylcs_account=alice"),
            std::string::npos);

  // Whatever the engine has cached by now, and a file as a page would have left it.
  const std::string cache = WebView::CacheFolder();
  fs::create_directories(cache + "/WebKitCache/Version 16/Records");
  testing::WriteWholeFile(cache + "/WebKitCache/Version 16/Records/page", "cached");
  testing::WriteWholeFile(cache + "/leftover", "cached");

  std::optional<bool> result;
  ClearBrowserData([&result](bool cleared) { result = cleared; });
  ASSERT_TRUE(testing::WaitFor([&] { return result.has_value(); }, 30s));
  EXPECT_TRUE(*result);
  EXPECT_FALSE(fs::exists(cache + "/leftover"));
  EXPECT_FALSE(fs::exists(cache + "/WebKitCache/Version 16/Records/page"));

  // The portal, opened again, still knows the player.
  loaded = false;
  view.Load(service.Url("/client_login.html"));
  ASSERT_TRUE(testing::WaitFor([&] { return loaded; }, 30s));
  EXPECT_NE(testing::EvaluateScript(view.view(), "document.cookie").find("ylcs_account=alice"),
            std::string::npos);
  EXPECT_TRUE(fs::exists(WebView::DataFolder()));

  gtk_widget_destroy(window);
}

}  // namespace
}  // namespace ylcs

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  gtk_init(&argc, &argv);
  return RUN_ALL_TESTS();
}
