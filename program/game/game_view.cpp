/*
 * Wraps a web view for a game or game-list page and passes its load, title and process-loss events
 * to a set of handlers that may be given later. A completed load or a lost page that arrives
 * before there is a handler for it is held, and SetEvents replays it. Enter-game links are
 * cancelled inside the navigation callback and carried out later from an idle callback. If the
 * launcher is installed it is started; otherwise the player is offered a download or sent to the
 * fallback address.
 */
#include "program/game/game_view.h"

#include <glib.h>

#include "platform/file_ops.h"
#include "platform/folders.h"
#include "platform/idle_call.h"
#include "platform/process.h"
#include "platform/server_config.h"
#include "platform/step_trace.h"
#include "program/net/down_game_dlg.h"
#include "program/ui/message_box.h"
#include "rules/browser/app_commands.h"

namespace ylcs {

namespace {

constexpr const char* kDownloadTitle = "Kelvo雷鸣游戏大厅";
constexpr const char* kDownloadQuestion = "下载雷鸣登录器，玩游戏更加方便快捷，现在就去下载吧？";

}  // namespace

CGmWndView::CGmWndView(bool game_list, std::uint32_t owner, Events events, WebKitWebView* related)
    : owner_(owner),
      events_(std::move(events)),
      web_(WebViewOptions{.hide_scroll_bars = !game_list, .autoplay = true}, ViewCallbacks(), related) {}

WebViewCallbacks CGmWndView::ViewCallbacks() {
  WebViewCallbacks callbacks;
  callbacks.navigation_rule = [this](const std::string& url, bool from_portal) {
    return OnBeforeNavigate(url, from_portal);
  };
  callbacks.on_load_finished = [this](const std::string& uri) { OnNavigateComplete(uri); };
  callbacks.on_title_changed = [this](const std::string& title) { OnTitleChange(title); };
  callbacks.on_web_process_gone = [this] { OnPageLost(); };
  return callbacks;
}

void CGmWndView::SetEvents(Events events) {
  events_ = std::move(events);
  // A held page loss wins over a held load, so at most one of them is replayed. The title is
  // replayed whenever it is non-empty.
  if (page_lost_ && events_.page_lost) {
    page_lost_ = false;
    events_.page_lost();
  } else if (completed_uri_ && events_.navigate_complete) {
    events_.navigate_complete(*completed_uri_);
  }
  // The held URI is dropped even when it was not replayed, for example when the new events lack
  // navigate_complete.
  completed_uri_.reset();
  if (events_.title_change && !web_.title().empty()) events_.title_change(web_.title());
}

void CGmWndView::OnNavigateComplete(const std::string& uri) {
  if (!events_.navigate_complete) {
    completed_uri_ = uri;
    return;
  }
  events_.navigate_complete(uri);
}

void CGmWndView::OnTitleChange(const std::string& title) {
  if (events_.title_change) events_.title_change(title);
}

void CGmWndView::OnPageLost() {
  if (!events_.page_lost) {
    page_lost_ = true;
    return;
  }
  events_.page_lost();
}

NavigationVerdict CGmWndView::OnBeforeNavigate(const std::string& url, bool from_portal) {
  const EnterGameCommand command = ParseEnterGameCommand(url, GetServerConfig().gamehall_url);
  if (!command.recognized) return NavigationVerdict::BrowserDecides;
  // A command without a launcher name names nothing to start or to download; one from a page of
  // another host (an advertisement's frame, a site the game tab was sent to) starts nothing.
  if (!from_portal) {
    TraceStep("game command from another host dropped");
    return NavigationVerdict::Cancel;
  }
  // Only one command waits at a time. pending_ is reset only after EnterGame returns, so commands
  // that arrive during its message box or download dialog are dropped.
  if (command.launcher.empty() || pending_) return NavigationVerdict::Cancel;
  pending_ = command;
  RunWhenIdle(run_pending_, [this] {
    EnterGame(*pending_);
    pending_.reset();
  });
  return NavigationVerdict::Cancel;
}

void CGmWndView::EnterGame(const EnterGameCommand& command) {
  // For example, launcher "abc" becomes InstallFolder() + "/abc.exe". Only whether the file exists
  // is checked.
  const std::string launcher = InstallFolder() + "/" + command.launcher + ".exe";
  if (g_file_test(launcher.c_str(), G_FILE_TEST_EXISTS)) {
    StartDetached({launcher});
  } else if (ShowMessageBox(owner_, kDownloadQuestion, kDownloadTitle, MB_OKCANCEL) == IDOK) {
    CDownGameDlg download(command.launcher, nullptr);
    download.SetForeignOwner(owner_);
    download.DoModal();
  } else {
    OpenWithDefaultHandler(command.fallback_address);
  }
}

}  // namespace ylcs
