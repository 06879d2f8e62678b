#!/usr/bin/env bash
# Builds the libFuzzer harnesses with clang in a build folder of their own and runs each on its
# seed corpus (fuzz/corpus/<harness>), with new findings kept in <build>/corpus/<harness>.
#   tools/fuzz.sh [-t seconds | -n runs] [-j jobs] [harness...]
# -t: run each harness for this many seconds (default 15); -n: for this many executions, counted
# over all jobs; -j: fuzz in this many worker processes at once (libFuzzer's fork mode).
# YLCS_FUZZ_BUILD names the build folder (default build-fuzz). A crash stops the script with the
# harness's report; its input is left in <build>/crashes/<harness>.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
build=${YLCS_FUZZ_BUILD:-build-fuzz}
# AddressSanitizer's default quarantine (256 MB, and the allocator's caches around it) let the
# harnesses that write files grow past libFuzzer's 2 GB limit in a few million executions: a
# smaller one still catches a use after free within many inputs.
export ASAN_OPTIONS="${ASAN_OPTIONS:-quarantine_size_mb=16}"
limit=(-max_total_time=15)
jobs=()
while getopts "t:n:j:" option; do
  case $option in
    t) limit=(-max_total_time="$OPTARG") ;;
    n) limit=(-runs="$OPTARG") ;;
    j) jobs=(-fork="$OPTARG") ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
harnesses=("$@")
if [ ${#harnesses[@]} -eq 0 ]; then
  for dir in fuzz/corpus/*/; do harnesses+=("$(basename "$dir")"); done
fi

targets=""
for harness in "${harnesses[@]}"; do targets+="fuzz_$harness "; done
CC=clang CXX=clang++ YLCS_BUILD_TARGETS="$targets" tools/build.sh "$build" -DYLCS_FUZZ=ON -DYLCS_WERROR=ON

for harness in "${harnesses[@]}"; do
  echo "== fuzz $harness"
  found="$build/corpus/$harness"
  crashes="$build/crashes/$harness"
  mkdir -p "$found" "$crashes"
  # Only the final figures; a crash prints its whole report.
  log="$build/fuzz-$harness.log"
  if ! "$build/fuzz/fuzz_$harness" "${limit[@]}" "${jobs[@]}" -print_final_stats=1 \
      -artifact_prefix="$crashes/" "$found" "fuzz/corpus/$harness" >"$log" 2>&1; then
    cat "$log"
    echo "fuzz_$harness found a fault: input in $crashes"
    exit 1
  fi
  grep -E '^#[0-9]+ *DONE|^Done [0-9]+ runs|stat::number_of_executed_units|^#[0-9]+: cov' "$log" | tail -2
done
