/*
 * Passes the mute state to the engine's view, skipping a missing view.
 */
#include "program/extras/sound_muting.h"

#include "platform/web_engine.h"

namespace ylcs {

void SetSoundMuted(WebKitWebView* view, bool muted) {
  if (view != nullptr) Engine().webkit_web_view_set_is_muted(view, muted ? TRUE : FALSE);
}

}  // namespace ylcs
