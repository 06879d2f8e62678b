#pragma once
// The login of a new tab: the portal's login page shown over a layered background picture, owned
// by the main window of another process. The page reports a successful login with "loadgame";
// the tab caption goes to the main window, which may refuse it (same account on the same
// server), and the game address becomes the address the game frame opens.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foreign_window.h"
#include "platform/handles.h"
#include "platform/message_transport.h"
#include "platform/network_watch.h"
#include "platform/window_stacking.h"
#include "program/browser/dhtml_dialog.h"
#include "program/ui/dialog.h"
#include "rules/browser/app_commands.h"
#include "rules/browser/login_layout.h"

namespace ylcs {

class CLoginBkDlg;

// The main window a login belongs to, from the child's command line.
struct LoginOwner {
  std::uint32_t window = 0;
  std::int32_t tabs_at_start = 0;  // tabs the main window showed when it started this login
  // Called once the owner has taken the login, before the login window ends: the game page can
  // start at once, in the login page's web process (`login_view`), while the login is torn down.
  std::function<void(const std::string& game_address, WebKitWebView* login_view)> start_game;
};

// The page, over the background at (353, 87); its pixels of RGB(254, 254, 254) are see-through.
// Its commands arrive inside the engine's navigation callback: they are answered there (the
// navigation is cancelled) and carried out by the background from an idle callback.
// A login page that cannot be loaded stays hidden and is tried again, less often the longer it
// fails, and at once when the network changes: the form appears once the portal answers.
class CLoginDlg : public CDHtmDlgEx {
 public:
  CLoginDlg(CLoginBkDlg& background, std::string login_url);

 protected:
  bool OnInitDialog() override;
  bool PreTranslateMessage(const Msg& msg) override;
  void OnSize(int width, int height) override;
  NavigationVerdict OnBeforeNavigate(const std::string& url, bool from_portal) override;
  void OnNavigateComplete(const std::string& uri) override;
  void OnNavigateError(const std::string& uri) override;
  void OnDragRequest(double x, double y) override;

 private:
  void UpdateShape();
  void RunPendingCommand();
  void PlanRetry();
  void RetryNow();

  CLoginBkDlg& background_;
  std::string login_url_;
  GSourceId reshape_;
  // One command at a time: a second one while the first is under way is dropped.
  std::optional<LoginCommand> pending_;
  GSourceId run_pending_;
  int failures_ = 0;  // loads of the login page that failed in a row
  GSourceId retry_;   // the next try, while one is planned
  GSourceId retry_now_;
  // Last: it goes first, before the sources its callback touches.
  NetworkWatch network_watch_;
};

// The background: the login picture with its per-pixel alpha, at the owner's client origin.
// While the page has failed to load, its minimise and close pictures act as the page's
// "minimize" and "exitgame" (the player has no other way out of the login).
class CLoginBkDlg : public CDialog {
 public:
  explicit CLoginBkDlg(const LoginOwner& owner);
  ~CLoginBkDlg() override;

  // Starts the system's move loop as for a press at (x, y) of the background.
  void DragFrom(int x, int y) { BeginDragFor(HitCode::Caption, {x, y}); }
  // Carries out a command of the page (never from inside an engine callback: it may wait for
  // the owner and show a message box).
  void Carry(const LoginCommand& command);
  void SetPageFailed(bool failed) { page_failed_ = failed; }
  // The page has just been shown: it takes the keyboard if the login has it.
  void OnPageShown() { PassKeyboardToPage(); }

  // The game address of an accepted login (after DoModal answered IDOK).
  const std::string& game_address() const { return game_address_; }

 protected:
  bool OnInitDialog() override;
  bool PreTranslateMessage(const Msg& msg) override;
  void OnLButtonDown(Point point) override;
  void OnLButtonUp(Point point) override;
  void OnMove(int x, int y) override;
  void OnTimer(int id) override;
  void OnActivate(bool active) override;

 private:
  void PlacePage();
  void PassKeyboardToPage();
  void LoadGame(const LoginCommand& command);
  void Minimize();

  LoginOwner owner_;
  ForeignWindow owner_window_;
  OwnerWatch owner_watch_;
  CairoSurfacePtr picture_;
  int width_ = 0;
  int height_ = 0;
  std::unique_ptr<CLoginDlg> page_;
  std::unique_ptr<KeepAbove> page_above_;
  bool page_failed_ = false;
  GSourceId page_focus_;
  LoginPicture pressed_picture_ = LoginPicture::None;
  std::string game_address_;
};

struct LoginResult {
  int result = 0;            // IDOK once a game address was accepted, IDCANCEL otherwise
  std::string game_address;  // what the game frame opens (IDOK only)
};

// Runs the login modally.
LoginResult RunLoginDialog(const LoginOwner& owner);

// Tells the owner window that this login was given up (a close request marked as synthesised).
void PostCancelledLogin(std::uint32_t owner_window);

// Whether the system asks before running programs with raised rights: never on this desktop.
bool IsUacEnabled();

}  // namespace ylcs
