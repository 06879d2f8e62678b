#!/usr/bin/env bash
# Installs what is needed, builds, checks formatting and lint, and runs every test twice: in a
# plain build and in a build with AddressSanitizer and UndefinedBehaviorSanitizer. Tests that need
# a display get their own virtual display.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
# Several checkouts' worth of builds can live side by side: YLCS_BUILD=build-x uses build-x and
# build-x-sanitize.
plain=${YLCS_BUILD:-build}
sanitize="$plain-sanitize"
tools/install-packages.sh

echo "== format"
git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror

echo "== build"
# Here every warning is an error; the builds of users and packagers only warn.
tools/build.sh "$plain" -DYLCS_WERROR=ON
tools/build.sh "$sanitize" -DYLCS_SANITIZE=ON -DYLCS_WERROR=ON

echo "== lint"
sources=$(git ls-files '*.cpp' | grep -v '^tests/')
run-clang-tidy -quiet -p "$plain" -j "$(nproc)" $sources >"$plain/clang-tidy.log" 2>&1 || {
  grep -E 'error|warning' "$plain/clang-tidy.log" | grep -v 'warnings generated' | head -50
  echo "clang-tidy found problems ($plain/clang-tidy.log)"
  exit 1
}

# The reasons a test may give for skipping itself here, each with why it cannot run in this
# command. Any other skip fails the run: a missing display, window manager, compositor, sound
# server or package is a missing install step, not a reason.
allowed_skips=(
  # Minutes of random kills: bench/kill_rounds.sh runs them and prints the figures.
  "run by bench/kill_rounds.sh"
  # Run as root (as CI does), a file's permissions cannot make a write fail; any other user runs it.
  "permissions do not bind root"
  # A plain user cannot give a file to another user; root (as CI runs) does.
  "needs a second user for the file that cannot be deleted"
)

# Lists the skipped tests of a CTest JUnit report whose reason is not allowed; fails if any.
check_skips() {
  local report=$1 unexpected
  unexpected=$(awk -v allowed="$(printf '%s\n' "${allowed_skips[@]}")" '
    BEGIN { n = split(allowed, list, "\n"); for (i = 1; i <= n; i++) if (list[i] != "") ok[list[i]] = 1 }
    /<testcase / { match($0, /name="[^"]*"/); name = substr($0, RSTART + 6, RLENGTH - 7)
                   skipped = ($0 ~ /status="notrun"/); reason = ""; next_is_reason = 0 }
    next_is_reason { reason = $0; next_is_reason = 0 }
    skipped && /: Skipped$/ { next_is_reason = 1 }
    /<\/testcase>/ { if (skipped && !(reason in ok)) print "  " name ": " (reason == "" ? "(no reason)" : reason)
                     skipped = 0 }
  ' "$report")
  if [ -n "$unexpected" ]; then
    echo "Tests skipped for a reason not on the list in tools/test.sh:"
    echo "$unexpected"
    return 1
  fi
}

for dir in "$plain" "$sanitize"; do
  echo "== tests ($dir)"
  ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS="suppressions=$root/tools/lsan.supp" \
    xvfb-run -a -s "-screen 0 1920x1080x24" ctest --test-dir "$dir" --output-on-failure -j "$(nproc)" \
    --timeout 300 --output-junit "$root/$dir/ctest-report.xml"
  check_skips "$root/$dir/ctest-report.xml"
done
echo "== fuzz (each harness briefly, so they keep building and shallow faults show)"
YLCS_FUZZ_BUILD="$plain-fuzz" tools/fuzz.sh -t 12
echo "All tests passed."
