#!/usr/bin/env bash
# Where the time of a start and a login goes: one run of bench/login_road.sh with the program's
# step trace on (YLCS_TRACE), then every step of every process of the launcher's first login, in
# milliseconds from its main process's start, with the process it came from.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
trace=$(mktemp)
trap 'rm -f "$trace"' EXIT
YLCS_TRACE=1 "$root/bench/login_road.sh" 1 2>"$trace"
grep '^ylcs-trace ' "$trace" | sort -k3,3n | awk '
  { split($0, f, " ") }
  !t0 && / process start$/ { t0 = f[3] }
  t0 {
    step = $0; sub(/^ylcs-trace [0-9]+ [0-9.]+ /, "", step)
    if (length(step) > 90) step = substr(step, 1, 90) "..."
    printf "%8.1f ms  pid %-7s %s\n", f[3] - t0, f[2], step
    if (step ~ /^load finished .*play.html/) exit
  }'
