#!/usr/bin/env bash
# Downloads a 256 MB file from the stand-in client service with the launcher's own file transfer
# (HttpGetFile, 1024-byte chunks) and with the curl command line, five times each in one run, in
# turns that alternate which goes first, and prints the median times and their ratio. The copies
# go to memory (/dev/shm) where there is some, so the disk's write-back, which the one that goes
# second pays for the first, stays out of the figures. Usage: bench/http_download.sh [build folder]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/${1:-build}"
cmake --build "$build" --target ylcs_service http_get_file_bench >/dev/null

work=$(mktemp -d "$( [ -d /dev/shm ] && [ -w /dev/shm ] && echo /dev/shm || echo "${TMPDIR:-/tmp}")/http-download.XXXXXX")
service_pid=""
cleanup() {
  if [ -n "$service_pid" ]; then kill "$service_pid" 2>/dev/null || true; wait "$service_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/content/bench"
head -c 256M /dev/urandom >"$work/content/bench/big.bin"
"$build/service/ylcs_service" --port 0 --content "$work/content" >"$work/service.out" &
service_pid=$!
for _ in $(seq 100); do grep -q '^listening on' "$work/service.out" && break; sleep 0.05; done
url="$(sed -n 's/^listening on //p' "$work/service.out")/bench/big.bin"

median() { sort -n | sed -n 3p; }
ours=()
theirs=()
run_ours() { ours+=("$("$build/bench/http_get_file_bench" "$url" "$work/ours.bin" 1024)"); }
run_curl() { theirs+=("$(curl -s -o "$work/curl.bin" -w '%{time_total}' "$url")"); }
for round in 1 2 3 4 5; do
  if [ $((round % 2)) -eq 1 ]; then run_ours; run_curl; else run_curl; run_ours; fi
  cmp -s "$work/content/bench/big.bin" "$work/ours.bin" || { echo "round $round: HttpGetFile copy differs" >&2; exit 1; }
  rm -f "$work/ours.bin" "$work/curl.bin"
done
ours_median=$(printf '%s\n' "${ours[@]}" | median)
curl_median=$(printf '%s\n' "${theirs[@]}" | median)
echo "256 MB from the stand-in service on loopback, median of 5:"
echo "  HttpGetFile (1024-byte chunks): ${ours_median} s  (runs: ${ours[*]})"
echo "  curl command line:              ${curl_median} s  (runs: ${theirs[*]})"
awk -v a="$ours_median" -v b="$curl_median" 'BEGIN { printf "  ratio HttpGetFile / curl:       %.2f\n", a / b }'
