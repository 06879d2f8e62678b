#pragma once
// A window of another process (the main window that owns a login or a game frame, a tab's frame).
// It may be destroyed at any moment, most likely exactly when we touch it: its owner is going
// away. An X error on such a window would end this process under GTK, so every call on it goes
// through this type, each under an X error trap; a window that has gone answers with a defined
// failure (false or no value) and nothing else happens.

#include <gdk/gdk.h>

#include <cstdint>
#include <optional>

#include "rules/ui/skin_geometry.h"

namespace ylcs {

class ForeignWindow {
 public:
  // An X11 window id (0 names no window: every call fails).
  explicit ForeignWindow(std::uint32_t id) : id_(id) {}

  std::uint32_t id() const { return id_; }

  // Whether the window exists now.
  bool IsAlive() const;
  // The screen position of its client area's top-left corner.
  std::optional<Point> Origin() const;
  // Its client area on the screen.
  std::optional<Rect> ClientRect() const;
  // Brings it to the top of the stacking order (the window manager may place it otherwise).
  bool Raise() const;
  // Asks the window manager to minimise it.
  bool Iconify() const;
  // Makes `own`, a window of this process, transient for this one: the window manager keeps it
  // above this window and treats it as this window's dialog.
  bool SetAsOwnerOf(GdkWindow* own) const;

 private:
  std::uint32_t id_;
};

}  // namespace ylcs
