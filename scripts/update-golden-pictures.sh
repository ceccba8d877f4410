#!/usr/bin/env bash
# Rewrites the golden pictures (tests/golden/frame-NNNNN.raw) from the small
# test scene after an intended change to the picture. Review the new files
# as pictures before committing: the script also writes PNG copies into
# build-golden/review/ (not committed).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${GLYPH_BUILD_DIR:-$root/build-golden}"
frames="0,5,366,430,2600,7000"
scene="$root/tests/scenes/golden_scene.txt"

cmake -S "$root" --preset dev -B "$build" >/dev/null
cmake --build "$build" -j "${GLYPH_JOBS:-2}" --target glyphmotor-render >/dev/null
tool="$build/tools/render/glyphmotor-render"

rm -f "$root"/tests/golden/frame-*.raw
"$tool" --scene "$scene" --frames "$frames" --format raw --out "$root/tests/golden"
"$tool" --scene "$scene" --frames "$frames" --format sheet --columns 3 --scale 3 \
        --out "$build/review" --name golden.png
echo "Golden pictures rewritten; review $build/review/golden.png, then commit tests/golden."
