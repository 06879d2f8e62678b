/*
 * Checks the login page's no-drag box and the picture buttons under it, using points on and just
 * past each edge.
 */
#include "rules/browser/login_layout.h"

#include <gtest/gtest.h>

namespace ylcs {
namespace {

// The box runs from x 480 to 528 and y 0 to 30, both ends included; x up to 500 is Minimize and
// from 501 Close.
TEST(LoginLayout, NoDragBoxEdgesAndThePicturesItCovers) {
  const struct {
    Point on_page;
    bool no_drag;
    LoginPicture picture;
  } cases[] = {
      {{480, 0}, true, LoginPicture::Minimize},  {{528, 30}, true, LoginPicture::Close},
      {{500, 15}, true, LoginPicture::Minimize}, {{501, 15}, true, LoginPicture::Close},
      {{479, 15}, false, LoginPicture::None},    {{529, 15}, false, LoginPicture::None},
      {{500, 31}, false, LoginPicture::None},    {{500, -1}, false, LoginPicture::None},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(InLoginNoDragBox(c.on_page), c.no_drag) << c.on_page.x << "," << c.on_page.y;
    // The pictures are asked for in the background's coordinates.
    const Point on_background{c.on_page.x + kLoginPageOffset.x, c.on_page.y + kLoginPageOffset.y};
    EXPECT_EQ(LoginPictureAt(on_background), c.picture) << c.on_page.x << "," << c.on_page.y;
  }
}

}  // namespace
}  // namespace ylcs
