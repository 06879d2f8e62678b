#include "program/browser/login_dialog.h"

#include <cstdio>

#include "platform/colour_key.h"
#include "platform/idle_call.h"
#include "platform/keys.h"
#include "platform/message_transport.h"
#include "platform/server_config.h"
#include "platform/skin_image.h"
#include "platform/step_trace.h"
#include "platform/window_shape.h"
#include "program/ui/message_box.h"
#include "program/ui/skin_window.h"
#include "rules/app/program_messages.h"
#include "rules/browser/app_commands.h"
#include "rules/browser/login_retry.h"
#include "rules/hotkeys/virtual_keys.h"
#include "rules/ui/dialog_results.h"

namespace ylcs {

namespace {

constexpr Rgb kSeeThrough{254, 254, 254};
constexpr int kOwnerWatchTimerId = 2;
constexpr guint kReshapeDelayMs = 300;

DialogTemplate LoginTemplate() { return {.id = 157, .cx = 586, .cy = 407}; }

DialogTemplate BackgroundTemplate() {
  DialogTemplate t = LoginTemplate();
  t.ex_style = WS_EX_LAYERED;
  return t;
}

std::string DuplicateLoginMessage(const std::string& account, const std::string& server) {
  return "账号 " + account + " 已在 " + server + "服 登录，同一账号不能在一服重复登录";
}

LoginCommand CommandOf(LoginCommandKind kind) {
  LoginCommand command;
  command.kind = kind;
  return command;
}

}  // namespace

// --- The page ----------------------------------------------------------------------------------

CLoginDlg::CLoginDlg(CLoginBkDlg& background, std::string login_url)
    : CDHtmDlgEx(LoginTemplate(), &background, WebViewOptions{.picture_buttons = false, .window_drag = true}),
      background_(background),
      login_url_(std::move(login_url)),
      network_watch_([this] {
        // Only a try that waits is brought forward; a load under way ends on its own.
        if (retry_) {
          retry_.reset();
          RunWhenIdle(retry_now_, [this] { RetryNow(); });
        }
      }) {}

bool CLoginDlg::OnInitDialog() {
  CDHtmDlgEx::OnInitDialog();
  SetWindowText(kMessageTitle);
  // No taskbar entry of its own: the background stands for the login.
  gtk_window_set_skip_taskbar_hint(gtk_window(), TRUE);
  ModifyStyleEx(WS_EX_APPWINDOW, WS_EX_TOOLWINDOW);
  KeepPlacement();
  TraceStep("login view created");
  Navigate(login_url_);
  return false;
}

bool CLoginDlg::PreTranslateMessage(const Msg& msg) {
  // No closing by Escape, no reload of the login page.
  if (msg.message == WM_KEYDOWN && (msg.wparam == VK_ESCAPE || msg.wparam == VK_F5)) return true;
  return CDHtmDlgEx::PreTranslateMessage(msg);
}

void CLoginDlg::OnSize(int width, int height) {
  CDHtmDlgEx::OnSize(width, height);
  UpdateShape();
}

void CLoginDlg::OnNavigateComplete(const std::string& uri) {
  CDHtmDlgEx::OnNavigateComplete(uri);
  failures_ = 0;
  retry_.reset();
  retry_now_.reset();
  background_.SetPageFailed(false);
  ShowWindow(true);
  background_.OnPageShown();
  const Rect client = GetClientRect();
  MoveChildWidget(web()->widget(), client);
  UpdateShape();
  // Pictures and fonts may still change the page a moment after the load: shape it again then.
  RunLater(reshape_, std::chrono::milliseconds(kReshapeDelayMs), [this] { UpdateShape(); });
}

void CLoginDlg::OnNavigateError(const std::string& uri) {
  CDHtmDlgEx::OnNavigateError(uri);
  // No page and no error page: the background shows alone, and its pictures take the page's part.
  reshape_.reset();
  ShowWindow(false);
  background_.SetPageFailed(true);
  PlanRetry();
}

void CLoginDlg::PlanRetry() {
  ++failures_;
  const auto delay = LoginRetryDelay(failures_);
  RunLater(retry_, delay, [this] { RetryNow(); });
}

void CLoginDlg::RetryNow() {
  retry_.reset();
  TraceStep("login page tried again");
  Navigate(login_url_);
}

void CLoginDlg::UpdateShape() {
  if (!web() || !IsWindowVisible()) return;
  web()->Snapshot([this](cairo_surface_t* pixels) {
    if (pixels == nullptr || !widget()) return;
    CairoRegionPtr region = RegionWithoutColour(pixels, kSeeThrough);
    ApplyWindowShape(gtk_widget_get_window(widget()), region.get());
  });
}

void CLoginDlg::OnDragRequest(double x, double y) {
  const Point on_page{static_cast<int>(x), static_cast<int>(y)};
  // The page reports the press a moment later: a click already over must not start a drag.
  if (InLoginNoDragBox(on_page) || !IsLeftButtonDown()) return;
  // The background moves; the page follows it.
  background_.DragFrom(on_page.x + kLoginPageOffset.x, on_page.y + kLoginPageOffset.y);
}

NavigationVerdict CLoginDlg::OnBeforeNavigate(const std::string& url, bool from_portal) {
  LoginCommand command = ParseLoginCommand(url);
  // A command from a page of another host (a frame inside the portal's page, or a page the login
  // was sent on to) is cancelled like an unknown one: it carries nothing out.
  if (command.kind != LoginCommandKind::NotACommand && !from_portal) {
    TraceStep("login command from another host dropped");
    return NavigationVerdict::Cancel;
  }
  switch (command.kind) {
    case LoginCommandKind::NotACommand: return NavigationVerdict::BrowserDecides;
    case LoginCommandKind::LoadGame:
    case LoginCommandKind::ExitGame:
    case LoginCommandKind::Minimize:
      TraceStep("login command");
      if (!pending_) {
        pending_ = std::move(command);
        RunWhenIdle(run_pending_, [this] { RunPendingCommand(); });
      }
      break;
    case LoginCommandKind::Unknown:
    case LoginCommandKind::Refused: break;
  }
  return NavigationVerdict::Cancel;
}

void CLoginDlg::RunPendingCommand() {
  // Commands that arrive while this one runs (its message box runs a loop) are dropped; one that
  // leaves the login open (a minimise) lets the next one in afterwards. Ending the login only
  // ends the background's loop: both windows outlive this call.
  background_.Carry(*pending_);
  pending_.reset();
}

// --- The background ------------------------------------------------------------------------------

CLoginBkDlg::CLoginBkDlg(const LoginOwner& owner)
    : CDialog(BackgroundTemplate(), nullptr),
      owner_(owner),
      owner_window_(owner.window),
      owner_watch_(owner.window) {
  SetForeignOwner(owner.window);
}

CLoginBkDlg::~CLoginBkDlg() {
  // The page is owned by this window: it goes first.
  page_focus_.reset();
  page_above_.reset();
  page_.reset();
}

bool CLoginBkDlg::OnInitDialog() {
  TraceStep("login background created");
  CDialog::OnInitDialog();
  SetWindowText(kMessageTitle);
  SetProgramIcon();
  picture_ = LoadPngResourceImage();
  if (!picture_) {
    EndDialog(IDCANCEL);
    return false;
  }
  width_ = cairo_image_surface_get_width(picture_.get());
  height_ = cairo_image_surface_get_height(picture_.get());
  // No centring: the background's corner lies at the owner's client origin.
  const Point origin = owner_window_.Origin().value_or(Point{});
  MoveWindow({origin.x, origin.y, origin.x + width_, origin.y + height_});
  KeepPlacement();
  PaintLayeredImage(*this, picture_.get(), width_, height_);
  TraceStep("login background painted");

  page_ = std::make_unique<CLoginDlg>(*this, GetServerConfig().LoginPageUrl());
  page_->Create(this);
  // Being its transient is not enough: some window managers raise the background over the page
  // when it is clicked, dragged or restored, leaving an empty frame that takes no input.
  if (widget() && page_->widget()) {
    page_above_ =
        std::make_unique<KeepAbove>(gtk_widget_get_window(page_->widget()), gtk_widget_get_window(widget()));
  }
  PlacePage();
  ModifyStyle(0, WS_MINIMIZEBOX);
  // A login has no business once its main window is gone.
  SetTimer(kOwnerWatchTimerId, static_cast<unsigned>(kOwnerWatchPeriod.count()));
  return false;
}

bool CLoginBkDlg::PreTranslateMessage(const Msg& msg) {
  if (msg.message == WM_KEYDOWN && msg.wparam == VK_RETURN) return true;
  return CDialog::PreTranslateMessage(msg);
}

void CLoginBkDlg::OnLButtonDown(Point point) {
  CDialog::OnLButtonDown(point);
  // Without a page, the pictures under its no-drag box are buttons: they click on release.
  pressed_picture_ = page_failed_ ? LoginPictureAt(point) : LoginPicture::None;
  if (pressed_picture_ != LoginPicture::None) return;
  BeginDragFor(HitCode::Caption, point);
}

void CLoginBkDlg::OnLButtonUp(Point point) {
  CDialog::OnLButtonUp(point);
  const LoginPicture pressed = pressed_picture_;
  pressed_picture_ = LoginPicture::None;
  if (!page_failed_ || pressed == LoginPicture::None || LoginPictureAt(point) != pressed) return;
  Carry(CommandOf(pressed == LoginPicture::Close ? LoginCommandKind::ExitGame : LoginCommandKind::Minimize));
}

void CLoginBkDlg::OnMove(int x, int y) {
  CDialog::OnMove(x, y);
  PlacePage();
}

void CLoginBkDlg::PlacePage() {
  if (!page_ || !page_->IsWindow()) return;
  const Rect r = GetWindowRect();
  const int left = r.left + kLoginPageOffset.x;
  const int top = r.top + kLoginPageOffset.y;
  page_->MoveWindow({left, top, left + r.width(), top + r.height()});
}

void CLoginBkDlg::OnTimer(int id) {
  if (id == kOwnerWatchTimerId && !owner_watch_.IsAlive()) {
    KillTimer(kOwnerWatchTimerId);
    EndDialog(IDCANCEL);
  }
  CDialog::OnTimer(id);
}

void CLoginBkDlg::OnActivate(bool active) {
  CDialog::OnActivate(active);
  if (active) PassKeyboardToPage();
}

void CLoginBkDlg::PassKeyboardToPage() {
  // The window manager gives the keyboard to the background (the modal dialog of the main window)
  // when the login is shown, clicked or restored from the taskbar; the form is on the page. Asked
  // from the main loop, and only while the login still has the keyboard: a player who went on to
  // another window keeps it.
  RunWhenIdle(page_focus_, [this] {
    if (page_ && !page_failed_ && page_->IsWindowVisible() && gtk_window() &&
        gtk_window_is_active(gtk_window()))
      page_->Activate();
  });
}

void CLoginBkDlg::Carry(const LoginCommand& command) {
  switch (command.kind) {
    case LoginCommandKind::LoadGame: LoadGame(command); break;
    case LoginCommandKind::ExitGame: EndDialog(IDCANCEL); break;
    case LoginCommandKind::Minimize: Minimize(); break;
    default: break;
  }
}

void CLoginBkDlg::LoadGame(const LoginCommand& command) {
  if (!SendCopyData(owner_.window, 0, command.parts.caption)) {
    // A main window that has gone refused nothing: the login simply ends with it, as its owner
    // watch would end it (a message box here would wait for a player who has no window left).
    if (owner_watch_.IsAlive()) {
      ShowMessageBox(0, DuplicateLoginMessage(command.parts.account, command.parts.server), kMessageTitle,
                     MB_OK);
    }
    EndDialog(IDCANCEL);
    return;
  }
  game_address_ = command.game_address;
  if (owner_.start_game && page_ && page_->web()) owner_.start_game(game_address_, page_->web()->view());
  EndDialog(IDOK);
}

void CLoginBkDlg::Minimize() {
  if (owner_.tabs_at_start > 0) {
    EndDialog(IDCANCEL);
    return;
  }
  // The main window goes down, and the login it owns with it (unless it is gone already).
  if (!IsUacEnabled()) owner_window_.Iconify();
  if (gtk_window()) gtk_window_iconify(gtk_window());
}

LoginResult RunLoginDialog(const LoginOwner& owner) {
  CLoginBkDlg background(owner);
  LoginResult result;
  result.result = background.DoModal();
  if (result.result == IDOK) result.game_address = background.game_address();
  return result;
}

void PostCancelledLogin(std::uint32_t owner_window) {
  PostToMainWindow(owner_window, to_main_window::LoginGivenUp{});
}

bool IsUacEnabled() { return false; }

}  // namespace ylcs
