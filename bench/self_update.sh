#!/usr/bin/env bash
# The self-update's two costs on a 100 MB file, median of 3 runs each, printed as figures:
#  - the version key (MD5 in 1024-byte blocks through GChecksum) against the md5sum command;
#  - the update download from the stand-in service's release address (HttpGetFile with the
#    update's 512-byte chunks and progress receiver) against the curl command line.
# Usage: bench/self_update.sh [build folder]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/${1:-build}"
cmake --build "$build" --target ylcs_service http_get_file_bench version_key_bench >/dev/null

work=$(mktemp -d)
service_pid=""
cleanup() {
  if [ -n "$service_pid" ]; then kill "$service_pid" 2>/dev/null || true; wait "$service_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

head -c 100M /dev/urandom >"$work/release.bin"
median() { sort -n | sed -n 2p; }
seconds() { local start end; start=$(date +%s.%N); "$@" >/dev/null; end=$(date +%s.%N); awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f\n", b - a }'; }

ours=(); theirs=()
for _ in 1 2 3; do
  read -r took key < <("$build/bench/version_key_bench" "$work/release.bin")
  ours+=("$took")
  theirs+=("$(seconds md5sum "$work/release.bin")")
done
sum=$(md5sum "$work/release.bin" | cut -c1-28)
[ "${key:0:28}" = "$sum" ] || { echo "version key $key does not begin with md5sum's $sum" >&2; exit 1; }
key_median=$(printf '%s\n' "${ours[@]}" | median)
md5_median=$(printf '%s\n' "${theirs[@]}" | median)
echo "Version key of a 100 MB file, median of 3:"
echo "  VersionKey (GChecksum, 1024-byte blocks): ${key_median} s  (runs: ${ours[*]})"
echo "  md5sum:                                   ${md5_median} s  (runs: ${theirs[*]})"
awk -v a="$key_median" -v b="$md5_median" 'BEGIN { printf "  ratio VersionKey / md5sum:               %.2f\n", a / b }'

"$build/service/ylcs_service" --port 0 --release "$work/release.bin" >"$work/service.out" &
service_pid=$!
for _ in $(seq 100); do grep -q '^listening on' "$work/service.out" && break; sleep 0.05; done
url="$(sed -n 's/^listening on //p' "$work/service.out")/download/ylcskelvo"
ours=(); theirs=()
for round in 1 2 3; do
  ours+=("$("$build/bench/http_get_file_bench" "$url" "$work/NewYlcsKelvo.exe" 512)")
  theirs+=("$(curl -s -o "$work/curl.bin" -w '%{time_total}' "$url")")
  cmp -s "$work/release.bin" "$work/NewYlcsKelvo.exe" || { echo "round $round: the download differs" >&2; exit 1; }
done
ours_median=$(printf '%s\n' "${ours[@]}" | median)
curl_median=$(printf '%s\n' "${theirs[@]}" | median)
echo "Update download of the 100 MB release on loopback, median of 3:"
awk -v t="$ours_median" 'BEGIN { printf "  HttpGetFile (512-byte chunks): %.3f s, %.0f MB/s\n", t, 100 / t }'
awk -v t="$curl_median" 'BEGIN { printf "  curl command line:             %.3f s, %.0f MB/s\n", t, 100 / t }'
awk -v a="$ours_median" -v b="$curl_median" 'BEGIN { printf "  throughput ratio HttpGetFile / curl: %.2f\n", b / a }'
