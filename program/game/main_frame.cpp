#include "program/game/main_frame.h"

#include <chrono>

#include "platform/embedding.h"
#include "platform/idle_call.h"
#include "platform/server_config.h"
#include "program/app/settings.h"
#include "program/extras/favorites_opener.h"
#include "program/game/cache_cleanup.h"
#include "rules/app/program_messages.h"
#include "rules/base/overloaded.h"
#include "rules/hotkeys/virtual_keys.h"
#include "rules/hotkeys/window_keys.h"
#include "rules/ui/dialog_results.h"

namespace ylcs {

namespace {

constexpr guint kRaiseOwnerMs = 10;

bool IsPlainF5(HotKey key) { return key.virtual_key == VK_F5 && key.modifiers == 0; }

}  // namespace

CMainFrame::CMainFrame(const GameFrameStart& start, std::unique_ptr<CGmWndView> started_view)
    : owner_window_(start.owner_window),
      owner_(start.owner_window),
      owner_alive_(start.owner_window),
      start_address_(start.address) {
  plug_ = NewEmbeddedWindow();
  gtk_window_set_title(GTK_WINDOW(plug_), kMessageTitle);
  gtk_window_set_default_size(GTK_WINDOW(plug_), 10, 10);
  g_signal_connect(plug_, "key-press-event", G_CALLBACK(&CMainFrame::OnKeyPress), this);
  // Taken out of its tab (or closed by the desktop): the frame has nothing left to show.
  g_signal_connect(plug_, "delete-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer self) -> gboolean {
                     static_cast<CMainFrame*>(self)->Close();
                     return TRUE;
                   }),
                   this);

  const bool started = started_view != nullptr;
  view_ = started ? std::move(started_view)
                  : std::make_unique<CGmWndView>(start.game_list, owner_window_, CGmWndView::Events{});
  gtk_container_add(GTK_CONTAINER(plug_), view_->widget());
  gtk_widget_show(view_->widget());
  // The page is the frame's focus from the start and stays so: when the main window hands the
  // keyboard to this frame, the page has it, with no click into it first. A socket that moves the
  // focus into the frame asks for its first control, which the page refuses, and the frame is
  // left with none: the page takes it back from the main loop.
  gtk_widget_grab_focus(view_->widget());
  g_signal_connect_after(plug_, "set-focus", G_CALLBACK(&CMainFrame::OnSetFocus), this);
  g_signal_connect(view_->widget(), "button-press-event", G_CALLBACK(&CMainFrame::OnButtonPress), this);

  receiver_ = std::make_unique<MessageReceiver>(plug_, [this](const WindowMessage& m) { OnMessage(m); });
  if (owner_.IsAlive()) {
    PostToMainWindow(owner_window_, to_main_window::FrameReady{receiver_->id(), start.game_list});
  }
  LoadHotkeys();
  RunEvery(owner_watch_, kOwnerWatchPeriod, [this] {
    CheckOwner();
    return true;
  });
  // The events come last: a view that started its page before the frame may have completed it
  // already, and the frame shows itself only once it has been announced.
  view_->SetEvents({[this](const std::string& uri) { OnNavigateComplete(uri); },
                    [this](const std::string& title) { page_title_ = title; }, [this] { OnPageLost(); }});
  if (!started) view_->web().Load(start.address);
}

CMainFrame::~CMainFrame() {
  owner_watch_.reset();
  raise_owner_.reset();
  recover_page_.reset();
  refocus_page_.reset();
  receiver_.reset();
  if (plug_) gtk_widget_destroy(plug_);
}

WindowId CMainFrame::id() const { return receiver_->id(); }

void CMainFrame::OnNavigateComplete(const std::string& uri) {
  page_address_ = uri;
  // The owner's socket decides where the frame lies; the frame only shows itself once it has a page.
  gtk_widget_show(plug_);
}

void CMainFrame::OnPageLost() {
  // Called inside the engine's signal: the view may be loaded again only after it has returned.
  if (recover_page_) return;
  RunWhenIdle(recover_page_, [this] { RecoverPage(); });
}

void CMainFrame::RecoverPage() {
  // One loss may be chance (memory, a fault in a plug-in); a page that is lost again would be
  // lost over and over, so the frame gives up and leaves a dead tab behind.
  if (++pages_lost_ > 1) {
    g_printerr("ylcs: the game page's web process ended again; the tab gives up\n");
    Close();
    return;
  }
  view_->web().Load(page_address_.empty() ? start_address_ : page_address_);
}

void CMainFrame::LoadHotkeys() {
  boss_key_ = ReadBossKey();
  window_switch_key_ = ReadWindowSwitchKey();
  sound_key_ = ReadSoundKey();
}

void CMainFrame::CheckOwner() {
  if (!owner_alive_.IsAlive()) {
    g_printerr("ylcs: the main window is gone; the tab ends\n");
    Close();
  }
}

void CMainFrame::Close() {
  owner_watch_.reset();
  gtk_main_quit();
}

void CMainFrame::RaiseOwner() {
  // The owner may be going away right now; then there is nothing to raise.
  owner_.Raise();
}

gboolean CMainFrame::OnButtonPress(GtkWidget*, GdkEventButton*, gpointer data) {
  auto* self = static_cast<CMainFrame*>(data);
  // Bring the main window to the front without taking the click away from the page.
  RunLater(self->raise_owner_, std::chrono::milliseconds(kRaiseOwnerMs), [self] { self->RaiseOwner(); });
  return FALSE;
}

void CMainFrame::OnSetFocus(GtkWindow*, GtkWidget* focus, gpointer data) {
  auto* self = static_cast<CMainFrame*>(data);
  if (focus != nullptr || self->refocus_page_) return;
  RunWhenIdle(self->refocus_page_, [self] {
    if (gtk_window_get_focus(GTK_WINDOW(self->plug_)) == nullptr)
      gtk_widget_grab_focus(self->view_->widget());
  });
}

gboolean CMainFrame::OnKeyPress(GtkWidget*, GdkEventKey* event, gpointer data) {
  return static_cast<CMainFrame*>(data)->PreTranslateKey(KeyStrokeOf(event)) ? TRUE : FALSE;
}

bool CMainFrame::PreTranslateKey(const KeyStroke& key) {
  const bool alt = (key.modifiers & kModAlt) != 0;
  const KeyPress press{alt ? WM_SYSKEYDOWN : WM_KEYDOWN, key.virtual_key, key.modifiers, key.lparam,
                       key.keysym};
  switch (GameFrameKeyOf(press, window_switch_key_)) {
    case GameFrameKey::None: return false;
    case GameFrameKey::HandToMainWindow:
      PostToMainWindow(owner_window_, to_main_window::HandedKey{alt, key.virtual_key, key.lparam});
      return true;
    case GameFrameKey::OpenFavorites: OpenFavorites(); return true;
    case GameFrameKey::Reload: ReloadForF5(false); return true;
  }
  return false;
}

void CMainFrame::ReloadForF5(bool synthesized) {
  // When F5 is also the boss or sound key, only the main window's own F5 reloads.
  if ((IsPlainF5(boss_key_) || IsPlainF5(sound_key_)) && !synthesized) return;
  view_->web().Reload();
}

void CMainFrame::OpenFavorites() { favorites_.OpenLater(page_title_, page_address_, owner_window_); }

void CMainFrame::OnMessage(const WindowMessage& m) {
  const auto decoded = DecodeFrameMessage({m.message, m.wparam, m.lparam});
  if (!decoded) return;
  std::visit(Overloaded{
                 [&](const to_frame::Close&) {
                   // A page's alert box still open must not hold up the close.
                   view_->web().DismissScriptDialog();
                   Close();
                 },
                 [&](const to_frame::SetMute& mute) { OnSetMute(mute.muted ? 1 : 0); },
                 [&](const to_frame::ReloadHotkeys&) { LoadHotkeys(); },
                 [&](const to_frame::ClearBrowserData&) { ClearBrowserData(); },
                 [&](const to_frame::ReloadKey& reload) { ReloadForF5(reload.lparam == kSynthesizedMarker); },
                 [&](const to_frame::FavoritesKey&) { OpenFavorites(); },
             },
             *decoded);
}

void CMainFrame::OnSetMute(std::uint32_t wparam) {
  // The main window repeats its flag every 400 ms: only the first message and a change count.
  if (mute_filter_.ShouldApply(static_cast<std::intptr_t>(wparam))) view_->web().SetMuted(wparam != 0);
}

std::unique_ptr<CMainFrame> CreateGameFrame(const GameFrameStart& start,
                                            std::unique_ptr<CGmWndView> started_view) {
  return std::make_unique<CMainFrame>(start, std::move(started_view));
}

}  // namespace ylcs
