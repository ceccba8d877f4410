#!/usr/bin/env bash
# Renders the pictures of the flight for the documentation with
# glyphmotor-render: docs/flight-sheet.png (every 50th frame),
# docs/import-sheet.png (the tests' glTF fixture through glyphmotor-import),
# docs/flight.gif (the whole flight at its own speed, as detailed as fits in
# about 3 MB); and docs/web.png, the web page in headless Chromium (with
# scripts/build-web.sh). Run it again whenever the embedded scene changes.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${GLYPH_BUILD_DIR:-$root/build-pictures}"
limit=$((3 * 1024 * 1024))

# The release build, with the test fixtures' generator (import_fixture).
cmake -S "$root" --preset release -B "$build" -DGLYPH_BUILD_TESTS=ON -DGLYPH_BUILD_BENCH=ON >/dev/null
cmake --build "$build" -j "${GLYPH_JOBS:-2}" --target glyphmotor-render glyphmotor-import import_fixture >/dev/null
tool="$build/tools/render/glyphmotor-render"
docs="$root/docs"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

"$tool" --frames 0-7200/50 --format sheet --columns 12 --scale 2 --out "$docs" --name flight-sheet.png
echo "docs/flight-sheet.png: $(stat -c %s "$docs/flight-sheet.png") bytes"

# The page, once it shows frame 100, taken by the browser test itself (which
# also checks those cells against this build's renderer).
"$root/scripts/build-web.sh" "$root/build-web" >/dev/null
"$root/tests/web/run_browser_test.sh" "$root/build-web" "$tool" --screenshot "$docs/web.png"
echo "docs/web.png: $(stat -c %s "$docs/web.png") bytes"

# An imported flight: the camera passes between a red and a green cube and
# turns to look back at them.
"$build/tests/import/import_fixture" "$tmp/cubes.gltf"
"$build/tools/import/glyphmotor-import" "$tmp/cubes.gltf" -o "$tmp/cubes.txt"
"$tool" --scene "$tmp/cubes.txt" --frames 0-50/5 --format sheet --columns 11 --scale 2 --out "$docs" \
        --name import-sheet.png
echo "docs/import-sheet.png: $(stat -c %s "$docs/import-sheet.png") bytes"

# From the most detailed to the smallest; the first that fits is kept.
for choice in "4 2" "4 1" "8 1" "16 1" "32 1"; do
  read -r step scale <<<"$choice"
  "$tool" --frames "0-7200/$step" --format gif --scale "$scale" --out "$tmp" --name flight.gif
  size="$(stat -c %s "$tmp/flight.gif")"
  echo "every ${step}th frame at scale $scale: $size bytes"
  if [ "$size" -le "$limit" ]; then
    mv "$tmp/flight.gif" "$docs/flight.gif"
    echo "docs/flight.gif: every ${step}th frame at scale $scale"
    exit 0
  fi
done
echo "no GIF of the flight fits in $limit bytes; docs/flight.gif left as it was" >&2
exit 1
