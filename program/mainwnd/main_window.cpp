#include "program/mainwnd/main_window.h"

#include <unistd.h>

#include <cstdlib>

#include "platform/folders.h"
#include "platform/idle_call.h"
#include "platform/keys.h"
#include "platform/main_windows.h"
#include "platform/popup_menu.h"
#include "platform/skin_image.h"
#include "platform/step_trace.h"
#include "platform/window_client.h"
#include "program/app/settings.h"
#include "program/game/add_account_dialog.h"
#include "program/game/cache_cleanup.h"
#include "program/hotkeys/setting_dlg.h"
#include "program/net/update.h"
#include "program/notice/pop_info_dlg.h"
#include "program/ui/message_box.h"
#include "rules/app/program_files.h"
#include "rules/app/program_messages.h"
#include "rules/base/overloaded.h"
#include "rules/hotkeys/virtual_keys.h"
#include "rules/mainwnd/main_window_layout.h"

namespace ylcs {

namespace {

constexpr int kHideButtonId = 1001;
constexpr int kSoundButtonId = 1002;
constexpr int kSystemButtonId = 1003;
constexpr int kUnusedButtonId = 1004;
constexpr int kMuteTimerId = 3;
constexpr unsigned kMuteTimerMs = 400;
// The notice pop-up is created once, this long after the first frame arrived.
constexpr int kNoticeTimerId = 4;
constexpr unsigned kNoticeDelayMs = 5000;
constexpr int kTrayIconSize = 32;
// The system menu opens this far below its button.
constexpr int kSystemMenuGap = 2;
// The ids of the keys bound through the desktop's portal.
constexpr const char* kBossShortcut = "boss-key";
constexpr const char* kSoundShortcut = "sound-key";

DialogTemplate MakeTemplate() {
  return {
      .id = 102,
      .cx = 389,
      .cy = 246,
      .style = WS_POPUP | WS_VISIBLE | WS_SYSMENU | DS_SETFONT | DS_FIXEDSYS,
      .ex_style = WS_EX_APPWINDOW,
      .font_points = 9,
      .caption = kMessageTitle,
      .controls =
          {
              {kHideButtonId, ControlKind::Button, "", 300, 0, 18, 18},
              {kSoundButtonId, ControlKind::Button, "", 280, 0, 18, 18},
              {kSystemButtonId, ControlKind::Button, "系统", 250, 0, 29, 18},
              {kUnusedButtonId, ControlKind::Button, "", 0, 0, 10, 10, WS_CHILD},
              {kAddAccountLinkId, ControlKind::Static, "登录其他账号", 180, 4, 61, 10},
          },
  };
}

// The program that runs a login child: this program, unless a test names a stand-in.
std::string LoginChildProgram() {
  const char* stand_in = std::getenv("YLCS_CHILD_PROGRAM");
  return (stand_in && *stand_in) ? stand_in : ProgramPath();
}

Rect ToRect(const TabRect& r) { return {r.left, r.top, r.right, r.bottom}; }
Rect ToRect(const ControlPlace& r) { return {r.left, r.top, r.right, r.bottom}; }

}  // namespace

const DialogTemplate& MainWindowTemplate() {
  static const DialogTemplate kTemplate = MakeTemplate();
  return kTemplate;
}

Rect AddAccountLinkPlace(int client_width) { return ToRect(kAddAccountLink.PlaceIn(client_width)); }

CKestrun3Dlg::CKestrun3Dlg() : CDlgEx(MainWindowTemplate(), nullptr), frames_(*this) {
  RunWithoutModalState();
}

CKestrun3Dlg::~CKestrun3Dlg() {
  if (notice_) notice_->DestroyWindow();
}

void CKestrun3Dlg::DoDataExchange(CDataExchange& dx) {
  dx.Control(kHideButtonId, m_btnHide);
  dx.Control(kSystemButtonId, m_btnSystem);
  dx.Control(kSoundButtonId, m_btnSound);
  dx.Control(kAddAccountLinkId, m_lnkAddAccount);
}

bool CKestrun3Dlg::OnInitDialog() {
  CDlgEx::OnInitDialog();
  SetProgramIcon();
  // Every running copy finds this window when the keys change, and hears the keys of the desktop.
  MarkAsMainWindow(widget());
  StartGlobalKeys();

  ModifyStyle(0, WS_CLIPCHILDREN);
  SetTitle(kMessageTitle);
  UseTightCaption();
  close_strip_ = LoadSkinImage(132);
  minimize_strip_ = LoadSkinImage(136);
  SetSkin({.close = close_strip_,
           .background = LoadSkinImage(134),
           .stretch_background = true,
           .minimize = minimize_strip_,
           .maximize = LoadSkinImage(135),
           .restore = LoadSkinImage(137)});
  m_bResizable = true;
  // Out of sight until the first game frame arrives.
  MoveWindow({0, 0, 1, 1});

  hide_image_ = LoadSkinImage(138);
  sound_on_image_ = LoadSkinImage(149);
  sound_off_image_ = LoadSkinImage(148);
  system_image_ = LoadSkinImage(139);
  link_image_ = LoadSkinImage(142);
  m_btnHide.SetImage(hide_image_, false);
  m_btnSound.SetImage(sound_on_image_, false);
  m_btnSystem.SetImage(system_image_, false);
  m_btnSystem.m_clrText = {255, 255, 255};
  m_lnkAddAccount.m_clrText = {255, 255, 255};
  m_lnkAddAccount.ModifyStyle(0, SS_NOTIFY);
  m_lnkAddAccount.m_bLink = true;
  m_lnkAddAccount.m_bUnderline = true;
  m_lnkAddAccount.SetImage(link_image_);
  tab_images_ = LoadSkinImage(140);
  close_box_images_ = LoadSkinImage(141);

  maximized_place_ = std::make_unique<MaximizedPlace>(*this, [this] { return tabs_.shut_down(); });
  receiver_ = std::make_unique<MessageReceiver>(
      widget(), [this](const WindowMessage& m) { OnWindowMessage(m); },
      [this](const CopyDataRequest& request) { return OnCopyData(request); });

  StartLogin();
  LoadHotkeys();
  return true;
}

// --- Messages of other processes -----------------------------------------------------------

void CKestrun3Dlg::OnWindowMessage(const WindowMessage& m) {
  const auto decoded = DecodeMainWindowMessage({m.message, m.wparam, m.lparam});
  if (!decoded) return;
  const pid_t sender = m.sender_pid;
  std::visit(Overloaded{
                 [&](const to_main_window::FrameReady& ready) {
                   OnGameFrameReady(ready.frame, ready.game_list, sender);
                 },
                 [&](const to_main_window::LoginGivenUp&) {
                   // A login given up will never bring its frame: its caption is free again.
                   tabs_.tabs().DropPending(sender);
                   OnSystemClose(true);
                 },
                 [&](const to_main_window::SystemClose&) { OnSystemClose(false); },
                 [&](const to_main_window::HandedKey& key) {
                   OnKey({key.alt ? WM_SYSKEYDOWN : WM_KEYDOWN, key.virtual_key,
                          ModifiersOfForwardedKey(key.virtual_key), key.lparam});
                 },
                 [&](const to_main_window::HotkeysChanged&) { LoadHotkeys(); },
                 [&](const to_main_window::AddAccount& add) { OnAddAccount(add.new_tab); },
                 [&](const to_main_window::KeyAction& press) { RunKeyAction(press.action); },
             },
             *decoded);
}

bool CKestrun3Dlg::OnCopyData(const CopyDataRequest& request) {
  // Captions of logins whose process has ended since will never get their frame.
  for (const pid_t child : tabs_.tabs().PendingChildren()) {
    if (!ProcessExists(child)) tabs_.tabs().DropPending(child);
  }
  return tabs_.tabs().AddCaption(request.sender_pid, request.text);
}

void CKestrun3Dlg::OnGameFrameReady(WindowId frame, bool hall, pid_t child) {
  // Only a frame of the process that announces it: its receiver's mark names that process.
  if (child == 0 || child == getpid() || ProgramWindowProcess(frame) != child) return;
  // The mark and the pid are the sender's word. The X server's record of the window's client
  // must name the same process, of this user, running the program the logins run: no other
  // client of the display gets a window of its own into the tabs.
  if (WindowClientProcess(frame) != child || !ProcessRunsFile(child, LoginChildProgram())) return;
  Apply(tabs_.FrameReady(frame, hall, child));
  if (!notice_timer_started_) SetTimer(kNoticeTimerId, kNoticeDelayMs);
  notice_timer_started_ = true;
}

void CKestrun3Dlg::OnAddAccount(bool new_tab) { Apply(tabs_.AddAccount(new_tab ? 1 : 0)); }

void CKestrun3Dlg::OnSystemClose(bool cancelled_login) {
  if (auto effects = tabs_.SystemClose(cancelled_login)) {
    Apply(*effects);
  } else {
    // As a dialog takes the close command: OnCancel decides.
    SendMessage(WM_CLOSE);
  }
}

void CKestrun3Dlg::Apply(const TabEffects& effects) {
  for (const TabEffect& e : effects) {
    switch (e.action) {
      case TabAction::ToggleMaximize: maximized_place_->Toggle(); break;
      case TabAction::StartMuteTimer: SetTimer(kMuteTimerId, kMuteTimerMs); break;
      case TabAction::AddTrayIcon: AddTrayIcon(); break;
      case TabAction::AdoptHall: frames_.AdoptHall(e.frame); break;
      case TabAction::HideFrames: frames_.HideAll(); break;
      case TabAction::AdoptTab: frames_.AdoptTab(e.frame); break;
      case TabAction::ShowTab: frames_.ShowTab(e.frame); break;
      case TabAction::ForgetLogin: login_process_.reset(); break;
      case TabAction::TerminateLogin:
        if (login_process_) login_process_->TerminateAndReap();
        login_process_.reset();
        break;
      case TabAction::ApplyMinimumSize: ApplyMinimumSize(); break;
      case TabAction::InvalidateStrip: InvalidateRect(ToRect(StripBounds(e.value))); break;
      case TabAction::InvalidateTab: InvalidateTab(TabBounds(e.value)); break;
      case TabAction::InvalidateCloseBox: InvalidateTab(CloseBoxBounds(e.value)); break;
      case TabAction::ResetStrip: strip_.Reset(); break;
      // The boxes block this window's input: owned by it, they stay above it.
      case TabAction::AskCloseAccount:
        Apply(tabs_.CloseTabAnswered(e.value,
                                     ShowMessageBox(GetSafeXid(), e.text, kMessageTitle, MB_YESNO) == IDYES));
        break;
      case TabAction::AskCloseWindow:
        Apply(tabs_.CloseWindowAnswered(ShowMessageBox(GetSafeXid(), e.text, kMessageTitle, MB_YESNO) ==
                                        IDYES));
        break;
      case TabAction::ShowNotice: ShowMessageBox(GetSafeXid(), e.text, kMessageTitle, MB_OK); break;
      case TabAction::StartLogin: StartLogin(); break;
      case TabAction::StartNewWindow: StartDetached(PlainArguments(ProgramPath())); break;
      case TabAction::CloseFrame: CloseFrame(e.frame); break;
      case TabAction::ReleaseHall: frames_.ReleaseHall(e.frame); break;
      case TabAction::StopKeyListener:
        if (key_listener_) key_listener_->Stop();
        portal_.reset();
        break;
      case TabAction::RemoveTrayIcon: tray_.reset(); break;
      case TabAction::StopMuteTimer: KillTimer(kMuteTimerId); break;
      case TabAction::EndWindow:
        // Every way out ends here, also from within a dialog's run (the settings dialog open when
        // the tray's "退出" is chosen): every run ends, this window's with them.
        system_menu_source_.reset();
        EndEveryModalRun();
        EndDialog(IDCANCEL);
        break;
    }
  }
}

void CKestrun3Dlg::CloseFrame(WindowId frame) {
  // Ask the frame to close, and give its window back to the desktop before the socket goes.
  PostToFrame(frame, to_frame::Close{});
  frames_.CloseTab(frame);
}

void CKestrun3Dlg::ShowNextTab() {
  if (count() == 0 || !IsWindowVisible()) return;
  GdkWindow* window = gtk_widget_get_window(widget());
  if (window && (gdk_window_get_state(window) & GDK_WINDOW_STATE_ICONIFIED)) return;
  if (count() >= 2 && !frames_.IsHallShown()) {
    InvalidateTab(TabBounds(tabs_.current()));
    tabs_.SetCurrent((tabs_.current() + 1) % count());
    InvalidateTab(TabBounds(tabs_.current()));
  }
  frames_.ShowTab(tabs_.tabs().at(tabs_.current()).frame);
}

void CKestrun3Dlg::CloseTab(int index) { Apply(tabs_.CloseTab(index)); }

void CKestrun3Dlg::StartLogin() {
  if (tabs_.shut_down()) return;
  auto child = ChildProcess::Start(NewTabArguments(LoginChildProgram(), GetSafeXid(), count()));
  if (!child) return;
  login_process_ = std::move(child);
  TraceStep("login child started");
  tabs_.LoginStarted();
}

void CKestrun3Dlg::ShowAddAccountPrompt() {
  if (!add_account_) {
    add_account_ = std::make_unique<CAddAccDlg>(this, [this](bool new_tab) {
      // The answer comes from the prompt's button: carried out once its click has been handled.
      RunSoon([this, new_tab] { OnAddAccount(new_tab); });
    });
    if (!add_account_->Create(this)) {
      add_account_.reset();
      return;
    }
  }
  // Right below the link, right-aligned with it.
  const Rect window = GetWindowRect();
  const Rect link = m_lnkAddAccount.GetWindowRect();
  const Rect prompt = add_account_->GetWindowRect();
  const int x = window.left + link.right - prompt.width();
  const int y = window.top + link.bottom;
  add_account_->MoveWindow({x, y, x + prompt.width(), y + prompt.height()});
  add_account_->ShowWindow(true);
  // Shown active, as a dialog is shown: the keys go to it, and a click elsewhere takes the
  // activation away and hides it.
  add_account_->BringToTop();
}

void CKestrun3Dlg::ShowNotice() {
  if (notice_made_) return;
  notice_made_ = true;
  notice_ = std::make_unique<CPopInfoDlg>(this, FetchNotice());
  if (!notice_->Create(this)) {
    notice_.reset();
    return;
  }
  notice_->ShowIfOwnerVisible();
}

void CKestrun3Dlg::HideOrRestore() {
  if (IsWindowVisible()) {
    // The game frames are children of this window: they go with it.
    ShowWindow(false);
    if (add_account_) add_account_->ShowWindow(false);
    if (notice_) notice_->ShowWindow(false);
    if (menu_settings_ != nullptr && menu_settings_->IsWindowVisible()) EndMenuSettingsDialogLater();
  } else {
    ShowWindow(true);
    gtk_window_deiconify(gtk_window());
    BringToFront();
  }
}

void CKestrun3Dlg::BringToFront() {
  GdkWindow* window = gtk_widget_get_window(widget());
  if (window == nullptr) return;
  gdk_window_raise(window);
  PresentNow(gtk_window());
}

void CKestrun3Dlg::EndMenuSettingsDialogLater() {
  if (end_menu_settings_) return;
  RunWhenIdle(end_menu_settings_, [this] {
    if (menu_settings_ != nullptr && menu_settings_->IsWindowVisible()) menu_settings_->EndDialog(IDCANCEL);
  });
}

void CKestrun3Dlg::RunSettingsDialog() {
  if (menu_settings_ != nullptr) return;
  CSettingDlg dialog(this);
  menu_settings_ = &dialog;
  // Keys the desktop has bound never reach the dialog's edits: it gives them back meanwhile.
  portal_paused_ = true;
  if (portal_) portal_->Close();
  dialog.DoModal();
  menu_settings_ = nullptr;
  end_menu_settings_.reset();
  portal_paused_ = false;
  BindPortalKeys();
}

void CKestrun3Dlg::StartGlobalKeys() {
  key_listener_ = std::make_unique<GlobalKeyListener>(
      [this](int virtual_key, int modifiers) { OnGlobalKeyDown(virtual_key, modifiers); });
  // Until the portal serves the keys (or where it never does), the keys X11 shows: those typed
  // while one of the program's windows has the focus, in a Wayland session.
  key_listener_->Start();
  if (!InWaylandSession()) return;
  GlobalShortcutsPortal::Handlers handlers;
  // Carried out from the main loop, once the portal's signal has been handled.
  handlers.activated = [this](const std::string& id) {
    if (id == kBossShortcut) RunSoon([this] { RunKeyAction(kBossKeyAction); });
    if (id == kSoundShortcut) RunSoon([this] { RunKeyAction(kSoundKeyAction); });
  };
  handlers.availability = [this](bool serving, const std::string& reason) {
    OnPortalAvailability(serving, reason);
  };
  portal_ = std::make_unique<GlobalShortcutsPortal>(std::move(handlers));
}

void CKestrun3Dlg::BindPortalKeys() {
  if (!portal_ || portal_paused_ || tabs_.shut_down()) return;
  std::vector<GlobalShortcutsPortal::Shortcut> shortcuts;
  // A key stored as "无" is bound to nothing.
  if (const std::string trigger = PortalTrigger(boss_key_); !trigger.empty()) {
    shortcuts.push_back({kBossShortcut, "老板键：隐藏或显示游戏窗口", trigger});
  }
  if (const std::string trigger = PortalTrigger(sound_key_); !trigger.empty()) {
    shortcuts.push_back({kSoundShortcut, "声音键：游戏静音或恢复声音", trigger});
  }
  portal_->Bind(std::move(shortcuts));
}

void CKestrun3Dlg::OnPortalAvailability(bool serving, const std::string& reason) {
  TraceStep(serving ? "global keys from the portal" : "global keys from X11");
  if (serving) {
    // One source of key presses: the desktop's.
    if (key_listener_) key_listener_->Stop();
    return;
  }
  if (key_listener_ && !key_listener_->listening() && !tabs_.shut_down()) key_listener_->Start();
  if (!portal_failure_told_) {
    portal_failure_told_ = true;
    g_printerr(
        "ylcskelvo: %s; the boss key and the sound key reach the program only while one of its windows "
        "has the focus\n",
        reason.c_str());
  }
}

void CKestrun3Dlg::OnGlobalKeyDown(int virtual_key, int modifiers) {
  last_global_key_ = virtual_key;
  last_global_modifiers_ = modifiers;
  if (MatchesHotKey(boss_key_, virtual_key, modifiers)) {
    RunKeyAction(kBossKeyAction);
  } else if (MatchesHotKey(sound_key_, virtual_key, modifiers)) {
    RunKeyAction(kSoundKeyAction);
  }
}

void CKestrun3Dlg::RunKeyAction(std::uint32_t action) {
  // Until the first game frame there is nothing to hide or to mute.
  if (count() == 0) return;
  if (action == kBossKeyAction) HideOrRestore();
  if (action == kSoundKeyAction) ToggleMute();
}

int CKestrun3Dlg::ModifiersOfForwardedKey(int virtual_key) const {
  // A frame forwards a key after it went down; the keys held may have been let go since. The
  // listener saw that key go down with the modifiers held then.
  if (key_listener_ && key_listener_->listening() && virtual_key == last_global_key_) {
    return last_global_modifiers_;
  }
  return CurrentModifierBits();
}

void CKestrun3Dlg::ToggleMute() { mute_ = mute_ == 0 ? 1 : 0; }

void CKestrun3Dlg::UpdateSoundButton() {
  if (mute_ == shown_mute_) return;
  shown_mute_ = mute_;
  m_btnSound.SetImage(mute_ ? sound_off_image_ : sound_on_image_, false);
  m_btnSound.Invalidate();
}

void CKestrun3Dlg::LoadHotkeys() {
  boss_key_ = ReadBossKey();
  window_switch_key_ = ReadWindowSwitchKey();
  for (const GameTab& tab : tabs_.tabs().tabs()) PostToFrame(tab.frame, to_frame::ReloadHotkeys{});
  if (tabs_.hall() != 0) PostToFrame(tabs_.hall(), to_frame::ReloadHotkeys{});
  sound_key_ = ReadSoundKey();
  BindPortalKeys();
}

// --- Menus and the tray icon ------------------------------------------------------------------

void CKestrun3Dlg::AddTrayIcon() {
  if (tray_ || tabs_.shut_down()) return;
  const GObjectPtr<GdkPixbuf> icon = LoadProgramIcon(kTrayIconSize);
  TrayHandlers handlers;
  // Both come from the main loop, but from inside the icon's own delivery: what they start (the
  // menu's own loop, an exit that removes the icon) runs once that has returned.
  handlers.activate = [this] { RunSoon([this] { HideOrRestore(); }); };
  handlers.context_menu = [this](int x, int y) {
    tray_menu_point_ = Point{x, y};
    RunSoon([this] { ShowTrayMenu(); });
  };
  tray_ = std::make_unique<TrayIcon>(kMessageTitle, icon.get(), std::move(handlers));
}

void CKestrun3Dlg::ShowSystemMenuLater() {
  // The button's click arrives inside the toolkit's event handling: the menu's own loop runs
  // from the main loop instead.
  if (system_menu_source_) return;
  RunWhenIdle(system_menu_source_, [this] { ShowSystemMenu(); });
}

void CKestrun3Dlg::ShowSystemMenu() {
  GdkWindow* window = gtk_widget_get_window(widget());
  if (window == nullptr || !m_btnSystem.IsWindow()) return;
  int origin_x = 0;
  int origin_y = 0;
  gdk_window_get_origin(window, &origin_x, &origin_y);
  const Rect button = m_btnSystem.GetWindowRect();
  RunMenu(MainMenuKind::System, origin_x + button.left, origin_y + button.bottom + kSystemMenuGap,
          MenuCorner::TopLeft);
}

void CKestrun3Dlg::ShowTrayMenu() {
  Point at{};
  if (tray_menu_point_) {
    at = *tray_menu_point_;
  } else {
    PointerPosition(at.x, at.y);
  }
  tray_menu_point_.reset();
  RunMenu(MainMenuKind::Tray, at.x, at.y, MenuCorner::BottomRight);
}

void CKestrun3Dlg::RunMenu(MainMenuKind kind, int x, int y, MenuCorner corner) {
  if (menu_open_ || tabs_.shut_down()) return;
  menu_open_ = true;
  const int chosen = TrackPopupMenu(MainMenuItems(kind, FormatHotKey(ReadBossKey())), x, y, corner);
  menu_open_ = false;
  OnMenuCommand(chosen);
}

void CKestrun3Dlg::OnMenuCommand(int id) {
  switch (id) {
    case kMenuRefresh: OnKey({WM_KEYDOWN, VK_F5, 0, kSynthesizedMarker}); break;
    case kMenuHideOrRestore: HideOrRestore(); break;
    case kMenuClearCache:
      // Nobody waits for the cleanup: the player is told at once.
      ClearCaches();
      ShowMessageBox(GetSafeXid(), kCacheClearedMessage, kMessageTitle, MB_OK);
      break;
    case kMenuUpdate: RequestUpdate(); break;
    case kMenuSettings: RunSettingsDialog(); break;
    case kMenuExit: Apply(tabs_.Shutdown()); break;
    default: break;  // the version line, or no choice
  }
}

void CKestrun3Dlg::ClearCaches() {
  // Where the engine runs already: loading it here for a cleanup would keep it (and a network
  // process with the cookie store) in this process until the program ends.
  WindowId frame = tabs_.hall();
  if (count() > 0) frame = tabs_.tabs().at(tabs_.current()).frame;
  if (frame != 0 && PostToFrame(frame, to_frame::ClearBrowserData{})) return;
  DeleteCacheFiles();
}

void CKestrun3Dlg::RequestUpdate() {
  // The check tells the player itself when there is nothing new.
  if (!RunForcedUpdateCheck(GetSafeXid())) return;
  StartUpdatingProgram();
  Apply(tabs_.Shutdown());
}

void CKestrun3Dlg::OnCancel() { Apply(tabs_.CloseWindow()); }

void CKestrun3Dlg::ApplyMinimumSize() {
  GdkGeometry hints{};
  hints.min_width = MinimumWidth(count());
  hints.min_height = MinimumHeight(count());
  gtk_window_set_geometry_hints(gtk_window(), nullptr, &hints, GDK_HINT_MIN_SIZE);
}

// --- Window messages -------------------------------------------------------------------------

bool CKestrun3Dlg::PreTranslateMessage(const Msg& msg) {
  if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN || msg.message == WM_CHAR) {
    const int modifiers = msg.key ? ModifierBitsOf(msg.key->state) : CurrentModifierBits();
    if (OnKey(
            {msg.message, static_cast<int>(msg.wparam), modifiers, static_cast<std::int32_t>(msg.lparam)})) {
      return true;
    }
  }
  return CDlgEx::PreTranslateMessage(msg);
}

bool CKestrun3Dlg::OnKey(const KeyPress& press) {
  switch (MainWindowKeyOf(press, window_switch_key_, count() > 0)) {
    case MainWindowKey::None: return false;
    case MainWindowKey::ShowNextTab: ShowNextTab(); return true;
    case MainWindowKey::Swallow: return true;
    case MainWindowKey::HandFavoritesKey: HandToShownTab(to_frame::FavoritesKey{press.lparam}); return true;
    case MainWindowKey::HandReloadKey: HandToShownTab(to_frame::ReloadKey{press.lparam}); return true;
  }
  return false;
}

void CKestrun3Dlg::HandToShownTab(const FrameMessage& key) {
  if (count() == 0) return;
  const WindowId current = tabs_.tabs().at(tabs_.current()).frame;
  if (frames_.IsTabShown(current)) {
    PostToFrame(current, key);
  } else if (frames_.IsHallShown()) {
    PostToFrame(tabs_.hall(), key);
  }
}

void CKestrun3Dlg::OnSysCommand(unsigned command, std::intptr_t lparam) {
  if (command == SC_CLOSE && lparam == 0) {
    OnSystemClose(false);
    return;
  }
  if (command == SC_RESTORE && count() == 0) gtk_window_deiconify(gtk_window());
  CDlgEx::OnSysCommand(command, lparam);
}

bool CKestrun3Dlg::OnCommand(int id, unsigned code) {
  switch (id) {
    case kHideButtonId: HideOrRestore(); return true;
    case kSoundButtonId: ToggleMute(); return true;
    case kSystemButtonId: ShowSystemMenuLater(); return true;
    case kAddAccountLinkId: ShowAddAccountPrompt(); return true;
    default: return CDlgEx::OnCommand(id, code);
  }
}

void CKestrun3Dlg::OnTimer(int id) {
  if (id == kNoticeTimerId) {
    KillTimer(kNoticeTimerId);
    ShowNotice();
    return;
  }
  if (id == kMuteTimerId) {
    for (const GameTab& tab : tabs_.tabs().tabs()) {
      PostToFrame(tab.frame, to_frame::SetMute{mute_ != 0});
    }
    UpdateSoundButton();
  }
  CDlgEx::OnTimer(id);
}

void CKestrun3Dlg::OnSize(int width, int height) {
  frames_.PlaceShown(count() > 0 ? tabs_.tabs().at(tabs_.current()).frame : 0);
  CDlgEx::OnSize(width, height);
  if (width != last_width_ && m_btnHide.IsWindow()) {
    m_btnHide.MoveWindow(ToRect(kHideButton.PlaceIn(width)));
    m_btnSound.MoveWindow(ToRect(kSoundButton.PlaceIn(width)));
    m_btnSystem.MoveWindow(ToRect(kSystemButton.PlaceIn(width)));
    m_lnkAddAccount.MoveWindow(AddAccountLinkPlace(width));
  }
  last_width_ = width;
  if (maximized_place_) maximized_place_->Hold();
}

void CKestrun3Dlg::OnMove(int x, int y) {
  CDlgEx::OnMove(x, y);
  if (maximized_place_) maximized_place_->Hold();
}

// --- Tab strip ---------------------------------------------------------------------------------

bool CKestrun3Dlg::OnEraseBkgnd(cairo_t* cr) {
  CDlgEx::OnEraseBkgnd(cr);
  TextLayout text(GetFont());
  for (int i = 0; i < count(); ++i) {
    const int look = TabImageIndex(i, tabs_.current(), strip_.hot());
    const TabRect tab = TabBounds(i);
    DrawSkinPiece(cr, tab_images_,
                  {{look * kTabWidth, 0, (look + 1) * kTabWidth, kTabHeight},
                   {tab.left, tab.top, tab.left + kTabWidth, tab.top + kTabHeight}});
    if (i == strip_.hot() && strip_.close_box() != CloseBoxState::Off) {
      const int state = static_cast<int>(strip_.close_box());
      const TabRect box = CloseBoxBounds(i);
      DrawSkinPiece(cr, close_box_images_,
                    {{state * kTabCloseBoxSize, 0, (state + 1) * kTabCloseBoxSize, kTabCloseBoxSize},
                     {box.left, box.top, box.left + kTabCloseBoxSize, box.top + kTabCloseBoxSize}});
    }
    SetSourceRgb(cr, {255, 255, 255});
    text.Draw(cr, tabs_.tabs().at(i).caption, ToRect(CaptionBounds(i)), {});
  }
  return true;
}

void CKestrun3Dlg::InvalidateTab(const TabRect& rect) { InvalidateRect(ToRect(rect)); }

void CKestrun3Dlg::ApplyStripEffects(const StripEffects& effects) {
  for (const TabRect& rect : effects.invalidate) InvalidateTab(rect);
  if (effects.tooltip == TooltipAction::Show && effects.tooltip_tab >= 0 && effects.tooltip_tab < count()) {
    tooltip_.SetText(tabs_.tabs().at(effects.tooltip_tab).caption);
    tooltip_.PointerRests();
  } else if (effects.tooltip == TooltipAction::Hide) {
    tooltip_.Hide();
  } else if (strip_.tooltip_active()) {
    tooltip_.PointerRests();
  }
}

HitCode CKestrun3Dlg::OnNcHitTest(Point point) {
  const HitCode base = CDlgEx::OnNcHitTest(point);
  ApplyStripEffects(strip_.HitTest(point.x, point.y, count(), IsLeftButtonDown(), base == HitCode::Caption));
  return base;
}

void CKestrun3Dlg::OnMouseLeave() {
  ApplyStripEffects(strip_.MouseLeave());
  strip_.LeaveTrackingEnded();
  tooltip_.Hide();
  CDlgEx::OnMouseLeave();
}

void CKestrun3Dlg::PressOnStrip(Point point) {
  const auto tab = TabAtPoint(point.x, point.y, count());
  if (!tab) return;
  const int b = *tab;
  if (b != tabs_.current()) {
    const int old = tabs_.current();
    tabs_.SetCurrent(b);
    frames_.ShowTab(tabs_.tabs().at(b).frame);
    InvalidateTab(TabBounds(old));
    InvalidateTab(TabBounds(b));
  } else if (frames_.IsHallShown()) {
    frames_.ShowTab(tabs_.tabs().at(b).frame);
  }
  if (IsOnCloseBox(point.x, point.y, b)) ApplyStripEffects(strip_.PressCloseBox(b));
}

bool CKestrun3Dlg::ReleaseOnStrip(Point point) {
  if (!TabAtPoint(point.x, point.y, count())) return false;
  if (const auto tab = CloseBoxTabAtPoint(point.x, point.y, count())) CloseTab(*tab);
  return true;
}

bool CKestrun3Dlg::MiddleReleaseOnStrip(Point point) {
  const auto tab = TabAtPoint(point.x, point.y, count());
  if (!tab) return false;
  CloseTab(*tab);
  return true;
}

void CKestrun3Dlg::OnNcLButtonDown(HitCode hit, Point point) {
  if (TabAtPoint(point.x, point.y, count())) {
    PressOnStrip(point);
    return;
  }
  CDlgEx::OnNcLButtonDown(hit, point);
}

void CKestrun3Dlg::OnLButtonDown(Point point) {
  PressOnStrip(point);
  CDlgEx::OnLButtonDown(point);
}

void CKestrun3Dlg::OnNcLButtonUp(HitCode hit, Point point) {
  if (!ReleaseOnStrip(point)) CDlgEx::OnNcLButtonUp(hit, point);
}

void CKestrun3Dlg::OnLButtonUp(Point point) {
  ReleaseOnStrip(point);
  CDlgEx::OnLButtonUp(point);
}

void CKestrun3Dlg::OnNcMButtonUp(HitCode hit, Point point) {
  if (!MiddleReleaseOnStrip(point)) CDlgEx::OnNcMButtonUp(hit, point);
}

void CKestrun3Dlg::OnMButtonUp(Point point) {
  if (!MiddleReleaseOnStrip(point)) CDlgEx::OnMButtonUp(point);
}

void CKestrun3Dlg::OnNcLButtonDblClk(HitCode hit, Point point) {
  // Double-clicks on the tabs neither maximise nor restore.
  if (!TabAtPoint(point.x, point.y, count())) CDlgEx::OnNcLButtonDblClk(hit, point);
}

void CKestrun3Dlg::OnLButtonDblClk(Point point) {
  if (!TabAtPoint(point.x, point.y, count())) CDlgEx::OnLButtonDblClk(point);
}

void RunMainWindow() {
  CKestrun3Dlg window;
  window.DoModal();
}

}  // namespace ylcs
