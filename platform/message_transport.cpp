/*
 * Carries window messages between running copies of the program over X. A post is one
 * ClientMessage of five 32-bit items sent to a window that carries the receiver property. A
 * copy-data request puts its text in a property of a temporary window on the sender's own
 * connection, sends that window's id, and waits there for a reply ClientMessage. MessageReceiver
 * filters its window's X events, queues each arrival and dispatches them in order, one per idle
 * callback, answering copy-data by reading the sender's property and replying. Senders test for
 * the receiver property first, so only marked windows are messaged.
 */
#include "platform/message_transport.h"

#include <X11/Xatom.h>
#include <gdk/gdkx.h>
#include <poll.h>
#include <unistd.h>

#include "platform/idle_call.h"
#include "platform/x11_handles.h"
#include "platform/x11_properties.h"
#include "platform/x11_trap.h"
#include "rules/app/program_messages.h"

namespace ylcs {

namespace {

constexpr const char* kPostAtom = "_YLCS_MESSAGE";
constexpr const char* kCopyDataAtom = "_YLCS_COPYDATA";
constexpr const char* kCopyDataReplyAtom = "_YLCS_COPYDATA_REPLY";
constexpr const char* kCopyDataTextAtom = "_YLCS_COPYDATA_TEXT";
// Holds the receiving process id; its presence is what makes a window a program window.
constexpr const char* kReceiverAtom = "_YLCS_RECEIVER";

Atom InternAtom(Display* display, const char* name) { return XInternAtom(display, name, False); }

bool SendClientMessage(WindowId target, const char* type, const long (&data)[5]) {
  Display* display = GdkXDisplay();
  if (display == nullptr) return false;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = target;
  event.xclient.message_type = InternAtom(display, type);
  event.xclient.format = 32;
  for (int i = 0; i < 5; ++i) event.xclient.data.l[i] = data[i];
  // XSync waits for the server, so an error from XSendEvent, such as a target that has just been
  // destroyed, arrives while the trap is set and shows in the result.
  return WithoutXErrors([&] {
    XSendEvent(display, target, False, NoEventMask, &event);
    XSync(display, False);
  });
}

// A ClientMessage's 32-bit items as they were sent (Xlib widens them to long).
MessageItems Items(const XClientMessageEvent& event) {
  MessageItems items{};
  for (std::size_t i = 0; i < items.size(); ++i)
    items[i] = static_cast<std::uint32_t>(event.data.l[i] & 0xFFFFFFFF);
  return items;
}

}  // namespace

WindowId WindowIdOf(GtkWidget* widget) {
  GdkWindow* window = widget ? gtk_widget_get_window(widget) : nullptr;
  // A window that is not an X window gives 0, which the other calls here treat as no window.
  if (window == nullptr || !GDK_IS_X11_WINDOW(window)) return 0;
  return static_cast<WindowId>(gdk_x11_window_get_xid(window));
}

GdkWindow* OwnWindowOf(WindowId id) {
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr || !GDK_IS_X11_DISPLAY(display) || id == 0) return nullptr;
  // Only windows this process's GDK already knows are found; any other id gives null.
  return gdk_x11_window_lookup_for_display(display, id);
}

void PresentNow(GtkWindow* window) {
  GdkWindow* gdk_window = gtk_widget_get_window(GTK_WIDGET(window));
  // A real server timestamp marks the request as current for the window manager; without an X
  // window, GDK_CURRENT_TIME is used.
  const guint32 now = gdk_window != nullptr && GDK_IS_X11_WINDOW(gdk_window)
                          ? gdk_x11_get_server_time(gdk_window)
                          : GDK_CURRENT_TIME;
  gtk_window_present_with_time(window, now);
}

bool IsWindow(WindowId id) {
  Display* display = GdkXDisplay();
  if (display == nullptr || id == 0) return false;
  XWindowAttributes attributes{};
  Status status = 0;
  // A window that has vanished raises a trapped error (ok false); a zero status also counts as
  // gone.
  const bool ok = WithoutXErrors([&] { status = XGetWindowAttributes(display, id, &attributes); });
  return ok && status != 0;
}

bool IsProgramWindow(WindowId id) { return ProgramWindowProcess(id) != 0; }

pid_t ProgramWindowProcess(WindowId id) {
  Display* display = GdkXDisplay();
  if (display == nullptr || id == 0) return 0;
  std::optional<unsigned long> pid;
  // A missing property or a vanished window gives 0, so the window is not treated as a program
  // window.
  const bool ok = WithoutXErrors([&] { pid = ReadXCardinal(display, id, kReceiverAtom); });
  if (!ok || !pid) return 0;
  return static_cast<pid_t>(*pid);
}

bool PostWindowMessage(WindowId target, std::uint32_t message, std::uint32_t wparam, std::int32_t lparam) {
  if (!IsProgramWindow(target)) return false;
  // Item 3 carries the sender's process id and item 4 is unused; the receiver masks each item back
  // to 32 bits.
  const long data[5] = {static_cast<long>(message), static_cast<long>(wparam), static_cast<long>(lparam),
                        static_cast<long>(getpid()), 0};
  return SendClientMessage(target, kPostAtom, data);
}

bool PostToMainWindow(WindowId target, const MainWindowMessage& message) {
  const PostedItems items = Encode(message);
  return PostWindowMessage(target, items.message, items.wparam, items.lparam);
}

bool PostToFrame(WindowId target, const FrameMessage& message) {
  const PostedItems items = Encode(message);
  return PostWindowMessage(target, items.message, items.wparam, items.lparam);
}

bool SendCopyData(WindowId target, std::uint32_t data_kind, const std::string& text,
                  std::chrono::milliseconds timeout) {
  // The receiver reads the text with a bounded read, so a longer text would arrive cut short and
  // be refused; it is refused here before any X traffic.
  if (text.size() > static_cast<std::size_t>(kMaxCopyDataBytes) || !IsProgramWindow(target)) return false;
  GdkDisplay* gdk_display = gdk_display_get_default();
  // The answer comes to a window on a connection of our own, so we can wait for it without
  // running GTK's loop.
  XDisplayPtr own(XOpenDisplay(gdk_display_get_name(gdk_display)));
  if (!own) return false;
  Display* x = own.get();
  // A 1×1 window off-screen, never mapped, that serves only to hold the text and receive the
  // answer; windows of a connection vanish when that connection closes.
  const Window reply = XCreateSimpleWindow(x, DefaultRootWindow(x), -10, -10, 1, 1, 0, 0, 0);
  XChangeProperty(x, reply, InternAtom(x, kCopyDataTextAtom), InternAtom(x, "UTF8_STRING"), 8,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(text.data()),
                  static_cast<int>(text.size()));
  const Atom reply_type = InternAtom(x, kCopyDataReplyAtom);
  // Without this the receiver could read the property before the server has stored it.
  XSync(x, False);  // the text must be in place before the receiver is asked

  const long request[5] = {static_cast<long>(reply), static_cast<long>(data_kind),
                           static_cast<long>(getpid()), 0, 0};
  if (!SendClientMessage(target, kCopyDataAtom, request)) return false;

  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    while (XPending(x) > 0) {
      XEvent event;
      XNextEvent(x, &event);
      // Any other event on this connection is read and dropped.
      if (event.type == ClientMessage && event.xclient.window == reply &&
          event.xclient.message_type == reply_type && event.xclient.format == 32) {
        const MessageItems answer = Items(event.xclient);
        // The answer must echo the reply window in item 0; a nonzero item 1 means accepted, and
        // any mismatch counts as a refusal.
        return answer[0] == reply && answer[1] != 0;
      }
    }
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    // A receiver that has gone will never answer.
    if (!IsWindow(target)) return false;
    pollfd fd{ConnectionNumber(x), POLLIN, 0};
    // Waits at most 50 ms at a time so the deadline and the target's existence are checked often:
    // with a 200 ms timeout and no answer, about four waits pass before false.
    poll(&fd, 1, static_cast<int>(std::min<long>(left.count(), 50)));
  }
}

MessageReceiver::MessageReceiver(GtkWidget* window, PostHandler on_post, CopyDataHandler on_copy_data)
    : on_post_(std::move(on_post)), on_copy_data_(std::move(on_copy_data)) {
  // Realized first so the GdkWindow and its X id exist before the filter and the property are set.
  gtk_widget_realize(window);
  // A reference of its own keeps the GdkWindow valid for the filter removal in the destructor.
  gdk_window_ = GObjectPtr<GdkWindow>::Ref(gtk_widget_get_window(window));
  id_ = WindowIdOf(window);
  gdk_window_add_filter(gdk_window_.get(), &MessageReceiver::Filter, this);
  // The mark that makes this window a program window for the senders.
  Display* display = GdkXDisplay();
  const unsigned long pid = static_cast<unsigned long>(getpid());
  WithoutXErrors([&] {
    XChangeProperty(display, id_, InternAtom(display, kReceiverAtom), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
  });
}

MessageReceiver::~MessageReceiver() {
  gdk_window_remove_filter(gdk_window_.get(), &MessageReceiver::Filter, this);
  // Withdraws a pending dispatch, whose callback captures `this`; arrivals not yet dispatched are
  // dropped with the receiver.
  dispatch_.reset();
  // When the window is already destroyed there is no X window left to remove the property from.
  if (!gdk_window_is_destroyed(gdk_window_.get())) {
    Display* display = GdkXDisplay();
    WithoutXErrors([&] { XDeleteProperty(display, id_, InternAtom(display, kReceiverAtom)); });
  }
}

GdkFilterReturn MessageReceiver::Filter(GdkXEvent* xevent, GdkEvent*, gpointer data) {
  auto* self = static_cast<MessageReceiver*>(data);
  const auto* event = static_cast<const XEvent*>(xevent);
  // Only client messages addressed to this window are handled; everything else goes on to GDK.
  if (event->type != ClientMessage || event->xclient.window != self->id_) return GDK_FILTER_CONTINUE;
  const XClientMessageEvent& message = event->xclient;
  Display* display = GdkXDisplay();
  if (message.message_type == InternAtom(display, kPostAtom)) {
    if (message.format == 32) {
      Arrival arrival;
      arrival.post = DecodePost(Items(message));
      self->Queue(arrival);
    }
    // A post of the wrong format is still consumed, but dropped.
    return GDK_FILTER_REMOVE;
  }
  if (message.message_type == InternAtom(display, kCopyDataAtom)) {
    if (message.format == 32) {
      Arrival arrival;
      arrival.copy_data = true;
      const CopyDataAsk ask = DecodeCopyDataAsk(Items(message));
      arrival.reply_window = ask.reply_window;
      arrival.data_kind = ask.data_kind;
      // For copy-data the sender's process id travels in the post field of the arrival.
      arrival.post.sender_pid = ask.sender_pid;
      self->Queue(arrival);
    }
    return GDK_FILTER_REMOVE;
  }
  return GDK_FILTER_CONTINUE;
}

void MessageReceiver::Queue(const Arrival& arrival) {
  arrivals_.push_back(arrival);
  // An empty slot means no dispatch is pending; one scheduled dispatch drains the queue one
  // arrival at a time.
  if (!dispatch_)
    RunWhenIdle(
        dispatch_, [this] { DispatchNext(); }, G_PRIORITY_DEFAULT);
}

void MessageReceiver::DispatchNext() {
  if (arrivals_.empty()) return;
  const Arrival arrival = arrivals_.front();
  arrivals_.pop_front();
  // The next one is due even while this handler runs a loop of its own (a dialog); a handler
  // that destroys the receiver removes it.
  if (!arrivals_.empty())
    RunWhenIdle(
        dispatch_, [this] { DispatchNext(); }, G_PRIORITY_DEFAULT);
  if (arrival.copy_data) {
    AnswerCopyData(arrival.reply_window, arrival.data_kind, arrival.post.sender_pid);
  } else if (on_post_) {
    on_post_(arrival.post);
  }
}

void MessageReceiver::AnswerCopyData(std::uint32_t reply_window, std::uint32_t kind, pid_t sender) {
  Display* display = GdkXDisplay();
  XProperty read;
  WithoutXErrors([&] {
    read = ReadXProperty(display, reply_window, kCopyDataTextAtom, AnyPropertyType, kMaxCopyDataBytes / 4);
  });
  bool accepted = false;
  // Only a whole, well-formed UTF-8 text reaches the handler; anything else is answered "no".
  if (read.type != None && on_copy_data_) {
    const CopyDataProperty property{read.type == InternAtom(display, "UTF8_STRING"), read.format,
                                    read.bytes_after, read.bytes};
    if (auto text = CopyDataText(property))
      accepted = on_copy_data_(CopyDataRequest{kind, std::move(*text), sender});
  }
  // The answer is sent even on refusal, so the sender does not wait out its timeout; a reply
  // window that has gone only raises a trapped error.
  const long answer[5] = {static_cast<long>(reply_window), accepted ? 1L : 0L, 0, 0, 0};
  SendClientMessage(reply_window, kCopyDataReplyAtom, answer);
}

}  // namespace ylcs
