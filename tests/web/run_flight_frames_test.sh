#!/usr/bin/env bash
# Renders frames across the embedded flight with the WebAssembly build under
# Node and compares them word for word with the native glyphmotor-render's
# raw frames of the same numbers.
#   run_flight_frames_test.sh path/to/golden_frames_test.js GLYPHMOTOR_RENDER
set -euo pipefail
script="$(realpath "${1:?usage: run_flight_frames_test.sh GOLDEN_FRAMES_TEST_JS GLYPHMOTOR_RENDER}")"
render="$(realpath "${2:?usage: run_flight_frames_test.sh GOLDEN_FRAMES_TEST_JS GLYPHMOTOR_RENDER}")"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
command -v node >/dev/null || { echo "run_flight_frames_test: node not found" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$render" --frames 0-7200/300,411,6901,7199 --format raw --out "$work/native" >/dev/null
frames=()
for file in "$work"/native/frame-?????.raw; do
  name="${file##*/frame-}"
  frames+=("$((10#${name%.raw}))")
done
# Runs in a folder with no music file, so the audio calls stay silent.
cd "$work"
node "$script" "$root/assets/scene.txt" "$work/native" "${frames[@]}" </dev/null
