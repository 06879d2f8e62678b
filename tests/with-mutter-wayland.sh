#!/usr/bin/env bash
# Runs a command in a GNOME Wayland session of its own: mutter as a headless Wayland compositor
# with one virtual monitor, Xwayland for X11 clients (the launcher is one), and a private session
# bus that carries mutter's remote-desktop interface, through which a test presses keys as the
# session's own keyboard (XTest reaches Xwayland's clients only, never the compositor).
#
#   tests/with-mutter-wayland.sh <command> [arguments...]
#
# The command runs as mutter's child, with DISPLAY (Xwayland) and WAYLAND_DISPLAY set; the exit
# status is the command's. A desktop session is a user's, not root's: run as root, the session and
# the command run as the user "ylcs-session", made here on first use, where the command is within
# its reach. WITH_DESKTOP_SCREEN sets the monitor (default 1600x900).
set -uo pipefail

if [ $# -eq 0 ]; then
  echo "usage: $0 <command> [arguments...]" >&2
  exit 2
fi

screen=${WITH_DESKTOP_SCREEN:-1600x900}
screen=${screen%x24}
user=ylcs-session
if [ "$(id -u)" -eq 0 ]; then
  if ! id "$user" >/dev/null 2>&1; then
    useradd --system --no-create-home --shell /usr/sbin/nologin "$user" || exit 1
  fi
  as_user=(runuser -u "$user" --)
  # A checkout in a folder closed to other users (root's home) keeps the command from that user:
  # the session is then root's, which mutter runs as well.
  if ! "${as_user[@]}" test -x "$1"; then
    echo "with-mutter-wayland: $1 is out of $user's reach; the session runs as root" >&2
    as_user=()
  fi
else
  as_user=()
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/with-mutter-wayland.XXXXXX")
chmod 755 "$work"
mkdir -p "$work/home" "$work/runtime"
chmod 700 "$work/runtime"
[ ${#as_user[@]} -gt 0 ] && chown "$user" "$work/home" "$work/runtime"
finish() { rm -rf "$work"; }
trap finish EXIT

# The bus, mutter and the command end together: dbus-run-session ends the bus when mutter ends,
# and mutter ends when the command does. Mutter keeps neither the command's exit status nor its
# output apart from its own: both go to files.
"${as_user[@]}" env HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" XDG_CONFIG_HOME="$work/home/.config" \
  XDG_CACHE_HOME="$work/home/.cache" LIBGL_ALWAYS_SOFTWARE=1 NO_AT_BRIDGE=1 \
  dbus-run-session -- mutter --wayland --headless --virtual-monitor "$screen" -- \
  sh -c '"$@" >"$0/output" 2>&1; echo $? >"$0/status"' "$work/home" "$@" >"$work/mutter.log" 2>&1
[ -f "$work/home/output" ] && cat "$work/home/output"
if [ ! -s "$work/home/status" ]; then
  echo "with-mutter-wayland: the command did not run" >&2
  cat "$work/mutter.log" >&2
  exit 1
fi
exit "$(cat "$work/home/status")"
