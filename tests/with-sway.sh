#!/usr/bin/env bash
# Runs a command on a Wayland desktop of its own: the sway compositor, headless (no screen, no
# input device, software rendering), with Xwayland started at once for the X11 programs.
#
#   tests/with-sway.sh <command> [arguments...]
#
# The command runs with DISPLAY naming sway's Xwayland (X11 clients, xdotool), WAYLAND_DISPLAY
# and SWAYSOCK naming sway itself (native clients such as foot and wtype, swaymsg), each as the
# socket's full path. sway refuses to run as root: when this script runs as root, sway runs as
# the unprivileged user ylcs-test (WITH_SWAY_USER names another), made here when it is missing,
# with a runtime folder of its own. The command itself runs as the caller: its Wayland clients
# reach sway's sockets as root may, but Xwayland lets in only X clients of sway's user until one
# of them adds the caller (XAddHost of "localuser:root", as `xhost +si:localuser:root` does; the
# owner of the display's socket in /tmp/.X11-unix is that user). The exit status is the
# command's; sway ends with it.
#
# In CMake: the test program's CROSSCOMPILING_EMULATOR, as for tests/with-desktop.sh.
set -uo pipefail

if [ $# -eq 0 ]; then
  echo "usage: $0 <command> [arguments...]" >&2
  exit 2
fi
for tool in sway Xwayland; do
  if ! command -v "$tool" >/dev/null; then
    echo "with-sway: $tool is not installed" >&2
    exit 1
  fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/with-sway.XXXXXX")
chmod 755 "$work"
sway_pid=

finish() {
  if [ -n "$sway_pid" ]; then
    kill "$sway_pid" 2>/dev/null
    wait "$sway_pid" 2>/dev/null
  fi
  rm -rf "$work"
}
trap finish EXIT
trap 'exit 130' INT TERM

mkdir -p "$work/runtime" "$work/home"
chmod 700 "$work/runtime"
run_sway=()
if [ "$(id -u)" -eq 0 ]; then
  user=${WITH_SWAY_USER:-ylcs-test}
  if ! id -u "$user" >/dev/null 2>&1; then
    useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$user" ||
      { echo "with-sway: cannot add the user $user" >&2; exit 1; }
  fi
  chown "$user:" "$work/runtime" "$work/home"
  run_sway=(setpriv --reuid="$user" --regid="$user" --init-groups --)
fi

# Xwayland at once (not on the first X11 client), and its display written where we read it: sway
# sets DISPLAY in its own environment, which its exec commands inherit.
cat >"$work/home/config" <<EOF
xwayland force
output HEADLESS-1 resolution 1920x1080
focus_follows_mouse no
for_window [shell="xwayland"] floating enable
exec sh -c 'echo "\$DISPLAY" >$work/home/display'
EOF

env -i PATH="$PATH" HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" \
  WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
  "${run_sway[@]}" sway --config "$work/home/config" >"$work/sway.log" 2>&1 &
sway_pid=$!

# sway is up once its IPC socket is there; Xwayland once its display answers sway's user (it
# lets in clients of that user alone until one of them lets others in).
ready=
for _ in $(seq 1 200); do
  if ! kill -0 "$sway_pid" 2>/dev/null; then break; fi
  sock=$(ls "$work"/runtime/sway-ipc.*.sock 2>/dev/null | head -n 1)
  number=$(cat "$work/home/display" 2>/dev/null)
  if [ -n "$sock" ] && [ -n "$number" ] && "${run_sway[@]}" env DISPLAY="$number" xprop -root >/dev/null 2>&1; then
    ready=1
    break
  fi
  sleep 0.05
done
if [ -z "$ready" ]; then
  echo "with-sway: sway or its Xwayland did not start" >&2
  cat "$work/sway.log" >&2
  exit 1
fi
socket=$(ls "$work"/runtime/wayland-* 2>/dev/null | grep -v '\.lock$' | head -n 1)

export DISPLAY="$number" WAYLAND_DISPLAY="$socket" SWAYSOCK="$sock"
unset XDG_SESSION_TYPE
"$@"
status=$?
exit "$status"
