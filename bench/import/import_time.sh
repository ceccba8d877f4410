#!/usr/bin/env bash
# Times glyphmotor-import on the landscape fixture: about 200,000 triangles
# under a camera animated for 60 seconds (1501 frames). The aim is under 5
# seconds from start to exit. Run from the repository with a built tree:
#   bench/import/import_time.sh [BUILD_DIR]      (default: build)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${1:-$root/build}"
cmake --build "$build" -j "${GLYPH_JOBS:-2}" --target glyphmotor-import import_fixture >/dev/null
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
"$build/tests/import/import_fixture" --landscape "$tmp/landscape.gltf"
for run in 1 2 3; do
  /usr/bin/time -f "run $run: %e s wall, %U s user, %S s system, %M KiB peak" \
    "$build/tools/import/glyphmotor-import" "$tmp/landscape.gltf" -o "$tmp/landscape.txt" >/dev/null
done
