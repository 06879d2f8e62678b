#!/usr/bin/env bash
# Configures and builds one build folder: tools/build.sh <folder> [cmake options...]
# A debug build unless the options name another CMAKE_BUILD_TYPE. YLCS_BUILD_TARGETS (names
# separated by blanks) builds only those targets instead of everything. The build pins the demo's
# release key (below) unless the options pin another.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$1
shift
# The key pair that signs the releases and installers of the demo and the tests: made once with
# minisign (without password) under out/release-key, kept out of git, and pinned in every build
# made here, unless the options pin a key of their own (-DYLCS_RELEASE_PUBLIC_KEY=...).
key_options=()
case " $* " in
  *" -DYLCS_RELEASE_PUBLIC_KEY="*) ;;
  *)
    keys="$root/out/release-key"
    if [ ! -f "$keys/ylcskelvo.key" ] && command -v minisign >/dev/null; then
      # Made aside and moved in whole: a build never sees half a key pair.
      mkdir -p "$root/out"
      fresh=$(mktemp -d "$root/out/release-key.XXXXXX")
      minisign -G -W -p "$fresh/ylcskelvo.pub" -s "$fresh/ylcskelvo.key" >/dev/null
      mv -T "$fresh" "$keys" 2>/dev/null || rm -rf "$fresh"
    fi
    if [ -f "$keys/ylcskelvo.key" ]; then
      key_options=(-DYLCS_RELEASE_PUBLIC_KEY="$(sed -n 2p "$keys/ylcskelvo.pub")"
        -DYLCS_TEST_SIGNING_KEY="$keys/ylcskelvo.key")
    else
      echo "minisign is missing: this build pins no release key and refuses every release" >&2
    fi
    ;;
esac
cmake -S "$root" -B "$root/$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug "${key_options[@]}" "$@" >/dev/null
targets=()
for target in ${YLCS_BUILD_TARGETS:-}; do targets+=(--target "$target"); done
cmake --build "$root/$dir" -j "$(nproc)" "${targets[@]}"
