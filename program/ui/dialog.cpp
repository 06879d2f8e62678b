/*
 * Builds an undecorated top-level GTK window from a DialogTemplate: dialog units become pixels by
 * the base units of the template's font, the place is taken relative to the owner's client area,
 * each template control is created from a subclass binding (DoDataExchange) or as a control the
 * dialog owns, and OnInitDialog runs last. DoModal runs a nested GMainLoop, recorded in a
 * process-wide stack, until EndDialog or the destructor quits it; Create makes a modeless window
 * in a window group of its own. GTK signals are turned into the message-style hooks: presses go to
 * client or non-client handlers by OnNcHitTest, keys pass through PreTranslateMessage with Enter
 * and Escape becoming IDOK and IDCANCEL commands, and close requests become SC_CLOSE.
 */
#include "program/ui/dialog.h"

#include <utility>

#include "platform/embedding.h"
#include "platform/foreign_window.h"
#include "platform/keys.h"
#include "platform/message_transport.h"
#include "platform/skin_image.h"
#include "platform/window_shape.h"
#include "program/ui/btn_ex.h"
#include "program/ui/controls.h"
#include "program/ui/img_progress.h"
#include "program/ui/static_ex.h"
#include "rules/hotkeys/virtual_keys.h"

namespace ylcs {

namespace {

// The modal runs under way in this process, the innermost last.
std::vector<CDialog*>& ModalRuns() {
  // Pushed by DoModal just before its loop runs and erased after it returns, so it holds exactly
  // the loops that are running; EndEveryModalRun reads it.
  static std::vector<CDialog*> runs;
  return runs;
}

// Stored on each dialog's GtkWindow so OwnerRect can get from an owner's GTK window back to its
// CDialog.
constexpr const char* kDialogKey = "ylcs-dialog";  // a GtkWindow's CDialog

GdkWindowEdge EdgeFor(HitCode hit) {
  switch (hit) {
    case HitCode::Left: return GDK_WINDOW_EDGE_WEST;
    case HitCode::Right: return GDK_WINDOW_EDGE_EAST;
    case HitCode::Top: return GDK_WINDOW_EDGE_NORTH;
    case HitCode::TopLeft: return GDK_WINDOW_EDGE_NORTH_WEST;
    case HitCode::TopRight: return GDK_WINDOW_EDGE_NORTH_EAST;
    case HitCode::Bottom: return GDK_WINDOW_EDGE_SOUTH;
    case HitCode::BottomLeft: return GDK_WINDOW_EDGE_SOUTH_WEST;
    // The default also stands for BottomRight; BeginDragFor calls this only for hit codes that
    // IsSizingBorder accepts.
    default: return GDK_WINDOW_EDGE_SOUTH_EAST;
  }
}

const char* CursorNameFor(HitCode hit) {
  switch (hit) {
    case HitCode::Left:
    case HitCode::Right: return "ew-resize";
    case HitCode::Top:
    case HitCode::Bottom: return "ns-resize";
    case HitCode::TopLeft:
    case HitCode::BottomRight: return "nwse-resize";
    case HitCode::TopRight:
    case HitCode::BottomLeft: return "nesw-resize";
    // No name means the default cursor: the client area, the caption and any other code.
    default: return nullptr;
  }
}

std::unique_ptr<CWnd> MakeControl(ControlKind kind) {
  switch (kind) {
    case ControlKind::Button: return std::make_unique<CBtnEx>();
    case ControlKind::Static: return std::make_unique<CStaticEx>();
    case ControlKind::Edit: return std::make_unique<CEdit>();
    case ControlKind::GroupBox: return std::make_unique<CGroupBox>();
    case ControlKind::Progress: return std::make_unique<CImgProgress>();
  }
  return nullptr;
}

}  // namespace

// The first binding with the id is used; nullptr makes CreateWindowFromTemplate create a control
// of its own for that entry.
CWnd* CDataExchange::Find(int id) const {
  for (const Binding& b : bindings_) {
    if (b.id == id) return b.control;
  }
  return nullptr;
}

CDialog::CDialog(DialogTemplate dialog_template, CWnd* parent)
    : template_(std::move(dialog_template)), owner_(parent) {}

CDialog::~CDialog() {
  // Quitting a loop still running lets a pending g_main_loop_run in DoModal return.
  if (loop_ && g_main_loop_is_running(loop_.get())) g_main_loop_quit(loop_.get());
  // The controls go before the window that holds their widgets.
  owned_controls_.clear();
}

Rect CDialog::MapDialogRect(int x, int y, int cx, int cy) const {
  return DialogUnitsToPixels(x, y, cx, cy, base_units_.x, base_units_.y);
}

bool CDialog::CreateWindowFromTemplate(CWnd* parent) {
  // A second creation of a live window fails, as does creation without a display; DoModal turns
  // either failure into -1.
  if (IsWindow()) return false;
  if (parent) owner_ = parent;
  if (!gdk_display_get_default()) return false;
  ended_ = false;
  // A window closed without EndDialog(IDOK) therefore reads as cancelled.
  result_ = IDCANCEL;

  SetFont(FontSpec{-FontHeightForPoints(template_.font_points), 400, false, 0});
  // The base units come from this font, so the font must be set before any MapDialogRect call
  // below.
  base_units_ = DialogBaseUnits(GetFont());

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  AttachWidget(window);
  g_object_set_data(G_OBJECT(window), kDialogKey, this);
  SetStyles(template_.style, template_.ex_style);
  SetWindowText(template_.caption);
  gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
  gtk_widget_set_app_paintable(window, TRUE);
  GdkScreen* screen = gtk_widget_get_screen(window);
  // An alpha visual is taken only when the template asks for a layered window and a compositor
  // runs; alpha_visual_ then decides how OnEraseBkgnd paints.
  if ((template_.ex_style & WS_EX_LAYERED) && IsCompositing(screen)) {
    if (GdkVisual* rgba = gdk_screen_get_rgba_visual(screen)) {
      gtk_widget_set_visual(window, rgba);
      alpha_visual_ = true;
    }
  }
  const bool owned = owner_ || foreign_owner_;
  // Tool windows never show in the taskbar; owned windows stay out of it unless the template asks
  // for WS_EX_APPWINDOW.
  gtk_window_set_skip_taskbar_hint(
      GTK_WINDOW(window),
      (template_.ex_style & WS_EX_TOOLWINDOW) || (owned && !(template_.ex_style & WS_EX_APPWINDOW)));
  gtk_window_set_keep_above(GTK_WINDOW(window), (template_.ex_style & WS_EX_TOPMOST) != 0);
  gtk_widget_add_events(window, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_POINTER_MOTION_MASK |
                                    GDK_LEAVE_NOTIFY_MASK | GDK_KEY_PRESS_MASK | GDK_STRUCTURE_MASK |
                                    GDK_FOCUS_CHANGE_MASK);
  g_signal_connect(window, "configure-event", G_CALLBACK(ConfigureCb), this);
  g_signal_connect(window, "button-press-event", G_CALLBACK(ButtonPressCb), this);
  g_signal_connect(window, "button-release-event", G_CALLBACK(ButtonReleaseCb), this);
  g_signal_connect(window, "motion-notify-event", G_CALLBACK(MotionCb), this);
  g_signal_connect(window, "leave-notify-event", G_CALLBACK(LeaveCb), this);
  g_signal_connect(window, "key-press-event", G_CALLBACK(KeyPressCb), this);
  g_signal_connect(window, "delete-event", G_CALLBACK(DeleteCb), this);
  g_signal_connect(window, "notify::is-active", G_CALLBACK(ActiveCb), this);

  GtkWidget* canvas = CreateCanvas();
  gtk_container_add(GTK_CONTAINER(window), canvas);
  gtk_widget_show(canvas);
  SetCanvas(canvas);

  // Only an owner within this process can serve as the transient parent here; a foreign owner is
  // attached after realizing.
  if (GtkWindow* owner_window = OwnerGtkWindow())
    gtk_window_set_transient_for(GTK_WINDOW(window), owner_window);

  // The template's place is relative to the owner's client area.
  const Rect size = MapDialogRect(template_.x, template_.y, template_.cx, template_.cy);
  // Without a visible owner the origin is (0, 0) and the template's place is a screen place: an
  // owner client area at (100, 50) and a mapped rectangle of (20, 10) to (320, 210) put the window
  // at (120, 60) to (420, 260).
  const Rect origin = OwnerRect().value_or(Rect{});
  CDialog::MoveWindow(
      {origin.left + size.left, origin.top + size.top, origin.left + size.right, origin.top + size.bottom},
      false);
  // Realized before the foreign owner is set and before OnInitDialog, so a GdkWindow exists for
  // both (the notice pop-up shapes it there).
  gtk_widget_realize(window);
  if (foreign_owner_ && !OwnerGtkWindow()) {
    // The owner may be gone already: then the dialog simply has none.
    ForeignWindow(foreign_owner_).SetAsOwnerOf(gtk_widget_get_window(window));
  }

  CDataExchange dx;
  DoDataExchange(dx);
  // Controls are created in template order, and controls_ keeps that order for GetDlgItem.
  for (const ControlTemplate& c : template_.controls) {
    CWnd* control = dx.Find(c.id);
    if (!control) {
      owned_controls_.push_back(MakeControl(c.kind));
      control = owned_controls_.back().get();
    }
    control->CreateControl(c.text, c.style, MapDialogRect(c.x, c.y, c.cx, c.cy), this, c.id);
    controls_.push_back(control);
  }

  // The rectangle before OnInitDialog tells whether it moved the window; a pure resize leaves left
  // and top unchanged.
  const Rect before = GetWindowRect();
  user_moved_ = false;
  OnInitDialog();
  // A hidden popup that did not move itself is centred on its owner (resizing is no move).
  const Rect after = GetWindowRect();
  const bool moved = after.left != before.left || after.top != before.top;
  // The centring needs all of: the dialog not ended during OnInitDialog, no move, no
  // KeepPlacement, a popup style and no visible style in the template.
  if (!ended_ && !moved && !keep_placement_ && (template_.style & WS_POPUP) &&
      !(template_.style & WS_VISIBLE)) {
    CenterWindow();
  }
  return true;
}

int CDialog::DoModal() {
  modal_ = true;
  // -1 stands apart from the IDOK and IDCANCEL results, so callers can tell a failed creation.
  if (!CreateWindowFromTemplate(owner_)) {
    modal_ = false;
    return -1;
  }
  // When OnInitDialog already ended the dialog, no window is shown and no loop runs; the stored
  // result is returned directly.
  if (!ended_) {
    gtk_window_set_modal(gtk_window(), modal_state_ ? TRUE : FALSE);
    // Some window managers (mutter) honour the modal state only on dialogs: typed normal, the
    // window it blocks would be given the keyboard on activation.
    if (modal_state_) gtk_window_set_type_hint(gtk_window(), GDK_WINDOW_TYPE_HINT_DIALOG);
    ShowWindow(true);
    gtk_window_present(gtk_window());
    // The nested loop runs until EndDialog or the destructor quits it; events for all windows keep
    // being processed meanwhile.
    loop_.reset(g_main_loop_new(nullptr, FALSE));
    ModalRuns().push_back(this);
    g_main_loop_run(loop_.get());
    std::erase(ModalRuns(), this);
    loop_.reset();
  }
  const int result = result_;
  modal_ = false;
  // The result is read before the window and its controls are destroyed.
  DestroyWindow();
  return result;
}

bool CDialog::Create(CWnd* parent) {
  modal_ = false;
  if (!CreateWindowFromTemplate(parent)) return false;
  // A modeless window takes input while a modal one of the process runs (the main window itself
  // runs modally): a window group of its own keeps it out of the modal window's grab.
  GtkWindowGroup* group = gtk_window_group_new();
  gtk_window_group_add_window(group, gtk_window());
  g_object_unref(group);
  // A modeless dialog is shown only if the template says visible and OnInitDialog did not end it.
  if ((template_.style & WS_VISIBLE) && !ended_) ShowWindow(true);
  return true;
}

void CDialog::EndDialog(int result) {
  result_ = result;
  ended_ = true;
  // A modal dialog quits its loop and DoModal destroys the window; a modeless one is only hidden
  // and stays alive until DestroyWindow.
  if (modal_) {
    if (loop_ && g_main_loop_is_running(loop_.get())) g_main_loop_quit(loop_.get());
  } else {
    ShowWindow(false);
  }
}

void CDialog::EndEveryModalRun() {
  // Copied: ending a run changes nothing in the list until its loop has returned, but stay safe.
  const std::vector<CDialog*> runs = ModalRuns();
  // Innermost first, from the end of the list; each quit only takes effect when control returns to
  // that loop.
  for (auto it = runs.rbegin(); it != runs.rend(); ++it) (*it)->EndDialog(IDCANCEL);
}

void CDialog::DestroyWindow() {
  // Owned controls go first, before the window that holds their widgets is detached, as in the
  // destructor.
  owned_controls_.clear();
  controls_.clear();
  DetachWidget();
}

CWnd* CDialog::GetDlgItem(int id) const {
  for (CWnd* c : controls_) {
    if (c->GetDlgCtrlID() == id) return c;
  }
  return nullptr;
}

void CDialog::MoveWindow(const Rect& rect, bool repaint) {
  // Any move made by the program clears the user-moved mark; BeginDragFor sets it again.
  user_moved_ = false;
  const Rect old = GetWindowRect();
  if (GtkWindow* window = gtk_window()) {
    gtk_window_move(window, rect.left, rect.top);
    // An empty width or height moves the window without resizing it.
    if (rect.width() > 0 && rect.height() > 0) gtk_window_resize(window, rect.width(), rect.height());
  }
  CWnd::MoveWindow(rect, repaint);
  // OnMove is called only for a change of origin, the same rule ConfigureCb applies to moves made
  // by the window system.
  if (old.left != rect.left || old.top != rect.top) OnMove(rect.left, rect.top);
}

void CDialog::ShowWindow(bool show) {
  CWnd::ShowWindow(show);
  // Hidden and shown again, a window keeps the place the program gave it.
  if (show && gtk_window()) gtk_window_move(gtk_window(), GetWindowRect().left, GetWindowRect().top);
}

GtkWindow* CDialog::OwnerGtkWindow() const {
  if (owner_ && owner_->widget()) {
    GtkWidget* top = gtk_widget_get_toplevel(owner_->widget());
    // The owner may be a control inside another window; its top-level widget is used when that is
    // a GtkWindow.
    if (GTK_IS_WINDOW(top)) return GTK_WINDOW(top);
  }
  if (foreign_owner_) {
    // An id of this process's own window: its GTK window.
    GdkWindow* gdk_window = OwnWindowOf(foreign_owner_);
    gpointer user_data = nullptr;
    if (gdk_window) gdk_window_get_user_data(gdk_window, &user_data);
    if (user_data && GTK_IS_WINDOW(user_data)) return GTK_WINDOW(user_data);
  }
  return nullptr;
}

std::optional<Rect> CDialog::OwnerRect() const {
  GObjectPtr<GdkWindow> window;
  if (GtkWindow* own = OwnerGtkWindow()) {
    if (!gtk_widget_get_visible(GTK_WIDGET(own))) return std::nullopt;
    // A dialog of ours knows its rectangle before the window system has applied it.
    if (auto* dialog = static_cast<CDialog*>(g_object_get_data(G_OBJECT(own), kDialogKey))) {
      const Rect r = dialog->GetWindowRect();
      // An empty or one-pixel rectangle counts as no owner rectangle, the same rule as for the
      // other owners below.
      if (r.width() <= 1 || r.height() <= 1) return std::nullopt;
      return r;
    }
    window = GObjectPtr<GdkWindow>::Ref(gtk_widget_get_window(GTK_WIDGET(own)));
  } else if (foreign_owner_) {
    // A window of another process, which may have gone.
    const std::optional<Rect> r = ForeignWindow(foreign_owner_).ClientRect();
    if (!r || r->width() <= 1 || r->height() <= 1) return std::nullopt;  // gone, or hidden away as one pixel
    return r;
  }
  // An owner window not yet realized has no GdkWindow and gives no rectangle.
  if (!window) return std::nullopt;
  int x = 0, y = 0;
  gdk_window_get_origin(window.get(), &x, &y);
  const int w = gdk_window_get_width(window.get());
  const int h = gdk_window_get_height(window.get());
  if (w <= 1 || h <= 1) return std::nullopt;  // hidden away as one pixel
  return Rect{x, y, x + w, y + h};
}

Rect CDialog::GetWorkArea() const {
  GdkDisplay* display = gdk_display_get_default();
  GdkMonitor* monitor = nullptr;
  if (widget() && gtk_widget_get_window(widget())) {
    monitor = gdk_display_get_monitor_at_window(display, gtk_widget_get_window(widget()));
  }
  // The monitor is the window's own, then the primary, then the first; with none at all a fixed
  // 1024 x 768 area is used.
  if (!monitor) monitor = gdk_display_get_primary_monitor(display);
  if (!monitor) monitor = gdk_display_get_monitor(display, 0);
  if (!monitor) return {0, 0, 1024, 768};
  GdkRectangle area;
  gdk_monitor_get_workarea(monitor, &area);
  return {area.x, area.y, area.x + area.width, area.y + area.height};
}

void CDialog::CenterWindow() {
  // Falls back to the work area when there is no owner, it is hidden, or its rectangle is
  // degenerate.
  const Rect area = OwnerRect().value_or(GetWorkArea());
  const Rect r = GetWindowRect();
  // With a work area (0, 0)-(1920, 1040) and a 400 x 300 window: x = 0 + (1920 - 400) / 2 = 760, y
  // = 0 + (1040 - 300) / 2 = 370.
  const int x = area.left + (area.width() - r.width()) / 2;
  const int y = area.top + (area.height() - r.height()) / 2;
  MoveWindow({x, y, x + r.width(), y + r.height()}, false);
}

void CDialog::CenterOnScreen() {
  const Rect area = GetWorkArea();
  const Rect r = GetWindowRect();
  const int x = area.left + (area.width() - r.width()) / 2;
  const int y = area.top + (area.height() - r.height()) / 2;
  MoveWindow({x, y, x + r.width(), y + r.height()}, false);
}

void CDialog::SetTopMost(bool topmost) {
  // The style bit is kept in step with GTK's keep-above state, so both read the same afterwards.
  ModifyStyleEx(topmost ? 0 : WS_EX_TOPMOST, topmost ? WS_EX_TOPMOST : 0);
  if (gtk_window()) gtk_window_set_keep_above(gtk_window(), topmost);
}

void CDialog::BringToTop() {
  if (GtkWindow* window = gtk_window()) {
    if (GdkWindow* gdk_window = gtk_widget_get_window(GTK_WIDGET(window))) gdk_window_raise(gdk_window);
    gtk_window_present(window);
  }
}

void CDialog::Activate() {
  GtkWindow* window = gtk_window();
  GdkWindow* gdk_window = window ? gtk_widget_get_window(GTK_WIDGET(window)) : nullptr;
  if (gdk_window == nullptr) return;
  // With the time of now: a request without a time, or with the time of an older input, is one
  // the window manager may refuse.
  PresentNow(window);
}

void CDialog::ShowWithoutActivating() {
  // The window is not shown here; only the next map is kept from taking the focus, so it must come
  // before the window is shown.
  if (GtkWindow* window = gtk_window()) gtk_window_set_focus_on_map(window, FALSE);
}

void CDialog::SetWindowText(const std::string& text) {
  CWnd::SetWindowText(text);
  if (gtk_window()) gtk_window_set_title(gtk_window(), text.c_str());
}

void CDialog::SetProgramIcon() {
  GList* icons = nullptr;
  for (int size : kProgramIconSizes) {
    // Each icon's reference passes to the list; the window takes its own references, and
    // g_list_free_full drops the list's below.
    if (GObjectPtr<GdkPixbuf> icon = LoadProgramIcon(size)) icons = g_list_append(icons, icon.release());
  }
  if (gtk_window()) gtk_window_set_icon_list(gtk_window(), icons);
  small_icon_ = LoadProgramIcon(16);
  g_list_free_full(icons, g_object_unref);
}

bool CDialog::OnInitDialog() { return true; }
void CDialog::OnOK() { EndDialog(IDOK); }
void CDialog::OnCancel() { EndDialog(IDCANCEL); }
void CDialog::OnClose() { OnCancel(); }
void CDialog::DoDataExchange(CDataExchange&) {}
void CDialog::OnActivate(bool) {}
void CDialog::OnMove(int, int) {}
bool CDialog::PreTranslateMessage(const Msg&) { return false; }

void CDialog::OnSysCommand(unsigned command, std::intptr_t) {
  // The low four bits are masked off because SC_SIZE carries an edge number in them: SC_SIZE + 5
  // selects kEdges[4], TopRight.
  switch (command & 0xFFF0u) {
    // The close command goes through WM_CLOSE to OnClose, which by default cancels.
    case SC_CLOSE: SendMessage(WM_CLOSE); break;
    case SC_MINIMIZE:
      if (gtk_window()) gtk_window_iconify(gtk_window());
      break;
    case SC_RESTORE:
      if (gtk_window()) {
        gtk_window_deiconify(gtk_window());
        gtk_window_present(gtk_window());
      }
      break;
    case SC_MOVE: BeginDragFor(HitCode::Caption, {}); break;
    case SC_SIZE: {
      static constexpr HitCode kEdges[] = {HitCode::Left,       HitCode::Right,      HitCode::Top,
                                           HitCode::TopLeft,    HitCode::TopRight,   HitCode::Bottom,
                                           HitCode::BottomLeft, HitCode::BottomRight};
      const unsigned edge = command & 0xFu;
      if (edge >= 1 && edge <= 8) BeginDragFor(kEdges[edge - 1], {});
      break;
    }
    default: break;
  }
}

std::intptr_t CDialog::WindowProc(unsigned message, std::uintptr_t wparam, std::intptr_t lparam) {
  switch (message) {
    case WM_COMMAND: {
      const int id = static_cast<int>(LowWord(wparam));
      // OnCommand sees every command first; when it handles one, the default OK and Cancel
      // handling is skipped.
      if (OnCommand(id, HighWord(wparam))) return 0;
      if (id == IDOK) OnOK();
      if (id == IDCANCEL) OnCancel();
      return 0;
    }
    case WM_SYSCOMMAND: OnSysCommand(static_cast<unsigned>(wparam), lparam); return 0;
    case WM_CLOSE: OnClose(); return 0;
    default: return CWnd::WindowProc(message, wparam, lparam);
  }
}

bool CDialog::OnEraseBkgnd(cairo_t* cr) {
  if (layered_image_) {
    cairo_save(cr);
    // SOURCE replaces the pixels, alpha included, instead of blending over what the surface held
    // before.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    if (!alpha_visual_) {
      // Without a compositor the shape cuts the picture; what remains is drawn over black.
      cairo_set_source_rgb(cr, 0, 0, 0);
      cairo_paint(cr);
      cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    }
    cairo_set_source_surface(cr, layered_image_.get(), 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
    return true;
  }
  // The plain dialog face.
  cairo_set_source_rgb(cr, 240 / 255.0, 240 / 255.0, 240 / 255.0);
  cairo_paint(cr);
  return true;
}

// --- Mouse ------------------------------------------------------------------------------------

Point CDialog::ClientPointOf(double x_root, double y_root) const {
  int ox = 0, oy = 0;
  if (widget() && gtk_widget_get_window(widget()))
    gdk_window_get_origin(gtk_widget_get_window(widget()), &ox, &oy);
  // Root coordinates minus the window origin, truncated to whole pixels.
  return {static_cast<int>(x_root) - ox, static_cast<int>(y_root) - oy};
}

// By default the whole window is client area; subclasses return caption or border codes to get
// moving and resizing.
HitCode CDialog::OnNcHitTest(Point) { return HitCode::Client; }

void CDialog::BeginDragFor(HitCode hit, Point) {
  GtkWindow* window = gtk_window();
  if (!window) return;
  GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window));
  // The drag starts at the pointer's present position with the current event's time, which the
  // window manager needs to accept it.
  GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(display));
  int x = 0, y = 0;
  gdk_device_get_position(pointer, nullptr, &x, &y);
  const guint32 time = gtk_get_current_event_time();
  user_moved_ = true;
  if (hit == HitCode::Caption) {
    gtk_window_begin_move_drag(window, 1, x, y, time);
  } else if (IsSizingBorder(hit)) {
    gtk_window_begin_resize_drag(window, EdgeFor(hit), 1, x, y, time);
  }
}

void CDialog::OnNcLButtonDown(HitCode hit, Point point) {
  if (hit == HitCode::Caption || IsSizingBorder(hit)) BeginDragFor(hit, point);
}
void CDialog::OnNcLButtonUp(HitCode, Point) {}
void CDialog::OnNcLButtonDblClk(HitCode, Point) {}
void CDialog::OnNcMButtonUp(HitCode, Point) {}
void CDialog::OnNcMouseMove(HitCode, Point) {}
void CDialog::OnLButtonDown(Point) {}
void CDialog::OnLButtonUp(Point) {}
void CDialog::OnLButtonDblClk(Point) {}
void CDialog::OnMButtonUp(Point) {}
void CDialog::OnMouseMove(Point) {}
void CDialog::OnMouseLeave() {}

gboolean CDialog::ButtonPressCb(GtkWidget*, GdkEventButton* event, gpointer self) {
  auto* dlg = static_cast<CDialog*>(self);
  // Only left-button single and double presses are taken; GTK delivers a double press after two
  // single ones, so a double-click reaches the down handler twice before the double-click handler.
  if (event->button != 1 || (event->type != GDK_BUTTON_PRESS && event->type != GDK_2BUTTON_PRESS))
    return FALSE;
  const Point p = dlg->ClientPointOf(event->x_root, event->y_root);
  const HitCode hit = dlg->OnNcHitTest(p);
  const bool twice = event->type == GDK_2BUTTON_PRESS;
  if (hit != HitCode::Client) {
    twice ? dlg->OnNcLButtonDblClk(hit, p) : dlg->OnNcLButtonDown(hit, p);
  } else {
    twice ? dlg->OnLButtonDblClk(p) : dlg->OnLButtonDown(p);
  }
  return TRUE;
}

gboolean CDialog::ButtonReleaseCb(GtkWidget*, GdkEventButton* event, gpointer self) {
  auto* dlg = static_cast<CDialog*>(self);
  const Point p = dlg->ClientPointOf(event->x_root, event->y_root);
  const HitCode hit = dlg->OnNcHitTest(p);
  if (event->button == 1) {
    // Releases of buttons other than 1 and 2 are consumed without reaching any handler.
    hit != HitCode::Client ? dlg->OnNcLButtonUp(hit, p) : dlg->OnLButtonUp(p);
  } else if (event->button == 2) {
    hit != HitCode::Client ? dlg->OnNcMButtonUp(hit, p) : dlg->OnMButtonUp(p);
  }
  return TRUE;
}

gboolean CDialog::MotionCb(GtkWidget*, GdkEventMotion* event, gpointer self) {
  auto* dlg = static_cast<CDialog*>(self);
  const Point p = dlg->ClientPointOf(event->x_root, event->y_root);
  const HitCode hit = dlg->OnNcHitTest(p);
  // The cursor is set again only when the hit code changes, not on every motion.
  if (hit != dlg->last_cursor_hit_) {
    // The resize borders show the resize cursors, as the system frame did.
    dlg->last_cursor_hit_ = hit;
    GdkWindow* window = gtk_widget_get_window(dlg->widget());
    const char* name = CursorNameFor(hit);
    GObjectPtr<GdkCursor> cursor;
    if (name)
      cursor = GObjectPtr<GdkCursor>::Adopt(gdk_cursor_new_from_name(gdk_window_get_display(window), name));
    gdk_window_set_cursor(window, cursor.get());
  }
  hit != HitCode::Client ? dlg->OnNcMouseMove(hit, p) : dlg->OnMouseMove(p);
  // FALSE lets the motion propagate further.
  return FALSE;
}

gboolean CDialog::LeaveCb(GtkWidget*, GdkEventCrossing*, gpointer self) {
  // Into a child window too (a control with a window of its own, a game frame embedded from
  // another process): the dialog hears no more movement from there, as a window that the
  // pointer leaves for its child is told of the leave.
  static_cast<CDialog*>(self)->OnMouseLeave();
  return FALSE;
}

// --- Window events ----------------------------------------------------------------------------

gboolean CDialog::ConfigureCb(GtkWidget* widget, GdkEventConfigure* event, gpointer self) {
  auto* dlg = static_cast<CDialog*>(self);
  int x = event->x, y = event->y;
  // The configure event's position is replaced by the window's origin in root coordinates when the
  // GdkWindow exists.
  if (GdkWindow* window = gtk_widget_get_window(widget)) gdk_window_get_origin(window, &x, &y);
  const Rect old = dlg->GetWindowRect();
  const Rect now{x, y, x + event->width, y + event->height};
  if (now != old) {
    // Only a real change updates the stored rectangle, and OnMove is called only when the origin
    // changed.
    dlg->UpdateRectFromSystem(now);
    if (old.left != now.left || old.top != now.top) dlg->OnMove(now.left, now.top);
  }
  return FALSE;
}

gboolean CDialog::DeleteCb(GtkWidget*, GdkEvent*, gpointer self) {
  // The desktop's close request is the system close command.
  static_cast<CDialog*>(self)->PostMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
  // TRUE keeps GTK from destroying the window itself; closing is left to the SC_CLOSE handling.
  return TRUE;
}

void CDialog::ActiveCb(GObject* object, GParamSpec*, gpointer self) {
  static_cast<CDialog*>(self)->OnActivate(gtk_window_is_active(GTK_WINDOW(object)) != FALSE);
}

// --- Keys -------------------------------------------------------------------------------------

gboolean CDialog::KeyPressCb(GtkWidget*, GdkEventKey* event, gpointer self) {
  return static_cast<CDialog*>(self)->HandleKey(event) ? TRUE : FALSE;
}

bool CDialog::HandleKey(GdkEventKey* event) {
  // A window of another process embedded here (a game tab) gets its keys untouched, as if it were
  // a top-level window of its own: the dialog's rules are for its own controls.
  if (HoldsEmbeddedWindow(gtk_window_get_focus(gtk_window()))) return false;
  const KeyStroke key = KeyStrokeOf(event);
  const int vk = key.virtual_key;
  const bool alt = (key.modifiers & kModAlt) != 0;
  const std::intptr_t lparam = key.lparam;
  // Alt combinations, F10 and the Alt key itself count as system keys, as in a Windows key
  // message; all others are plain key-downs.
  const unsigned message = (alt || vk == VK_F10 || vk == VK_MENU) ? WM_SYSKEYDOWN : WM_KEYDOWN;
  if (PreTranslateMessage({this, message, static_cast<std::uintptr_t>(vk), lparam, event})) return true;

  if (vk == VK_RETURN && message == WM_KEYDOWN) {
    SendMessage(WM_COMMAND, MakeWParam(IDOK, BN_CLICKED));
    // Enter always asks for OK; whether the key is then consumed or passed on to the focused
    // control depends on PassesEnterToFocus.
    return !PassesEnterToFocus();
  }
  if (vk == VK_ESCAPE) {
    // Escape cancels whatever modifiers are held, and the key is always consumed.
    SendMessage(WM_COMMAND, MakeWParam(IDCANCEL, BN_CLICKED));
    return true;
  }
  // The character the key types, Ctrl+letter giving the control codes 1 to 26.
  std::uint32_t ch = gdk_keyval_to_unicode(event->keyval);
  if ((event->state & GDK_CONTROL_MASK) && vk >= 'A' && vk <= 'Z')
    ch = static_cast<std::uint32_t>(vk - 'A' + 1);
  // A key that types no character (ch = 0) gets no WM_CHAR and is left to GTK.
  if (ch != 0 && PreTranslateMessage({this, WM_CHAR, ch, lparam, event})) return true;
  return false;
}

}  // namespace ylcs
