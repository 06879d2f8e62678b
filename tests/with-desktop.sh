#!/usr/bin/env bash
# Runs a command on a desktop of its own: a fresh Xvfb display with the openbox window manager.
#
#   tests/with-desktop.sh <command> [arguments...]
#
# Whatever depends on focus, activation, stacking or the window manager's placement (a prompt
# that hides when it loses activation, a window maximised while the manager places it) is tested
# here, never by forcing focus on a bare X server. The display is found free by Xvfb itself
# (-displayfd), so wrapped tests run beside each other and beside the tests on the suite's own
# display. The command starts once openbox owns the screen (_NET_SUPPORTING_WM_CHECK is set on
# the root window); the exit status is the command's. Everything started here ends with it.
#
# In CMake: add_test(NAME x COMMAND ${CMAKE_SOURCE_DIR}/tests/with-desktop.sh $<TARGET_FILE:t>)
# with the label "wm" (see tests/mainwnd/CMakeLists.txt). WITH_DESKTOP_SCREEN sets the screen
# (default 1600x900x24).
set -uo pipefail

if [ $# -eq 0 ]; then
  echo "usage: $0 <command> [arguments...]" >&2
  exit 2
fi

screen=${WITH_DESKTOP_SCREEN:-1600x900x24}
work=$(mktemp -d "${TMPDIR:-/tmp}/with-desktop.XXXXXX")
xvfb_pid=
wm_pid=

finish() {
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null && wait "$wm_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap finish EXIT
trap 'exit 130' INT TERM

# Xvfb writes the number of the display it took to the descriptor, once it accepts clients. A
# server that loses its display to another one starting at the same moment is tried again.
start_display() {
  rm -f "$work/display"
  mkfifo "$work/display"
  Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  local number
  if ! read -r -t 10 number <"$work/display"; then
    kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    xvfb_pid=
    return 1
  fi
  export DISPLAY=":$number"
  for _ in $(seq 1 20); do
    xprop -root >/dev/null 2>&1 && return 0
    sleep 0.05
  done
  kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  xvfb_pid=
  return 1
}
started=
for _ in 1 2 3; do
  if start_display; then
    started=1
    break
  fi
done
if [ -z "$started" ]; then
  echo "with-desktop: Xvfb did not start" >&2
  cat "$work/xvfb.log" >&2
  exit 1
fi
unset WAYLAND_DISPLAY

# A home of its own for openbox's session files, so no real profile is touched. Openbox is
# started again when it could not take the screen (seen when another test's server was
# starting at the same moment).
mkdir -p "$work/home"
wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
for _ in 1 2 3 4 5; do
  HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_CACHE_HOME="$work/home/.cache" \
    openbox --sm-disable >"$work/openbox.log" 2>&1 &
  wm_pid=$!
  for _ in $(seq 1 200); do
    if wm_ready || ! kill -0 "$wm_pid" 2>/dev/null; then break; fi
    sleep 0.05
  done
  wm_ready && break
  kill "$wm_pid" 2>/dev/null
  wait "$wm_pid" 2>/dev/null
  wm_pid=
  sleep 0.2
done
if ! wm_ready; then
  echo "with-desktop: openbox did not take the screen $DISPLAY" >&2
  cat "$work/openbox.log" >&2
  exit 1
fi

"$@"
status=$?
exit "$status"
