#!/usr/bin/env bash
# Runs the WebAssembly build's golden frame test under Node over every frame
# that tests/golden holds.
#   run_golden_frames_test.sh path/to/golden_frames_test.js
set -euo pipefail
script="$(realpath "${1:?usage: run_golden_frames_test.sh GOLDEN_FRAMES_TEST_JS}")"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
command -v node >/dev/null || { echo "run_golden_frames_test: node not found" >&2; exit 1; }

frames=()
for file in "$root"/tests/golden/frame-?????.raw; do
  [ -e "$file" ] || { echo "run_golden_frames_test: no golden frames in $root/tests/golden" >&2; exit 1; }
  name="${file##*/frame-}"
  frames+=("$((10#${name%.raw}))")
done

# Runs in a folder with no music file, so the audio calls stay silent.
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
node "$script" "$root/tests/scenes/golden_scene.txt" "$root/tests/golden" "${frames[@]}" </dev/null
