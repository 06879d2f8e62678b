#!/usr/bin/env bash
# Kills the launcher's processes at random moments of the road, 50 rounds each (main window, login
# child, tab process, tab's web process), and soaks 50 rounds of a second tab opened and closed;
# prints per victim how many rounds ended clean and the soak's processes, descriptors and memory
# per round. Usage: bench/kill_rounds.sh [rounds] (default 50), after tools/build.sh build.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
rounds=${1:-50}
YLCS_ROUNDS=$rounds xvfb-run -a -s "-screen 0 1920x1080x24" "$root/build/tests/e2e/faults_road_tests" \
  --gtest_filter='FaultsRoad.Killing*:FaultsRoad.Opening*' 2>&1 |
  grep -E '^(round|start|[0-9]+ |main window|login child|tab process|web process|\[ +(OK|FAILED) +\]|.*Failure)'
