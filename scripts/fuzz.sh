#!/usr/bin/env bash
# Builds the fuzzers with clang, ASan and UBSan in a build directory of its
# own and runs each for a bounded time over its seed corpus:
#   scene_fuzzer   the scene parser
#   music_fuzzer   the Windows player's music decoder (the reference Ogg
#                  Vorbis decoder, fetched from Debian's sources on the
#                  first build; needs dpkg-dev and network access once)
#   scripts/fuzz.sh [SECONDS] [BUILD_DIR]     (defaults: 60 each, build-fuzz)
# New inputs go to BUILD_DIR/fuzz-corpus/NAME, crash reproducers to
# BUILD_DIR/NAME-; the exit status is non-zero when a fuzzer finds a fault.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-60}"
build="${2:-$root/build-fuzz}"

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja \
      -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGLYPH_FUZZ=ON -DGLYPH_SANITIZE=ON \
      -DGLYPH_BUILD_BENCH=OFF -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link \
      -DCMAKE_C_FLAGS=-fsanitize=fuzzer-no-link >/dev/null
cmake --build "$build" -j "${GLYPH_JOBS:-2}" --target scene_fuzzer music_fuzzer

# Inputs reach 17000 bytes, enough for one line over the 16384-byte line
# buffer.
mkdir -p "$build/fuzz-corpus/scene"
"$build/tests/fuzz/scene_fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -max_len=17000 \
    -dict="$root/tests/fuzz/scene.dict" -artifact_prefix="$build/scene-" \
    "$build/fuzz-corpus/scene" "$root/tests/fuzz/corpus"

# Seeds: small pieces in several layouts, and the files that crashed the
# decoder the Windows player used before.
mkdir -p "$build/fuzz-corpus/music"
"$build/tests/fuzz/music_fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=16384 \
    -artifact_prefix="$build/music-" \
    "$build/fuzz-corpus/music" "$root/tests/fuzz/music-corpus" "$root/tests/music"
