#pragma once
// The game frame of a child process: one game page (or the game list page) shown inside a main
// window of another process. The frame is an XEmbed plug: it announces its window id to the
// owner main window, which adopts it as a tab, and it ends its own process when the owner closes
// it or disappears. A page whose web process dies is loaded again once; a second loss ends the
// frame's process, and the tab stays behind as a dead tab the player can close.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/foreign_window.h"
#include "platform/handles.h"
#include "platform/keys.h"
#include "platform/message_transport.h"
#include "program/extras/favorites_opener.h"
#include "program/game/game_view.h"
#include "rules/app/settings_values.h"
#include "rules/extras/mute_messages.h"

namespace ylcs {

// What a game frame starts with.
struct GameFrameStart {
  std::uint32_t owner_window = 0;  // the main window of another process that adopts the frame
  std::string address;             // the game address a login accepted, or the game list page
  bool game_list = false;          // `address` is the game list page
};

class CMainFrame {
 public:
  // `started_view`, when given, is the frame's view with its page already under way.
  CMainFrame(const GameFrameStart& start, std::unique_ptr<CGmWndView> started_view);
  CMainFrame(const CMainFrame&) = delete;
  CMainFrame& operator=(const CMainFrame&) = delete;
  ~CMainFrame();

  WindowId id() const;

 private:
  static gboolean OnKeyPress(GtkWidget*, GdkEventKey* event, gpointer self);
  static void OnSetFocus(GtkWindow*, GtkWidget* focus, gpointer self);
  static gboolean OnButtonPress(GtkWidget*, GdkEventButton*, gpointer self);
  void OnMessage(const WindowMessage& message);
  void OnSetMute(std::uint32_t wparam);
  // The frame's own keys (kGameFrameKeys); the rest are the page's.
  bool PreTranslateKey(const KeyStroke& key);
  void ReloadForF5(bool synthesized);
  void OpenFavorites();
  void LoadHotkeys();
  void CheckOwner();
  void RaiseOwner();
  void Close();
  void OnNavigateComplete(const std::string& uri);
  void OnPageLost();
  void RecoverPage();

  const std::uint32_t owner_window_;
  ForeignWindow owner_;
  GtkWidget* plug_ = nullptr;
  std::unique_ptr<CGmWndView> view_;
  std::unique_ptr<MessageReceiver> receiver_;
  OwnerWatch owner_alive_;
  GSourceId owner_watch_;  // timer 2
  GSourceId raise_owner_;  // timer 6
  GSourceId recover_page_;
  GSourceId refocus_page_;  // gives the page the focus back once the frame is left with none
  const std::string start_address_;
  int pages_lost_ = 0;
  HotKey boss_key_;
  HotKey window_switch_key_;
  HotKey sound_key_;
  MuteMessageFilter mute_filter_;
  // The page's last title and address, which the favourites take.
  std::string page_title_;
  std::string page_address_;
  FavoritesOpener favorites_;
};

// Creates the hidden frame with its view and starts its address, or takes a view that started
// the address already (made while the login ended, in the login page's web process).
std::unique_ptr<CMainFrame> CreateGameFrame(const GameFrameStart& start,
                                            std::unique_ptr<CGmWndView> started_view = nullptr);

}  // namespace ylcs
