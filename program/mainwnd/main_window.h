#pragma once
// The main window: a skinned window holding up to three game tabs, each the game frame of a
// login child process (held by TabFrames). It starts the login children, receives every
// message between the program's windows, draws the tab strip in its caption band and relays
// keys, mute state and hotkey changes to the frames.

#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "platform/global_key_listener.h"
#include "platform/global_shortcuts_portal.h"
#include "platform/handles.h"
#include "platform/idle_call.h"
#include "platform/message_transport.h"
#include "platform/process.h"
#include "platform/tray_icon.h"
#include "program/mainwnd/main_menus.h"
#include "program/mainwnd/maximized_place.h"
#include "program/mainwnd/tab_frames.h"
#include "program/ui/btn_ex.h"
#include "program/ui/dlg_ex.h"
#include "program/ui/static_ex.h"
#include "program/ui/tooltip.h"
#include "rules/app/settings_values.h"
#include "rules/hotkeys/window_keys.h"
#include "rules/mainwnd/main_window_tabs.h"
#include "rules/mainwnd/tab_strip.h"

namespace ylcs {

class CAddAccDlg;
class CPopInfoDlg;
class CSettingDlg;

const DialogTemplate& MainWindowTemplate();
// The link "登录其他账号" in the caption band, control kAddAccountLinkId, for a client width.
inline constexpr int kAddAccountLinkId = 1005;
Rect AddAccountLinkPlace(int client_width);

class CKestrun3Dlg : public CDlgEx {
 public:
  CKestrun3Dlg();
  ~CKestrun3Dlg() override;

  int tab_count() const { return count(); }

  // Runs the settings dialog modally as the system menu opens it: the boss key ends it.
  void RunSettingsDialog();

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  bool OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override;
  bool PreTranslateMessage(const Msg& msg) override;
  void OnSysCommand(unsigned command, std::intptr_t lparam) override;
  bool OnCommand(int id, unsigned code) override;
  void OnTimer(int id) override;
  void OnSize(int width, int height) override;
  void OnMove(int x, int y) override;
  bool OnEraseBkgnd(cairo_t* cr) override;
  HitCode OnNcHitTest(Point point) override;
  void OnNcLButtonDown(HitCode hit, Point point) override;
  void OnNcLButtonUp(HitCode hit, Point point) override;
  void OnNcLButtonDblClk(HitCode hit, Point point) override;
  void OnNcMButtonUp(HitCode hit, Point point) override;
  void OnLButtonDown(Point point) override;
  void OnLButtonUp(Point point) override;
  void OnLButtonDblClk(Point point) override;
  void OnMButtonUp(Point point) override;
  void OnMouseLeave() override;

 private:
  // Messages of other processes.
  void OnWindowMessage(const WindowMessage& message);
  bool OnCopyData(const CopyDataRequest& request);
  void OnGameFrameReady(WindowId frame, bool hall, pid_t child);
  void OnAddAccount(bool new_tab);
  // The window is asked to close: by the desktop or its close box, or by a login given up.
  void OnSystemClose(bool cancelled_login);

  // The keys the main window answers itself (kMainWindowKeys): pressed in it, or handed on by a
  // game frame. False for a key it leaves alone.
  bool OnKey(const KeyPress& press);
  // Hands a key to the tab shown, or to the game list when it shows.
  void HandToShownTab(const FrameMessage& key);

  // Runs `work` from the main loop, in order, once the call that asks for it has returned.
  void RunSoon(std::function<void()> work) { later_.Post(std::move(work), G_PRIORITY_DEFAULT); }

  // Carries out what the tab decisions ask, in order (answers to questions come back here).
  void Apply(const TabEffects& effects);
  int count() const { return tabs_.tabs().count(); }

  void StartLogin();
  void ShowNextTab();
  void CloseTab(int index);
  void CloseFrame(WindowId frame);
  void ShowAddAccountPrompt();
  // Fetches the notice and makes its pop-up, the first time only.
  void ShowNotice();
  void HideOrRestore();
  void BringToFront();
  void ToggleMute();
  void LoadHotkeys();

  // The menus, each shown from the main loop and acted on once it has closed.
  void ShowSystemMenuLater();
  void ShowSystemMenu();
  void ShowTrayMenu();
  void RunMenu(MainMenuKind kind, int x, int y, MenuCorner corner);
  void OnMenuCommand(int id);
  void RequestUpdate();
  // Clears the web caches through a game frame's process, or deletes their files without the engine.
  void ClearCaches();
  void AddTrayIcon();

  // The global keys: the boss key and the sound key, whatever application has the focus.
  void OnGlobalKeyDown(int virtual_key, int modifiers);
  // What the boss key (kBossKeyAction) or the sound key (kSoundKeyAction) does when pressed.
  void RunKeyAction(std::uint32_t action);
  // In a Wayland session the desktop's portal binds the boss key and the sound key (the
  // window-switch key stays with the focused window); the listener hears them only while it does not.
  void StartGlobalKeys();
  void BindPortalKeys();
  void OnPortalAvailability(bool serving, const std::string& reason);
  // The modifier bits of a key message that carries no key event (forwarded by a game frame).
  int ModifiersOfForwardedKey(int virtual_key) const;
  // Ends the settings dialog opened from the menu, from the main loop: ending a modal dialog
  // inside the key listener's callback would run its nested loop's end from within a watch.
  void EndMenuSettingsDialogLater();

  void ApplyStripEffects(const StripEffects& effects);
  void InvalidateTab(const TabRect& rect);
  void PressOnStrip(Point point);
  bool ReleaseOnStrip(Point point);
  bool MiddleReleaseOnStrip(Point point);
  void ApplyMinimumSize();
  void UpdateSoundButton();

  std::unique_ptr<MessageReceiver> receiver_;
  CBtnEx m_btnHide;
  CBtnEx m_btnSound;
  CBtnEx m_btnSystem;
  CStaticEx m_lnkAddAccount;
  SkinImage close_strip_;
  SkinImage minimize_strip_;
  SkinImage hide_image_;
  SkinImage sound_on_image_;
  SkinImage sound_off_image_;
  SkinImage system_image_;
  SkinImage link_image_;
  SkinImage tab_images_;        // PNG 140: normal, hot, current
  SkinImage close_box_images_;  // PNG 141: normal, hover, pressed

  int mute_ = 0;
  int shown_mute_ = 1;  // the sound button's picture last shown for this flag
  std::optional<ChildProcess> login_process_;
  MainWindowTabs tabs_;
  TabFrames frames_;
  std::unique_ptr<MaximizedPlace> maximized_place_;  // made with the window
  TabStripState strip_;
  CToolTip tooltip_{500};
  std::unique_ptr<CAddAccDlg> add_account_;
  std::unique_ptr<CPopInfoDlg> notice_;  // made once, when the first tab has been open a while
  bool notice_made_ = false;
  HotKey boss_key_{-1, -1};
  HotKey window_switch_key_{-1, -1};
  HotKey sound_key_{-1, -1};
  std::unique_ptr<GlobalKeyListener> key_listener_;
  std::unique_ptr<GlobalShortcutsPortal> portal_;
  bool portal_paused_ = false;  // the settings dialog captures keys: no session meanwhile
  bool portal_failure_told_ = false;
  // The last key the listener saw go down, with the modifiers held at that moment.
  int last_global_key_ = 0;
  int last_global_modifiers_ = 0;
  std::unique_ptr<TrayIcon> tray_;
  std::optional<Point> tray_menu_point_;  // where the tray host asked for the menu
  bool menu_open_ = false;
  GSourceId system_menu_source_;
  CSettingDlg* menu_settings_ = nullptr;  // the settings dialog while the menu runs it
  GSourceId end_menu_settings_;
  int last_width_ = 0;
  bool notice_timer_started_ = false;
  // Work of this window's own for the main loop (RunSoon); withdrawn first when the window goes.
  MainLoopQueue later_;
};

// Runs the main window modally until it ends.
void RunMainWindow();

}  // namespace ylcs
