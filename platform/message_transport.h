#pragma once
// Messages between windows of different processes of the program, addressed by X11 window id.
//
// A post is an X11 ClientMessage carrying message number, wParam, lParam and the sender's pid.
// The receiver's GDK event filter only queues what arrives; the handlers run from an idle
// callback on the UI thread, in order of arrival, so they may show dialogs or wait. A copy-data request
// carries a text: the sender puts it in a property of a small window of its own, asks the receiver with a
// ClientMessage and waits, on an X connection of its own, for the receiver's yes/no answer, with
// a bound on the wait; a receiver that is gone, or never answers, counts as "no".
// Only windows that run a MessageReceiver are program windows: posts and requests to any other
// window are refused without being sent.

#include <gtk/gtk.h>
#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>

#include "platform/handles.h"
#include "platform/message_payloads.h"
#include "rules/app/program_messages.h"

namespace ylcs {

using WindowId = std::uint32_t;

struct CopyDataRequest {
  std::uint32_t data_kind = 0;  // the request's dwData
  std::string text;             // valid UTF-8
  pid_t sender_pid = 0;
};

// Receives the messages addressed to one realized top-level window of this process. The
// handlers run on the UI thread, outside the event filter; a copy-data request is answered once
// its handler has returned. The receiver may be destroyed by its own handler; messages still
// queued then are dropped (a copy-data sender then counts the missing answer as "no").
class MessageReceiver {
 public:
  using PostHandler = std::function<void(const WindowMessage&)>;
  using CopyDataHandler = std::function<bool(const CopyDataRequest&)>;

  MessageReceiver(GtkWidget* window, PostHandler on_post, CopyDataHandler on_copy_data = {});
  MessageReceiver(const MessageReceiver&) = delete;
  MessageReceiver& operator=(const MessageReceiver&) = delete;
  ~MessageReceiver();

  WindowId id() const { return id_; }

 private:
  // A message as the filter queued it: a post, or a copy-data request still to be read and answered.
  struct Arrival {
    bool copy_data = false;
    WindowMessage post;
    std::uint32_t reply_window = 0;
    std::uint32_t data_kind = 0;
  };

  static GdkFilterReturn Filter(GdkXEvent* xevent, GdkEvent* event, gpointer self);
  void DispatchNext();
  void Queue(const Arrival& arrival);
  void AnswerCopyData(std::uint32_t reply_window, std::uint32_t kind, pid_t sender);

  GObjectPtr<GdkWindow> gdk_window_;
  WindowId id_ = 0;
  PostHandler on_post_;
  CopyDataHandler on_copy_data_;
  std::deque<Arrival> arrivals_;
  GSourceId dispatch_;  // the idle call that hands the next arrival to its handler
};

// The X11 window id of a realized GTK widget's window (0 when it has none).
WindowId WindowIdOf(GtkWidget* widget);
// The GDK window of a window id of this process; null for a window of another process or none.
GdkWindow* OwnWindowOf(WindowId id);
// Presents the window (raised and activated) with the X server's time of now, later than any
// input the application with the focus has had: a request without a time is one the window
// manager may refuse.
void PresentNow(GtkWindow* window);

// Posts a message; false when the target is no program window or cannot be reached.
bool PostWindowMessage(WindowId target, std::uint32_t message, std::uint32_t wparam, std::int32_t lparam);
// Posts one of the program's own messages to a main window or a game frame, encoded as
// rules/app/program_messages.h says.
bool PostToMainWindow(WindowId target, const MainWindowMessage& message);
bool PostToFrame(WindowId target, const FrameMessage& message);

// Sends a text and waits for the receiver's answer; false when refused, unanswered within
// `timeout`, or the receiver is gone.
bool SendCopyData(WindowId target, std::uint32_t data_kind, const std::string& text,
                  std::chrono::milliseconds timeout = std::chrono::seconds(5));

// Whether the id names an existing window.
bool IsWindow(WindowId id);
// Whether the id names a window of this program (one with a MessageReceiver).
bool IsProgramWindow(WindowId id);
// The process of the program that owns the window, or 0 for no program window.
pid_t ProgramWindowProcess(WindowId id);

// How often a window of another process (a login's or a frame's owner) is checked for being
// there still: a main window that went takes its logins and tabs along within this time.
inline constexpr std::chrono::milliseconds kOwnerWatchPeriod{800};

// Watches whether a program window of another process still stands. Window ids are handed out
// again once their X client has gone, so the window's process is part of what is watched: an
// owner that is no program window of another process when the watch starts (gone already, its id
// perhaps taken by a window of this very process, which connected after it went) is never alive.
class OwnerWatch {
 public:
  explicit OwnerWatch(WindowId owner) : owner_(owner), process_(ProgramWindowProcess(owner)) {
    if (process_ == getpid()) process_ = 0;
  }
  bool IsAlive() const { return process_ != 0 && ProgramWindowProcess(owner_) == process_; }

 private:
  WindowId owner_;
  pid_t process_;
};

}  // namespace ylcs
