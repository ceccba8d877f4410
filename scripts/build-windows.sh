#!/usr/bin/env bash
# Cross-compiles the player for 64-bit Windows with mingw-w64 (Debian packages
# g++-mingw-w64-x86-64 and mingw-w64). The Ogg Vorbis decoder (libogg,
# libvorbis) is built from Debian's source packages, fetched with apt-get
# source (dpkg-dev) on the first build and kept in BUILD_DIR/ogg-vorbis-source:
#   scripts/build-windows.sh [BUILD_DIR]     (default: build-win)
# Leaves BUILD_DIR/glyphmotor.exe, statically linked, and the Windows tests
# in BUILD_DIR/tests/windows (run under Wine by scripts/windows-smoke.sh).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build-win}"

cmake -S "$root" --preset mingw -B "$build" >/dev/null
cmake --build "$build" -j "${GLYPH_JOBS:-2}" --target glyphmotor waveout_audio_test golden_frames_test soundtrack_samples_test
