#pragma once
// Silencing a game page: every sound the page plays, media elements and Web Audio alike. The
// view's web process plays its own audio, so each game process silences only its own page.

#include <webkit2/webkit2.h>

namespace ylcs {

// Mutes or unmutes every sound of the view's page (nothing happens without a view).
void SetSoundMuted(WebKitWebView* view, bool muted);

}  // namespace ylcs
