#!/usr/bin/env bash
# Runs a command on a desktop of its own: a fresh Xvfb display with a window manager, openbox
# unless WITH_DESKTOP_WM names another one (mutter or kwin, each in its X11 form).
#
#   [WITH_DESKTOP_WM=openbox|mutter|kwin] tests/with-desktop.sh <command> [arguments...]
#
# Whatever depends on focus, activation, stacking or the window manager's placement (a prompt
# that hides when it loses activation, a window maximised while the manager places it) is tested
# here, never by forcing focus on a bare X server. The display is found free by Xvfb itself
# (-displayfd), so wrapped tests run beside each other and beside the tests on the suite's own
# display. The command starts once the window manager owns the screen (_NET_SUPPORTING_WM_CHECK
# is set on the root window); the exit status is the command's. Everything started here ends with it.
#
# In CMake: add_test(NAME x COMMAND ${CMAKE_SOURCE_DIR}/tests/with-desktop.sh $<TARGET_FILE:t>)
# with the label "wm" (see tests/mainwnd/CMakeLists.txt). WITH_DESKTOP_SCREEN sets the screen
# (default 1600x900x24). Mutter and KWin get a session bus of their own, on which nothing is
# started on demand, and draw in software (KWin without compositing; mutter always composites);
# the command gets the environment it gets under openbox.
set -uo pipefail

if [ $# -eq 0 ]; then
  echo "usage: $0 <command> [arguments...]" >&2
  exit 2
fi

screen=${WITH_DESKTOP_SCREEN:-1600x900x24}
wm=${WITH_DESKTOP_WM:-openbox}
case "$wm" in
  openbox | mutter | kwin) ;;
  *)
    echo "with-desktop: unknown window manager '$wm' (openbox, mutter or kwin)" >&2
    exit 2
    ;;
esac
work=$(mktemp -d "${TMPDIR:-/tmp}/with-desktop.XXXXXX")
xvfb_pid=
wm_pid=
bus_pid=

finish() {
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null && wait "$wm_pid" 2>/dev/null
  [ -n "$bus_pid" ] && kill "$bus_pid" 2>/dev/null && wait "$bus_pid" 2>/dev/null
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

# A home of its own for the window manager's files, so no real profile is touched.
mkdir -p "$work/home" "$work/runtime"
chmod 700 "$work/runtime"
wm_env=(HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_CACHE_HOME="$work/home/.cache")

# Mutter and KWin expect a session bus and a runtime folder: a private bus listening in the work
# folder, where nothing is started on demand (KWin would start KDE's key service there).
start_bus() {
  printf '%s\n' '<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"' \
    ' "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">' \
    "<busconfig><type>session</type><listen>unix:path=$work/bus</listen><auth>EXTERNAL</auth>" \
    '<policy context="default"><allow send_destination="*" eavesdrop="true"/>' \
    '<allow eavesdrop="true"/><allow own="*"/></policy></busconfig>' >"$work/bus.conf"
  mkfifo "$work/bus-address"
  dbus-daemon --config-file="$work/bus.conf" --nofork --print-address=3 3>"$work/bus-address" \
    >"$work/bus.log" 2>&1 &
  bus_pid=$!
  local address
  if ! read -r -t 10 address <"$work/bus-address"; then
    echo "with-desktop: dbus-daemon did not start" >&2
    cat "$work/bus.log" >&2
    exit 1
  fi
  wm_env+=(XDG_RUNTIME_DIR="$work/runtime" DBUS_SESSION_BUS_ADDRESS="$address" LIBGL_ALWAYS_SOFTWARE=1)
}
[ "$wm" = openbox ] || start_bus

start_wm() {
  case "$wm" in
    openbox) env "${wm_env[@]}" openbox --sm-disable >"$work/wm.log" 2>&1 & ;;
    mutter) env "${wm_env[@]}" mutter --x11 --replace --sm-disable >"$work/wm.log" 2>&1 & ;;
    kwin) env "${wm_env[@]}" KWIN_COMPOSE=N QT_QPA_PLATFORM=xcb kwin_x11 --replace >"$work/wm.log" 2>&1 & ;;
  esac
  wm_pid=$!
}

# The window manager is started again when it could not take the screen (seen when another
# test's server was starting at the same moment).
wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
for _ in 1 2 3 4 5; do
  start_wm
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
  echo "with-desktop: $wm did not take the screen $DISPLAY" >&2
  cat "$work/wm.log" >&2
  exit 1
fi

"$@"
status=$?
exit "$status"
