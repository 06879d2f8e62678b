#include "program/ui/wnd.h"

#include <chrono>
#include <mutex>
#include <utility>

#include "platform/idle_call.h"
#include "platform/message_transport.h"
#include "program/ui/dialog.h"

namespace ylcs {

// The part of a window that a posted message needs: shared with the posters and the queued
// messages, cleared when the window goes, so a message never reaches a destroyed window.
struct PostTarget {
  explicit PostTarget(CWnd* w) : window(w) {}
  // The window, or null once it is gone. Cleared and dereferenced on the UI thread only; posters
  // on other threads only test it, under the mutex.
  CWnd* Window() {
    const std::lock_guard lock(mutex);
    return window;
  }
  void Clear() {
    {
      const std::lock_guard lock(mutex);
      window = nullptr;
    }
    posted.Close();
  }

  MainLoopQueue posted;  // the messages on their way; those left when the window goes never arrive

 private:
  std::mutex mutex;
  CWnd* window;
};

namespace {

void DispatchPosted(PostTarget& target, unsigned message, std::uintptr_t wparam, std::intptr_t lparam) {
  CWnd* wnd = target.Window();
  if (!wnd) return;
  CDialog* dialog = wnd->GetTopLevelDialog();
  const Msg msg{wnd, message, wparam, lparam, nullptr};
  if (dialog && dialog->PreTranslateMessage(msg)) return;
  // Pre-translation may have ended the window.
  if (target.Window()) wnd->WindowProc(message, wparam, lparam);
}

// --- The canvas type: a GtkFixed without a size request -------------------------------------

void CanvasPreferredSize(GtkWidget*, gint* minimum, gint* natural) {
  *minimum = 0;
  *natural = 0;
}

void CanvasClassInit(gpointer klass, gpointer) {
  auto* widget_class = static_cast<GtkWidgetClass*>(klass);
  widget_class->get_preferred_width = CanvasPreferredSize;
  widget_class->get_preferred_height = CanvasPreferredSize;
}

GType CanvasType() {
  static const GType type = [] {
    GTypeQuery query;
    g_type_query(GTK_TYPE_FIXED, &query);
    return g_type_register_static_simple(GTK_TYPE_FIXED, "YlcsCanvas", query.class_size, CanvasClassInit,
                                         query.instance_size, nullptr, static_cast<GTypeFlags>(0));
  }();
  return type;
}

}  // namespace

GtkWidget* CreateCanvas() { return GTK_WIDGET(g_object_new(CanvasType(), nullptr)); }

FontSpec DefaultGuiFont() { return FontSpec{-12, 400, false, 0}; }

CWnd::CWnd() : post_target_(std::make_shared<PostTarget>(this)) {}

CWnd::~CWnd() {
  post_target_->Clear();
  timers_.clear();
  DetachWidget();
}

void CWnd::AttachWidget(GtkWidget* widget) {
  widget_ = SinkWidget(widget);
  g_signal_connect(widget_.get(), "draw", G_CALLBACK(DrawCb), this);
}

void CWnd::DetachWidget() {
  if (!widget_) return;
  g_signal_handlers_disconnect_by_data(widget_.get(), this);
  widget_.reset();  // empty before the widget's destruction runs
  canvas_ = nullptr;
}

CDialog* CWnd::GetTopLevelDialog() { return parent_ ? parent_->GetTopLevelDialog() : nullptr; }

std::uint32_t CWnd::GetSafeXid() const {
  if (!widget_) return 0;
  return WindowIdOf(gtk_widget_get_toplevel(widget_.get()));
}

void CWnd::CreateChild(GtkWidget* widget, CWnd* parent, int id, const Rect& rect, std::uint32_t style,
                       const std::string& text) {
  DetachWidget();  // a control made again (its dialog runs a second time) drops its old widget
  AttachWidget(widget);
  SetParentAndId(parent, id);
  style_ = style;
  text_ = text;
  rect_ = rect;
  if (parent && parent->canvas()) {
    gtk_widget_set_size_request(widget_.get(), rect.width(), rect.height());
    gtk_fixed_put(GTK_FIXED(parent->canvas()), widget_.get(), rect.left, rect.top);
    if (parent->HasFont()) SetFont(parent->GetFont());
  }
  gtk_widget_set_sensitive(widget_.get(), (style & WS_DISABLED) == 0);
  if (style & WS_VISIBLE) gtk_widget_show(widget_.get());
}

bool CWnd::CreateControl(const std::string&, std::uint32_t, const Rect&, CWnd*, int) { return false; }

void CWnd::MoveWindow(const Rect& rect, bool repaint) {
  const bool resized = rect.width() != rect_.width() || rect.height() != rect_.height();
  rect_ = rect;
  if (widget_ && parent_ && parent_->canvas() && gtk_widget_get_parent(widget_.get()) == parent_->canvas()) {
    gtk_widget_set_size_request(widget_.get(), rect.width(), rect.height());
    gtk_fixed_move(GTK_FIXED(parent_->canvas()), widget_.get(), rect.left, rect.top);
  }
  if (resized) OnSize(rect.width(), rect.height());
  if (repaint) Invalidate();
}

void CWnd::SetWindowSize(int width, int height) {
  MoveWindow({rect_.left, rect_.top, rect_.left + width, rect_.top + height});
}

void CWnd::SetWindowPosition(int x, int y) { MoveWindow({x, y, x + rect_.width(), y + rect_.height()}); }

void CWnd::UpdateRectFromSystem(const Rect& rect) {
  const bool resized = rect.width() != rect_.width() || rect.height() != rect_.height();
  rect_ = rect;
  if (resized) OnSize(rect.width(), rect.height());
}

void CWnd::OnSize(int, int) {}

void CWnd::ShowWindow(bool show) {
  if (!widget_) return;
  if (show) {
    style_ |= WS_VISIBLE;
    gtk_widget_show(widget_.get());
  } else {
    style_ &= ~WS_VISIBLE;
    gtk_widget_hide(widget_.get());
  }
}

bool CWnd::IsWindowVisible() const { return widget_ && gtk_widget_get_visible(widget_.get()); }

void CWnd::EnableWindow(bool enable) {
  if (enable) {
    style_ &= ~WS_DISABLED;
  } else {
    style_ |= WS_DISABLED;
  }
  if (widget_) gtk_widget_set_sensitive(widget_.get(), enable);
  Invalidate();
}

bool CWnd::IsWindowEnabled() const { return (style_ & WS_DISABLED) == 0; }

void CWnd::SetFocus() {
  if (widget_) gtk_widget_grab_focus(widget_.get());
}

bool CWnd::HasFocus() const { return widget_ && gtk_widget_has_focus(widget_.get()); }

void CWnd::ModifyStyle(std::uint32_t remove, std::uint32_t add) {
  style_ = (style_ & ~remove) | add;
  OnStyleChanged();
}

void CWnd::ModifyStyleEx(std::uint32_t remove, std::uint32_t add) {
  ex_style_ = (ex_style_ & ~remove) | add;
  OnStyleChanged();
}

void CWnd::SetWindowText(const std::string& text) { text_ = text; }

void CWnd::Invalidate() {
  if (widget_) gtk_widget_queue_draw(widget_.get());
}

void CWnd::InvalidateRect(const Rect& rect) {
  if (widget_) gtk_widget_queue_draw_area(widget_.get(), rect.left, rect.top, rect.width(), rect.height());
}

bool CWnd::OnEraseBkgnd(cairo_t*) { return false; }

void CWnd::OnPaint(cairo_t*) {}

void CWnd::PaintParentBackground(cairo_t* cr) {
  if (!parent_) return;
  cairo_save(cr);
  cairo_translate(cr, -rect_.left, -rect_.top);
  parent_->OnEraseBkgnd(cr);
  cairo_restore(cr);
}

gboolean CWnd::DrawCb(GtkWidget*, cairo_t* cr, gpointer self) {
  auto* wnd = static_cast<CWnd*>(self);
  wnd->OnEraseBkgnd(cr);
  wnd->OnPaint(cr);
  return FALSE;  // the children are drawn on top
}

std::intptr_t CWnd::SendMessage(unsigned message, std::uintptr_t wparam, std::intptr_t lparam) {
  return WindowProc(message, wparam, lparam);
}

void CWnd::PostMessage(unsigned message, std::uintptr_t wparam, std::intptr_t lparam) {
  GetPoster().Post(message, wparam, lparam);
}

bool WindowPoster::Post(unsigned message, std::uintptr_t wparam, std::intptr_t lparam) const {
  if (!target_ || !target_->Window()) return false;
  // The message keeps the target alive: the window may go while pre-translation runs.
  return target_->posted.Post(
      [target = target_, message, wparam, lparam] { DispatchPosted(*target, message, wparam, lparam); },
      G_PRIORITY_DEFAULT);
}

std::intptr_t CWnd::WindowProc(unsigned message, std::uintptr_t wparam, std::intptr_t) {
  switch (message) {
    case WM_COMMAND: return OnCommand(static_cast<int>(LowWord(wparam)), HighWord(wparam)) ? 0 : 1;
    case WM_TIMER: OnTimer(static_cast<int>(wparam)); return 0;
    default: return 0;
  }
}

bool CWnd::OnCommand(int, unsigned) { return false; }

// A timer of the same id is replaced. A timer may be set again or killed from its own callback,
// and the window may go there: RunEvery touches a slot that was reset during the work no more.
void CWnd::SetTimer(int id, unsigned milliseconds) {
  RunEvery(timers_[id], std::chrono::milliseconds(milliseconds), [this, id] {
    // WM_TIMER passes the message loop like any posted message.
    CDialog* dialog = GetTopLevelDialog();
    const Msg msg{this, WM_TIMER, static_cast<std::uintptr_t>(id), 0, nullptr};
    if (!dialog || !dialog->PreTranslateMessage(msg)) WindowProc(WM_TIMER, msg.wparam, 0);
    return true;
  });
}

void CWnd::KillTimer(int id) { timers_.erase(id); }

void CWnd::OnTimer(int) {}

void CWnd::AddChildWidget(GtkWidget* child, const Rect& rect) {
  if (!canvas_) return;
  gtk_widget_set_size_request(child, rect.width(), rect.height());
  gtk_fixed_put(GTK_FIXED(canvas_), child, rect.left, rect.top);
}

void CWnd::MoveChildWidget(GtkWidget* child, const Rect& rect) {
  if (!canvas_) return;
  gtk_widget_set_size_request(child, rect.width(), rect.height());
  gtk_fixed_move(GTK_FIXED(canvas_), child, rect.left, rect.top);
}

}  // namespace ylcs
