#!/usr/bin/env bash
# Builds the flight as a web page with Debian's emscripten and writes a
# self-contained site: index.html, the page's script and style, the engine
# (glyphmotor-web.js and .wasm), the terminal emulator (xterm.js and its WebGL
# renderer, from the npm lockfile in platform/web) and the README; the music
# file too when found, named in the page so that only then does it fetch it.
#   scripts/build-web.sh [BUILD_DIR]     (default: build-web; site in BUILD_DIR/site)
# GLYPH_MUSIC names the Ogg to put beside the page (default: "Qorvu -
# Lintavel.ogg" in the repository's folder, when present). Serve the site
# from any static web server; without the music file the flight plays the
# player's own soundtrack.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(mkdir -p "${1:-$root/build-web}" && cd "${1:-$root/build-web}" && pwd)"
"$root/scripts/deps.sh" web
command -v npm >/dev/null || { echo "build-web: npm not found (it comes with Node.js)" >&2; exit 1; }

# Debian's emscripten runs its optimiser under Node.js, which finds Debian's
# acorn only here.
export NODE_PATH=/usr/share/nodejs

# The npm packages, exactly as the lockfile pins them, installed in the
# build folder so the source tree stays clean.
npm_dir="$build/npm"
mkdir -p "$npm_dir"
if ! cmp -s "$root/platform/web/package-lock.json" "$npm_dir/package-lock.json" || [ ! -d "$npm_dir/node_modules" ]; then
  cp "$root/platform/web/package.json" "$root/platform/web/package-lock.json" "$npm_dir/"
  (cd "$npm_dir" && npm ci --no-audit --no-fund --loglevel=error)
fi

emcmake cmake -S "$root" --preset wasm -B "$build/cmake" -DGLYPH_WEB_OUTPUT_DIR="$build" >/dev/null
cmake --build "$build/cmake" -j "${GLYPH_JOBS:-2}" --target glyphmotor-web golden_frames_test soundtrack_samples_test

site="$build/site"
rm -rf "$site"
mkdir -p "$site"
cp "$root"/platform/web/site/{index.html,page.js,page.css} "$site/"
cp "$build"/cmake/app/glyphmotor-web.{js,wasm} "$site/"
cp "$npm_dir/node_modules/@xterm/xterm/lib/xterm.js" "$npm_dir/node_modules/@xterm/xterm/css/xterm.css" \
   "$npm_dir/node_modules/@xterm/addon-webgl/lib/addon-webgl.js" "$site/"
cp "$root/README.md" "$site/"
music="${GLYPH_MUSIC:-$root/Qorvu - Lintavel.ogg}"
if [ -f "$music" ]; then
  "$root/scripts/add-web-music.sh" "$site" "$music"
else
  echo "build-web: no music file at $music; the page plays the player's own soundtrack"
fi

wasm_bytes="$(stat -c %s "$site/glyphmotor-web.wasm")"
site_bytes="$(du -sb "$site" | cut -f1)"
echo "build-web: site in $site: $site_bytes bytes, of which glyphmotor-web.wasm $wasm_bytes"
