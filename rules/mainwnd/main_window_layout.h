#pragma once
// Where the main window puts its controls and its game frames, in client pixels: the buttons
// and the link in the caption band at fixed distances from the right edge, the frame inside the
// border below the band, and the smallest size that keeps the tabs and the buttons apart.

#include <algorithm>

#include "rules/mainwnd/tab_strip.h"

namespace ylcs {

struct ControlPlace {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  friend bool operator==(const ControlPlace&, const ControlPlace&) = default;
};

// A control of the caption band: its left edge this far left of the client's right edge.
struct CaptionControl {
  int from_right = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  constexpr ControlPlace PlaceIn(int client_width) const {
    return {client_width - from_right, top, client_width - from_right + width, top + height};
  }
};

inline constexpr CaptionControl kHideButton{.from_right = 114, .top = 0, .width = 27, .height = 27};
inline constexpr CaptionControl kSoundButton{.from_right = 141, .top = 0, .width = 27, .height = 27};
inline constexpr CaptionControl kSystemButton{.from_right = 185, .top = 0, .width = 44, .height = 28};
inline constexpr CaptionControl kAddAccountLink{.from_right = 285, .top = 7, .width = 92, .height = 16};

// The game frame fills the client area inside a border, below the caption band.
inline constexpr int kFrameBorder = 4;
inline constexpr int kFrameTop = 30;

// The frame's place in a client area of that size; at least a pixel each way while the window is
// tiny.
constexpr ControlPlace FramePlace(int client_width, int client_height) {
  return {kFrameBorder, kFrameTop, std::max(client_width - kFrameBorder, kFrameBorder + 1),
          std::max(client_height - kFrameBorder, kFrameTop + 1)};
}

// With tabs open, the window keeps room for every tab and the caption's controls beside them; with
// none, it may be as small as the out-of-sight pixel it waits as.
inline constexpr int kCaptionControlsWidth = 483;
inline constexpr int kMinimumHeightWithTabs = 260;
constexpr int MinimumWidth(int tab_count) {
  return tab_count > 0 ? kTabWidth * tab_count + kCaptionControlsWidth : 1;
}
constexpr int MinimumHeight(int tab_count) { return tab_count > 0 ? kMinimumHeightWithTabs : 1; }

}  // namespace ylcs
