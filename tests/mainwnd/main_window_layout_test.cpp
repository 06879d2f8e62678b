// The main window's layout at its smallest size with one to three tabs: the caption band's
// controls stand apart from each other and from the last tab, and the frame fills the client
// area inside the border.
#include "rules/mainwnd/main_window_layout.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace ylcs {
namespace {

bool Overlap(const ControlPlace& a, const ControlPlace& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

TEST(MainWindowLayout, CaptionControlsStandApartFromEachOtherAndTheTabsAtTheSmallestSize) {
  for (int tabs = 1; tabs <= 3; ++tabs) {
    SCOPED_TRACE(tabs);
    const int width = MinimumWidth(tabs);
    const std::vector<std::pair<const char*, ControlPlace>> controls = {
        {"link", kAddAccountLink.PlaceIn(width)},
        {"system", kSystemButton.PlaceIn(width)},
        {"sound", kSoundButton.PlaceIn(width)},
        {"hide", kHideButton.PlaceIn(width)},
    };
    const TabRect last_tab = TabBounds(tabs - 1);
    for (std::size_t i = 0; i < controls.size(); ++i) {
      const auto& [name, place] = controls[i];
      EXPECT_GE(place.left, last_tab.right) << name;
      EXPECT_LE(place.right, width) << name;
      for (std::size_t j = i + 1; j < controls.size(); ++j) {
        EXPECT_FALSE(Overlap(place, controls[j].second)) << name << " / " << controls[j].first;
      }
    }
  }
}

TEST(MainWindowLayout, FrameFillsTheClientInsideTheBorderAndNeverVanishes) {
  EXPECT_EQ(FramePlace(1000, 700), (ControlPlace{4, 30, 996, 696}));
  // The window waits out of sight at one pixel: the frame keeps a pixel each way.
  const ControlPlace tiny = FramePlace(1, 1);
  EXPECT_GT(tiny.right, tiny.left);
  EXPECT_GT(tiny.bottom, tiny.top);
  EXPECT_EQ(MinimumWidth(0), 1);
  EXPECT_EQ(MinimumHeight(0), 1);
}

}  // namespace
}  // namespace ylcs
