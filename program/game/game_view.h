#pragma once
// The HTML view of a game frame: shows the game page, or the game list page with its
// "entergame" command that starts the maker's launcher for another game or offers its download.
// The command is answered inside the engine's callback (the navigation is cancelled) and carried
// out from an idle callback, as it may show a message box.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/handles.h"
#include "platform/web_view.h"
#include "rules/browser/app_commands.h"

namespace ylcs {

class CGmWndView {
 public:
  struct Events {
    std::function<void(const std::string& uri)> navigate_complete;
    std::function<void(const std::string& title)> title_change;
    // The page's web process died; called from the engine's callback (defer lasting work).
    std::function<void()> page_lost;
  };

  // `game_list` selects the look of the game list page (border and scroll bars); a game page
  // has neither. `owner` is the main window the view's messages are shown over. With `related`,
  // the view shares that view's web process.
  CGmWndView(bool game_list, std::uint32_t owner, Events events, WebKitWebView* related = nullptr);

  // The events of a view made before its frame (to start the page early): what happened to the
  // page meanwhile (a completed navigation, a lost page) is told at once.
  void SetEvents(Events events);

  GtkWidget* widget() const { return web_.widget(); }
  WebView& web() { return web_; }

 private:
  NavigationVerdict OnBeforeNavigate(const std::string& url, bool from_portal);
  void EnterGame(const EnterGameCommand& command);

  WebViewCallbacks ViewCallbacks();
  void OnNavigateComplete(const std::string& uri);
  void OnTitleChange(const std::string& title);
  void OnPageLost();

  std::uint32_t owner_;
  // What happened before the events were given.
  std::optional<std::string> completed_uri_;
  bool page_lost_ = false;
  // One command at a time: another one while the first is under way is dropped.
  std::optional<EnterGameCommand> pending_;
  GSourceId run_pending_;
  Events events_;
  WebView web_;
};

}  // namespace ylcs
