#pragma once
// Opening the favourites dialog from a game frame (kept apart from the dialog's own header, whose
// toolkit headers clash with the X11 ones of the frame).

#include <cstdint>
#include <string>

#include "platform/handles.h"

namespace ylcs {

// The game frame's favourites dialog, one at a time.
class FavoritesOpener {
 public:
  // Opens the favourites dialog for the page from an idle callback (the caller may be an event
  // handler of the toolkit or of the X connection, which must return first), owned by `owner` (a
  // window of another process, 0 for none). While one is on its way or open a further request is
  // ignored.
  void OpenLater(const std::string& title, const std::string& address, std::uint32_t owner);

 private:
  GSourceId pending_;
  bool open_ = false;
};

}  // namespace ylcs
