#include <gtest/gtest.h>

#include "platform/web_view.h"

#include "loopback.h"
#include "raw_http_server.h"
#include "web_driver.h"

#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace ylcs {
namespace {

using namespace ylcs::testing;

// The test pages on loopback, as the portal serves its pages: 127.0.0.1 is a portal domain.
class TestPages {
 public:
  std::string Url(const std::string& name) const { return server_.Url("/" + name); }

 private:
  static void Answer(int fd, const std::string& request) {
    const std::size_t start = request.find(' ') + 1;
    const std::string name = request.substr(start, request.find(' ', start) - start);
    gchar* contents = nullptr;
    gsize length = 0;
    const std::string path = std::string(TEST_PAGES) + name;
    if (name.find("..") != std::string::npos ||
        !g_file_get_contents(path.c_str(), &contents, &length, nullptr)) {
      SendAll(fd, HttpAnswerWithLength(404, ""));
      return;
    }
    const std::string type =
        g_str_has_suffix(name.c_str(), ".svg") ? "image/svg+xml" : "text/html; charset=utf-8";
    SendAll(fd, HttpAnswer("HTTP/1.1 200 OK",
                           "Content-Type: " + type + "\r\nContent-Length: " + std::to_string(length) +
                               "\r\nConnection: close\r\n",
                           std::string(contents, length)));
    g_free(contents);
  }
  RawHttpServer server_{&TestPages::Answer};
};

class WebViewHost : public ::testing::Test {
 protected:
  void SetUp() override {
    gdk_set_allowed_backends("x11");
    if (!gtk_init_check(nullptr, nullptr)) GTEST_SKIP() << "no display";
    home_ = g_dir_make_tmp("ylcs-web-XXXXXX", nullptr);
    g_setenv("XDG_DATA_HOME", home_, TRUE);
    g_setenv("XDG_CACHE_HOME", home_, TRUE);

    WebViewCallbacks callbacks;
    callbacks.navigation_rule = [this](const std::string& url, bool from_portal) {
      seen_.push_back(url);
      from_portal_.push_back(from_portal);
      return HostNavigationRule(url);
    };
    callbacks.on_drag = [this](double x, double y) { drags_.push_back({x, y}); };
    callbacks.on_load_finished = [this](const std::string&) { loaded_ = true; };
    view_ = std::make_unique<WebView>(
        WebViewOptions{.picture_buttons = true, .window_drag = true, .no_context_menu = true},
        std::move(callbacks));
    window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_decorated(GTK_WINDOW(window_), FALSE);
    gtk_window_move(GTK_WINDOW(window_), 0, 0);
    gtk_window_set_default_size(GTK_WINDOW(window_), 640, 400);
    gtk_container_add(GTK_CONTAINER(window_), view_->widget());
    gtk_widget_show_all(window_);
    view_->Load(pages_.Url("host.html"));
    ASSERT_TRUE(WaitFor([&] { return loaded_; }));
    PageRoundTrip(view_->view());
    seen_.clear();
    from_portal_.clear();
  }
  void TearDown() override {
    if (window_) gtk_widget_destroy(window_);
    view_.reset();
    if (home_) {
      const std::string command = std::string("rm -rf '") + home_ + "'";
      if (system(command.c_str()) != 0) ADD_FAILURE();
      g_free(home_);
    }
  }

  // Screen position of the centre of an element, or of an offset inside it.
  std::pair<int, int> Point(const char* id, double dx = -1, double dy = -1) {
    const std::vector<double> box = ElementBox(view_->view(), id);
    int ox = 0, oy = 0;
    gdk_window_get_origin(gtk_widget_get_window(view_->widget()), &ox, &oy);
    return {ox + static_cast<int>(box[0] + (dx < 0 ? box[2] / 2 : dx)),
            oy + static_cast<int>(box[1] + (dy < 0 ? box[3] / 2 : dy))};
  }

  std::string Eval(const std::string& script) { return EvaluateScript(view_->view(), script); }

  void ClickAt(std::pair<int, int> p, const char* button = "1") {
    XDo({"mousemove", std::to_string(p.first), std::to_string(p.second), "click", button});
  }

  TestPages pages_;
  gchar* home_ = nullptr;
  GtkWidget* window_ = nullptr;
  std::unique_ptr<WebView> view_;
  bool loaded_ = false;
  std::vector<std::string> seen_;
  std::vector<bool> from_portal_;  // of each navigation seen
  std::vector<std::pair<double, double>> drags_;
};

TEST_F(WebViewHost, AppLinksAndFormsReachTheRuleAsTheyStandInThePage) {
  ClickAt(Point("load"));
  ASSERT_TRUE(WaitFor([&] { return !seen_.empty(); }));
  EXPECT_EQ(seen_.back(), "app://loadgame|S3服-《云岭传说》一区-alice|g.html");
  ClickAt(Point("exit"));
  ASSERT_TRUE(WaitFor([&] { return seen_.size() >= 2; }));
  EXPECT_EQ(seen_.back(), "app:--exitgame");
  ClickAt(Point("send"));
  ASSERT_TRUE(WaitFor([&] { return seen_.size() >= 3; }));
  EXPECT_EQ(seen_.back(), "app://minimize");
  // A script navigation to a valid app: URL goes through the same rule, and is cancelled.
  Eval("location.href = 'app:--loadgame|a|b'; 1");
  ASSERT_TRUE(WaitFor([&] { return seen_.size() >= 4; }));
  EXPECT_EQ(seen_.back(), "app:--loadgame|a|b");
  PageRoundTrip(view_->view());
  EXPECT_NE(view_->uri().find("host.html"), std::string::npos);
  // All of them came from the portal's own page.
  EXPECT_EQ(from_portal_, std::vector<bool>(seen_.size(), true));
}

TEST_F(WebViewHost, ScriptFormsOfCommandsReachTheRuleAsTheyStandInThePage) {
  const struct {
    const char* script;
    const char* command;  // what reaches the rule; "" for nothing
  } cases[] = {
      {"String(window.open('app://loadgame|S1服-a-b|g.html'))", "app://loadgame|S1服-a-b|g.html"},
      {"document.getElementById('form').submit(); 1", "app://minimize"},
      {"document.getElementById('form').requestSubmit(); 1", "app://minimize"},
      {"document.getElementById('exit-button').click(); 1", "app:--exitgame|x|y"},
      {"document.getElementById('area').click(); 1", "app://entergame|sg|x"},
      // The page's own check cancels the submission: no command.
      {"document.getElementById('checked').requestSubmit(); 1", ""},
      // The engine parses an address given to location before anyone sees it, and refuses this one.
      {"try { location.href = 'app://loadgame|a|b'; } catch (e) {} 1", ""},
  };
  for (const auto& c : cases) {
    seen_.clear();
    from_portal_.clear();
    const std::string answer = Eval(c.script);
    if (*c.command) {
      EXPECT_TRUE(WaitFor([&] { return !seen_.empty(); })) << c.script;
      EXPECT_EQ(seen_.empty() ? "" : seen_.back(), c.command) << c.script;
      EXPECT_TRUE(!from_portal_.empty() && from_portal_.back()) << c.script;
    } else {
      PageRoundTrip(view_->view());
      EXPECT_TRUE(seen_.empty()) << c.script << " reached the rule as " << seen_.front();
    }
    EXPECT_EQ(seen_.size() <= 1, true) << c.script;
  }
  // window.open of a command opens no window: the page gets none back.
  EXPECT_EQ(Eval("String(window.open('app://minimize'))"), "null");
  PageRoundTrip(view_->view());
  EXPECT_NE(view_->uri().find("host.html"), std::string::npos);
}

// An empty frame the portal's page writes into is the page's own: its link commands as the page's
// would.
TEST_F(WebViewHost, AnEmptyFrameThePageWritesCommandsAsThePage) {
  Eval(
      "(() => { const f = document.createElement('iframe'); document.body.appendChild(f);"
      " f.contentDocument.body.innerHTML = '<a id=\"x\" href=\"app://exitgame\">x</a>';"
      " f.contentDocument.getElementById('x').click(); return 1; })()");
  ASSERT_TRUE(WaitFor([&] { return !seen_.empty(); }));
  EXPECT_EQ(seen_.back(), "app://exitgame");
  EXPECT_TRUE(from_portal_.back());
}

// The command script and its message handler live in the launcher's own script world: the
// page's scripts reach neither, so they cannot post a command with a frame of their own making.
TEST_F(WebViewHost, PageScriptsCannotReachTheLaunchersHandler) {
  EXPECT_EQ(Eval("typeof (window.webkit && window.webkit.messageHandlers && "
                 "window.webkit.messageHandlers.ylcsHost)"),
            "undefined");
  Eval(
      "try { window.webkit.messageHandlers.ylcsHost.postMessage({kind: 'app', url: 'app://exitgame',"
      " address: 'http://127.0.0.1/', origin: 'http://127.0.0.1', ancestors: []}); } catch (e) {} 1");
  PageRoundTrip(view_->view());
  EXPECT_TRUE(seen_.empty());
}

TEST_F(WebViewHost, ContextMenuOnlyWhereTheOwnerKeepsIt) {
  // A handler after the view's own sees the menu only when the view lets it through.
  int menus = 0;
  const auto count =
      +[](WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*, gpointer counter) -> gboolean {
    ++*static_cast<int*>(counter);
    return TRUE;  // shows nothing in the test either
  };
  g_signal_connect(view_->view(), "context-menu", G_CALLBACK(count), &menus);
  ClickAt(Point("plain"), "3");
  // A click on a picture button after it: once the page has taken that one, it has taken the
  // right click, and the view has heard of its menu, were there one.
  ClickAt(Point("ok"));
  ASSERT_TRUE(WaitFor([&] { return view_->title() == "clicked ok"; }));
  EXPECT_EQ(menus, 0);

  // A game page keeps the browser's menu.
  WebView game(WebViewOptions{}, {});
  gtk_container_remove(GTK_CONTAINER(window_), view_->widget());
  gtk_container_add(GTK_CONTAINER(window_), game.widget());
  gtk_widget_show(game.widget());
  g_signal_connect(game.view(), "context-menu", G_CALLBACK(count), &menus);
  bool loaded = false;
  g_signal_connect(game.view(), "load-changed",
                   G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent e, gpointer done) {
                     if (e == WEBKIT_LOAD_FINISHED) *static_cast<bool*>(done) = true;
                   }),
                   &loaded);
  game.Load(pages_.Url("host.html"));
  ASSERT_TRUE(WaitFor([&] { return loaded; }));
  PageRoundTrip(game.view());
  const std::vector<double> box = ElementBox(game.view(), "plain");
  int ox = 0, oy = 0;
  gdk_window_get_origin(gtk_widget_get_window(game.widget()), &ox, &oy);
  ClickAt({ox + static_cast<int>(box[0] + box[2] / 2), oy + static_cast<int>(box[1] + box[3] / 2)}, "3");
  EXPECT_TRUE(WaitFor([&] { return menus == 1; }));
  gtk_container_remove(GTK_CONTAINER(window_), game.widget());
  gtk_container_add(GTK_CONTAINER(window_), view_->widget());
}

TEST(WebViewLoad, APageThatCannotBeLoadedFailsAndNeverCompletes) {
  gdk_set_allowed_backends("x11");
  if (!gtk_init_check(nullptr, nullptr)) GTEST_SKIP() << "no display";
  int finished = 0;
  std::string failed;
  WebViewCallbacks callbacks;
  callbacks.on_load_finished = [&](const std::string&) { ++finished; };
  callbacks.on_load_failed = [&](const std::string& uri) { failed = uri; };
  WebView view(WebViewOptions{}, std::move(callbacks));
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_container_add(GTK_CONTAINER(window), view.widget());
  gtk_widget_show_all(window);
  // A service that is down (a port nothing listens on), and a port the engine refuses to use.
  const std::string addresses[] = {"http://127.0.0.1:" + std::to_string(ClosedPort()) + "/client_login.html",
                                   "http://127.0.0.1:9/client_login.html"};
  for (const std::string& address : addresses) {
    failed.clear();
    view.Load(address);
    EXPECT_TRUE(WaitFor([&] { return !failed.empty(); })) << address;
    // The engine ends a failed load in the same turn as it reports the failure: a completion
    // would have come with it.
    EXPECT_EQ(finished, 0) << address;
  }
  // A page that loads afterwards completes as usual.
  view.Load(std::string("file://") + TEST_PAGES + "/host.html");
  EXPECT_TRUE(WaitFor([&] { return finished == 1; }));
  gtk_widget_destroy(window);
}

TEST_F(WebViewHost, PictureButtonsLightPressAndClickOnlyWhenReleasedOverThem) {
  const auto position = [&](const char* id) {
    return Eval(std::string("document.getElementById('") + id + "').style.backgroundPositionX");
  };
  // The page sees the pointer a moment after the display does: its looks are awaited.
  const auto shows = [&](const char* id, const char* look) {
    return WaitFor([&] { return position(id) == look; });
  };
  XDo({"mousemove", std::to_string(Point("ok").first), std::to_string(Point("ok").second)});
  EXPECT_TRUE(shows("ok", "-80px")) << position("ok");  // hover
  XDo({"mousedown", "1"});
  EXPECT_TRUE(shows("ok", "-160px")) << position("ok");  // pressed
  // While pressed, other buttons do not light up (not even an enabled one); released off the
  // button nothing is clicked.
  Eval("document.getElementById('off').removeAttribute('disabled'); 1");
  XDo({"mousemove", std::to_string(Point("off").first), std::to_string(Point("off").second)});
  EXPECT_EQ(position("off"), "");
  EXPECT_EQ(position("ok"), "-160px");
  XDo({"mousemove", "600", "380", "mouseup", "1"});
  EXPECT_TRUE(shows("ok", "0px")) << position("ok");
  // Asked of the page itself, which clicks in the same turn as it takes the release: the view's
  // copy of the title follows it only a moment later.
  EXPECT_EQ(Eval("document.title"), "host test");
  Eval("document.getElementById('off').setAttribute('disabled', 'disabled'); 1");
  // A right click clicks like a left one.
  ClickAt(Point("ok"), "3");
  EXPECT_TRUE(WaitFor([&] { return view_->title() == "clicked ok"; }));
  // A disabled button neither changes nor clicks, and does not drag the window.
  Eval("document.title = 'host test'; 1");
  ClickAt(Point("off"));
  EXPECT_EQ(position("off"), "");
  EXPECT_EQ(view_->title(), "host test");
  EXPECT_TRUE(drags_.empty());
}

// A press whose hold on the pointer was taken away no longer decides the click: the release
// clicks the button it lands on, and off any button it does nothing. (This engine reports no
// loss of a hold by itself, so the test takes the hold away and reports the loss as an engine
// does.)
TEST_F(WebViewHost, AReleaseAfterThePressLostItsHoldClicksTheButtonUnderIt) {
  Eval("window.addEventListener('pointerdown', e => { window.lastPointer = e.pointerId; }, true); 1");
  const auto take_hold_away = [&] {
    return Eval(
        "(() => { const ok = document.getElementById('ok'); const held = ok.hasPointerCapture(lastPointer);"
        " ok.releasePointerCapture(lastPointer);"
        " ok.dispatchEvent(new PointerEvent('lostpointercapture', {pointerId: lastPointer, bubbles: true}));"
        " return held ? 1 : 0; })()");
  };
  const auto [x, y] = Point("ok");
  XDo({"mousemove", std::to_string(x), std::to_string(y), "mousedown", "1"});
  ASSERT_EQ(take_hold_away(), "1");
  XDo({"mouseup", "1"});
  EXPECT_TRUE(WaitFor([&] { return view_->title() == "clicked ok"; }));
  EXPECT_EQ(Eval("document.getElementById('ok').style.backgroundPositionX"), "-80px");  // hover

  Eval("document.title = 'host test'; 1");
  XDo({"mousemove", std::to_string(x), std::to_string(y), "mousedown", "1"});
  ASSERT_EQ(take_hold_away(), "1");
  XDo({"mousemove", "600", "380", "mouseup", "1"});
  // Back onto the button: once it shows its hover look, the page has taken the release before it.
  XDo({"mousemove", std::to_string(x), std::to_string(y)});
  EXPECT_TRUE(
      WaitFor([&] { return Eval("document.getElementById('ok').style.backgroundPositionX") == "-80px"; }));
  EXPECT_EQ(view_->title(), "host test");
}

TEST_F(WebViewHost, PressesOnBareBackgroundsAskForAWindowDrag) {
  ClickAt(Point("cell", 5, 5));
  ASSERT_TRUE(WaitFor([&] { return drags_.size() == 1; }));
  ClickAt({Point("cell").first + 200, Point("cell").second + 120});  // the body
  ASSERT_TRUE(WaitFor([&] { return drags_.size() == 2; }));
  ClickAt(Point("field"));
  ClickAt(Point("plain"));
  ClickAt(Point("ok"));
  // The button's click comes after the presses before it, and after its own.
  ASSERT_TRUE(WaitFor([&] { return view_->title() == "clicked ok"; }));
  EXPECT_EQ(drags_.size(), 2u);
}

}  // namespace
}  // namespace ylcs
