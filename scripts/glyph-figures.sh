#!/usr/bin/env bash
# The glyph modes side by side, for the documentation:
#  - docs/glyphs-half.png, -quadrant, -sextant and -octant: frame 6700 of the
#    embedded flight (the dense city of the last run, the finest detail of
#    the flight) as glyphmotor-render --glyphs draws it, 320 x 400 each;
#  - the error of each mode's terminal picture against the colour buffer,
#    read back through libvterm (tests/figures/glyph_figures.cpp says how);
#  - glyphmotor-bench's bytes per second and time per present for each mode
#    at 80 x 50 (exact) and 200 x 110 (fill), in 16 colours and true colour.
# Tables go to standard output in Markdown.
#
# usage: scripts/glyph-figures.sh [--no-pictures] [FRAMES]
#   FRAMES: the bench's frame list (default 0-7200, the whole flight). The
#   time per present is the machine's: run it on an idle one.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${GLYPH_BUILD_DIR:-$root/build}"
pictures=1
if [[ "${1:-}" == "--no-pictures" ]]; then
  pictures=0
  shift
fi
frames="${1:-0-7200}"
still=6700

if [[ ! -f "$build/CMakeCache.txt" ]]; then
  cmake -S "$root" --preset dev -B "$build" >/dev/null
fi
cmake --build "$build" -j "${GLYPH_JOBS:-2}" --target glyphmotor-render glyphmotor-bench glyph_figures >/dev/null
render="$build/tools/render/glyphmotor-render"
bench="$build/tools/bench/glyphmotor-bench"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

modes="half quadrant sextant octant"
if [[ $pictures == 1 ]]; then
  for mode in $modes; do
    "$render" --frames "$still" --glyphs "$mode" --scale 4 --out "$tmp/$mode"
    mv "$tmp/$mode/$(printf "frame-%05d.png" "$still")" "$root/docs/glyphs-$mode.png"
    echo "docs/glyphs-$mode.png: $(stat -c %s "$root/docs/glyphs-$mode.png") bytes" >&2
  done
fi

"$build/tests/figures/glyph_figures" --frame "$still"
echo

echo "glyphmotor-bench --frames $frames, one row per mode: bytes per second at 25 frames a second and"
echo "the player's present rate for the mode, bytes and milliseconds (build + encode) per present."
echo
echo "| terminal | colours | glyphs | bytes per second | bytes per present, mean | ms per present, median | p99 |"
echo "|---|---|---|---:|---:|---:|---:|"
for terminal in "80x50 exact" "200x110 fill"; do
  read -r cells size <<<"$terminal"
  for colour in 16 true; do
    for mode in $modes; do
      "$bench" --json --no-stages --frames "$frames" --terminal "$cells" --size "$size" --color "$colour" \
               --glyphs "$mode" >"$tmp/bench.json"
      python3 - "$tmp/bench.json" "$cells $size" "$colour" "$mode" <<'EOF'
import json, sys
figures = json.load(open(sys.argv[1]))
print("| %s | %s | %s | %.0f | %.0f | %.3f | %.3f |" % (
    sys.argv[2], sys.argv[3], sys.argv[4], figures["bytesPerSecond"], figures["bytesPerPresent"]["mean"],
    figures["presentMs"]["median"], figures["presentMs"]["p99"]))
EOF
    done
  done
done
