#!/usr/bin/env bash
# The player in a real terminal that draws sixels: Debian's xterm as a
# VT340 under a virtual X server. A screenshot of each run is compared with
# the picture the engine made (xterm_picture_check): the picture in pixels
# through --pixels auto (which must find sixel support by asking xterm),
# and the half-block cells in 24-bit colour. The frame is one after the
# camera stops, without the spinning triangles, so the picture is still
# whenever the screenshot is taken.
# Usage: pixels_in_xterm.sh PLAYER CHECKER. Exits 77 when xterm, the X
# server or the screenshot tools are missing.
set -euo pipefail
player=$1
checker=$2
for tool in xvfb-run xterm xwd xwdtopnm; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool not installed"
    exit 77
  fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
frame=7000

# One run: the player with the options given, a screenshot once it has drawn.
shoot() {
  local name=$1
  shift
  {
    echo '#!/usr/bin/env bash'
    printf 'exec %q --start %d --overlay off --no-music' "$player" "$frame"
    printf ' %q' "$@"
    printf ' 2>%q\n' "$work/$name.err"
  } >"$work/$name.run"
  chmod +x "$work/$name.run"
  # xterm's sixels need colour registers for a full palette; a VT340 has 16.
  xvfb-run -a -s "-screen 0 800x900x24" bash -c '
    xterm -ti vt340 -xrm "XTerm*numColorRegisters: 256" -fa "DejaVu Sans Mono" -fs 8 \
          -geometry 80x50+0+0 -e "$1" &
    term=$!
    sleep 4
    xwd -root -silent >"$2"
    kill "$term" 2>/dev/null || true
    wait "$term" 2>/dev/null || true
  ' shoot "$work/$name.run" "$work/$name.xwd"
  xwdtopnm "$work/$name.xwd" >"$work/$name.ppm" 2>/dev/null
  if [ -s "$work/$name.err" ]; then
    echo "$name: the player wrote to standard error:"
    cat "$work/$name.err"
    return 1
  fi
}

failed=0
shoot sixel --pixels auto
"$checker" pixels "$frame" "$work/sixel.ppm" || failed=1
shoot half --glyphs half --color true
"$checker" half "$frame" "$work/half.ppm" || failed=1
if [ "$failed" -ne 0 ] && [ -n "${GLYPH_KEEP_SHOTS:-}" ]; then
  cp "$work"/*.ppm "$GLYPH_KEEP_SHOTS"/
fi
exit "$failed"
