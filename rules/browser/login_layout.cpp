#include "rules/browser/login_layout.h"

namespace ylcs {

namespace {

constexpr int kNoDragLeft = 480;
constexpr int kNoDragRight = 528;  // included
constexpr int kNoDragBottom = 30;  // included
// The minimise picture's right edge on the page; the close picture begins after it.
constexpr int kMinimizeRight = 500;

}  // namespace

bool InLoginNoDragBox(Point p) {
  return p.x >= kNoDragLeft && p.x <= kNoDragRight && p.y >= 0 && p.y <= kNoDragBottom;
}

LoginPicture LoginPictureAt(Point on_background) {
  const Point p{on_background.x - kLoginPageOffset.x, on_background.y - kLoginPageOffset.y};
  if (!InLoginNoDragBox(p)) return LoginPicture::None;
  return p.x <= kMinimizeRight ? LoginPicture::Minimize : LoginPicture::Close;
}

}  // namespace ylcs
