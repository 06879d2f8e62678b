#pragma once
// The web view of the program's HTML windows (login page, game page, game list page), on
// WebKitGTK. Every view of every process of the program shares one data and cache location, so
// the portal's cookies are shared like a browser's. The view shows no error page (a page that
// cannot be loaded is reported as failed, never as completed); pages talk to the program through
// "app:" commands, which reach the owner through the navigation rule whether the page used a
// link, a form, a form's submit() or window.open. The rule runs inside the engine's callbacks: it
// must answer at once and leave any lasting work (a dialog, a wait) to an idle callback.
//
// The rule is told whether a navigation comes from the portal's own pages. The command script and
// its message handler live in a script world of the launcher's own, out of the pages' reach: a
// command a link or form issued comes with the frame that issued it and every frame around it,
// and counts as the portal's when all of them are (rules/browser/page_hosts.h). A navigation the
// engine alone reports (a script's assignment to location) does not tell its frame: it counts as
// the portal's while the page shown is the portal's and has held no frame of another host since
// it was committed.

#include <webkit2/webkit2.h>

#include <functional>
#include <string>

#include "platform/handles.h"
#include "platform/web_engine.h"
#include "rules/browser/app_commands.h"
#include "rules/browser/page_hosts.h"

namespace ylcs {

struct WebViewOptions {
  // Elements of class "button" act as picture buttons (three-frame background strips).
  bool picture_buttons = false;
  // A left press on the bare background of body, td and div elements asks for a window drag.
  bool window_drag = false;
  // The page never shows scroll bars (a game page fills its tab exactly).
  bool hide_scroll_bars = false;
  // Media may start playing by itself (a game's music and sounds).
  bool autoplay = false;
  // The browser's context menu never shows (the program's HTML dialogs).
  bool no_context_menu = false;
};

struct WebViewCallbacks {
  // Decides every navigation of every frame, and every "app:" command a link or form issued;
  // `from_portal` tells whether it comes from the portal's own pages, the only ones whose
  // commands are carried out. Without it, the host's rule applies: "app:" cancelled,
  // "javascript" allowed.
  std::function<NavigationVerdict(const std::string& url, bool from_portal)> navigation_rule;
  // A left press asked for a window drag, at this point of the view (CSS pixels).
  std::function<void(double x, double y)> on_drag;
  // A navigation of the main frame completed.
  std::function<void(const std::string& uri)> on_load_finished;
  // A navigation of the main frame failed (no server, closed port...): it never completes.
  std::function<void(const std::string& uri)> on_load_failed;
  std::function<void(const std::string& title)> on_title_changed;
  // The engine's web process of this view died (crashed, killed, out of memory): the view shows
  // nothing until it loads a page again, which its owner may do once this callback has returned.
  std::function<void()> on_web_process_gone;
};

// Settings of the web engine for this process and its engine processes, before the first view:
// pages are drawn in software, so the engine's DMA-BUF renderer is left out (it costs memory and
// the page looks the same; the figures are in the README's Performance section). A
// value the player set in the environment is kept; programs started from here get the player's
// environment (the program's own processes make this call themselves).
void PrepareWebEngine();

class WebView {
 public:
  // With `related`, the view shares that view's web process (and its context): its first page
  // starts at once instead of waiting for a new process.
  WebView(const WebViewOptions& options, WebViewCallbacks callbacks, WebKitWebView* related = nullptr);
  WebView(const WebView&) = delete;
  WebView& operator=(const WebView&) = delete;
  ~WebView();

  GtkWidget* widget() const { return GTK_WIDGET(view_.get()); }
  WebKitWebView* view() const { return view_.get(); }

  void Load(const std::string& url);
  void Reload();
  std::string uri() const;
  std::string title() const;
  // Mutes or unmutes every sound of the page, media elements and Web Audio alike. The view's web
  // process plays its own audio, so each game process silences only its own page.
  void SetMuted(bool muted);
  // Closes a page's alert or confirmation box that is still open; false when there is none.
  bool DismissScriptDialog();
  // The pixels of the page as it shows now, delivered to `done` (null when none could be taken).
  void Snapshot(std::function<void(cairo_surface_t*)> done);

  // Where the program's web data and cache live (shared by all its processes).
  static std::string DataFolder();
  static std::string CacheFolder();
  // The website-data manager of those folders (this process's, made on first use; UI thread).
  static WebKitWebsiteDataManager* SharedDataManager();
  // Clears the engine's memory, disk and application caches of those folders; cookies, local
  // storage and IndexedDB are the player's and stay. `done` runs on the UI thread once the
  // engine has finished, whatever it could clear.
  static void ClearCaches(std::function<void()> done);

 private:
  static gboolean OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision*, WebKitPolicyDecisionType, gpointer);
  static void OnScriptMessage(WebKitUserContentManager*, WebKitJavascriptResult*, gpointer);
  static void OnLoadChanged(WebKitWebView*, WebKitLoadEvent, gpointer);
  static gboolean OnLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error, gpointer);
  static void OnTitleChanged(GObject*, GParamSpec*, gpointer);
  static gboolean OnScriptDialog(WebKitWebView*, WebKitScriptDialog*, gpointer);
  static GtkWidget* OnCreate(WebKitWebView*, WebKitNavigationAction*, gpointer);
  static void OnWebProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer);

  NavigationVerdict Decide(const std::string& url, bool from_portal) const;

  WebViewCallbacks callbacks_;
  CommandSources command_sources_;        // the portal's domains and the configured hosts
  GObjectPtr<GCancellable> cancellable_;  // pending requests of this view
  GObjectPtr<WebKitUserContentManager> content_;
  GObjectPtr<WebKitWebView> view_;
  ScriptDialogPtr open_dialog_;
  bool load_failed_ = false;  // the load under way failed: its end is no completed navigation
  // The page shown since the last commit of the main frame is the portal's, and has held no frame
  // of another host: a navigation the engine alone reports counts as the portal's.
  bool portal_page_ = false;
  bool held_other_hosts_ = false;
};

}  // namespace ylcs
