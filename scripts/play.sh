#!/usr/bin/env bash
# Builds the player and plays the flight in this terminal. Run it from the
# folder that holds "Qorvu - Lintavel.ogg" to hear the music.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/deps.sh" play
cmake -S "$root" -B "$root/build-play" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DGLYPH_BUILD_TESTS=OFF -DGLYPH_BUILD_BENCH=OFF >/dev/null
cmake --build "$root/build-play" --target glyphmotor >/dev/null
exec "$root/build-play/glyphmotor" "$@"
