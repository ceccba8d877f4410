#!/usr/bin/env bash
# Runs the browser test of the web page: headless Chromium over the site that
# scripts/build-web.sh wrote, and the page's music decoding on a site that
# has the music (a copy given a short generated Ogg, when the build had none).
#   run_browser_test.sh WEB_BUILD_DIR GLYPHMOTOR_RENDER [--screenshot FILE] [--frame N]
set -euo pipefail
web="$(realpath "${1:?usage: run_browser_test.sh WEB_BUILD_DIR GLYPHMOTOR_RENDER [OPTIONS]}")"
render="${2:?usage: run_browser_test.sh WEB_BUILD_DIR GLYPHMOTOR_RENDER [OPTIONS]}"
shift 2
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
for tool in node sox chromium; do
  command -v "$tool" >/dev/null || { echo "run_browser_test: $tool not found (scripts/deps.sh test)" >&2; exit 1; }
done

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# The music's decoding runs on a site that has the music: the built one when
# it does, else a copy given a short generated Ogg as the build would add it.
music_site="$web/site"
if [ ! -e "$web/site/Qorvu - Lintavel.ogg" ]; then
  cp -r "$web/site" "$work/site-with-music"
  sox -n -r 44100 -c 2 "$work/music.ogg" synth 3 sine 440 vol 0.1
  "$here/../../scripts/add-web-music.sh" "$work/site-with-music" "$work/music.ogg"
  music_site="$work/site-with-music"
fi
# Bounded: the page must show frame 100 within seconds of the key.
timeout 120 node "$here/browser_test.cjs" --site "$web/site" --modules "$web/npm/node_modules" \
  --render "$render" --music-site "$music_site" "$@"
