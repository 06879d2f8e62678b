#pragma once
// Global shortcuts through the desktop portal (org.freedesktop.portal.GlobalShortcuts), for a
// Wayland session: there the program runs on Xwayland and sees no key while a native window has
// the focus, so the desktop binds the keys and tells the program when one is pressed.
//
// A session is opened on the session bus (after registering the program's application id with
// the host registry where the portal has one) and the shortcuts are bound in it; the desktop
// takes the keys from then on, and reports each press as an activation. The portal serves the
// keys once it has answered the session's creation with 0: a frontend without a backend for
// global shortcuts refuses the call or answers otherwise, and the program then keeps to what X11
// shows it. Everything runs from the GLib main loop (GDBus calls and signals), never blocking.
//
//   GlobalShortcutsPortal portal({.activated = ..., .availability = ...});
//   portal.Bind({{"boss-key", "老板键", "F10"}});

#include <gio/gio.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/handles.h"
#include "rules/app/desktop_entries.h"

namespace ylcs {

// Whether the program runs in a Wayland session (WAYLAND_DISPLAY set, or XDG_SESSION_TYPE says
// so), where X11 shows it no key of a native window.
bool InWaylandSession();

class GlobalShortcutsPortal {
 public:
  struct Shortcut {
    std::string id;
    std::string description;
    std::string trigger;  // the preferred trigger, written as the portal writes keys
  };
  struct Handlers {
    // A bound shortcut was pressed (its id). Runs from the main loop.
    std::function<void(const std::string& id)> activated;
    // The portal serves the keys now (true), or it does not or no longer does (false, with the
    // reason in a sentence). Runs from the main loop, once per Bind and when the desktop ends
    // the session.
    std::function<void(bool serving, const std::string& reason)> availability;
  };

  // The application id registered is the one of the program's own desktop entry.
  explicit GlobalShortcutsPortal(Handlers handlers, std::string application_id = std::string(kApplicationId));
  GlobalShortcutsPortal(const GlobalShortcutsPortal&) = delete;
  GlobalShortcutsPortal& operator=(const GlobalShortcutsPortal&) = delete;
  ~GlobalShortcutsPortal();

  // Opens a new session with these shortcuts (closing an open one first): the desktop gives
  // their keys back to every program meanwhile.
  void Bind(std::vector<Shortcut> shortcuts);
  // Closes the session: the keys are the focused program's again, and no activation follows.
  void Close();
  // Whether a session is open and serves the keys.
  bool serving() const { return !session_.empty(); }

 private:
  static void OnBus(GObject* source, GAsyncResult* result, gpointer self);
  static void OnRegistered(GObject* source, GAsyncResult* result, gpointer self);
  static void OnCreateSessionCalled(GObject* source, GAsyncResult* result, gpointer self);
  static void OnBindCalled(GObject* source, GAsyncResult* result, gpointer self);
  static void OnSignal(GDBusConnection* connection, const gchar* sender, const gchar* path,
                       const gchar* interface, const gchar* member, GVariant* parameters, gpointer self);

  void Register();
  void CreateSession();
  void BindShortcuts();
  void OnCreateSessionResponse(guint32 response, GVariant* results);
  void OnBindResponse(guint32 response);
  void OnActivated(GVariant* parameters);
  void OnSessionClosed();
  // The path a request of this connection with the token will have.
  std::string RequestPath(const std::string& token) const;
  // Subscribes to the Response of the request with the token, replacing the one before.
  void ExpectResponse(const std::string& token);
  void Unsubscribe(guint& subscription);
  void Fail(const std::string& reason);
  std::string NextToken();

  Handlers handlers_;
  std::string application_id_;
  std::vector<Shortcut> shortcuts_;
  GObjectPtr<GDBusConnection> bus_;
  GObjectPtr<GCancellable> cancellable_;  // the calls under way; cancelled on Close
  bool registered_ = false;               // the registry was asked (once per connection)
  std::string pending_request_;           // the request whose Response is awaited
  std::string session_;                   // the open session's object path
  guint activated_subscription_ = 0;
  guint response_subscription_ = 0;
  guint closed_subscription_ = 0;
  unsigned tokens_ = 0;
};

}  // namespace ylcs
