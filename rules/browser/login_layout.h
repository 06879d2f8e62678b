#pragma once
// The fixed geometry of the login window: the page lies over the background picture at an
// offset, and a box of the page lies over the background's minimise and close pictures.

#include "rules/ui/skin_geometry.h"

namespace ylcs {

// The page's top-left corner on the background.
inline constexpr Point kLoginPageOffset{353, 87};

// Whether a press at (x, y) of the page falls on the background's minimise and close pictures
// (page x 480 to 528, y 0 to 30, both ends included): such a press drags nothing.
bool InLoginNoDragBox(Point on_page);

enum class LoginPicture { None, Minimize, Close };

// The background's picture at (x, y) of the background: the no-drag box's left part holds the
// minimise picture, its right part the close picture.
LoginPicture LoginPictureAt(Point on_background);

}  // namespace ylcs
