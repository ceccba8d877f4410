#!/usr/bin/env bash
# Builds the player and plays the flight in this terminal. Run it from the
# folder that holds "Qorvu - Lintavel.ogg" to hear the music.
#
# The first run configures and builds for a few minutes, showing a line for
# each step; a later run with nothing to rebuild starts the player at once.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build-play"
say() { printf 'play.sh: %s\n' "$*" >&2; }

"$root/scripts/deps.sh" play
if [ ! -f "$build/build.ninja" ]; then
  say "first run: configuring and building the player in $build (a few minutes)"
  cmake -S "$root" --preset release -B "$build" >/dev/null
fi
# The build's own progress lines, one per step; the two it prints on every
# run with nothing to rebuild are dropped, so the player then starts without
# build chatter above the picture.
cmake --build "$build" --target glyphmotor |
  { grep --line-buffered -v -e '^\[0/[0-9]*\] Re-checking globbed directories' -e '^ninja: no work to do' || true; }
exec "$build/glyphmotor" "$@"
