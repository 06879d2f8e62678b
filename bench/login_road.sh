#!/usr/bin/env bash
# Times the road of a login (launcher start to login page, login command to game page) and the
# memory of one, two and three game tabs, next to bare WebKitGTK windows loading the same pages:
# the project's own (bench/bare_webview.cpp) and WebKitGTK's MiniBrowser. Medians of interleaved
# runs (default 5): bench/login_road.sh [runs]. Builds in build-release (GCC 12 gives false alarms
# at -O3, so warnings do not fail this build) and runs in a virtual display.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
runs=${1:-5}
minibrowser=/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DYLCS_WERROR=OFF >/dev/null
cmake --build build-release --target ylcskelvo ylcs_service bare_webview login_road_bench >/dev/null

# The service's login and game pages, each telling its load event (and the login page its login
# command) by a request the service logs with its time of arrival.
content=$(mktemp -d)
trap 'rm -rf "$content"' EXIT
mkdir -p "$content/game"
beacon='<script>
(function () {
  function tell(page) { fetch("/bench/loaded?page=" + page + "&at=" + Date.now(), {cache: "no-store"}); }
  addEventListener("load", function () { tell(document.body.dataset.benchPage); });
  document.addEventListener("click", function (event) {
    var href = event.target.getAttribute && event.target.getAttribute("href");
    if (href && href.indexOf("app://loadgame") === 0) tell("command");
  }, true);
})();
</script>'
add_beacon() {  # page file, page name
  awk -v beacon="$beacon" -v name="$2" '
    /<body/ && !done { sub(/<body/, "<body data-bench-page=\"" name "\""); done = 1 }
    /<\/body>/ { print beacon }
    { print }' "service/content/$1" >"$content/$1"
}
add_beacon client_login.html login
add_beacon game/play.html game

xvfb-run -a -s "-screen 0 1920x1080x24" build-release/bench/login_road_bench \
  build-release/program/ylcskelvo build-release/service/ylcs_service build-release/bench/bare_webview \
  "$minibrowser" "$content" "$runs"
