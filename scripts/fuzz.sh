#!/usr/bin/env bash
# Builds the scene fuzzer with clang, ASan and UBSan in a build directory of
# its own and runs it for a bounded time over the seed corpus.
#   scripts/fuzz.sh [SECONDS] [BUILD_DIR]     (defaults: 60, build-fuzz)
# New inputs go to BUILD_DIR/fuzz-corpus, crash reproducers to BUILD_DIR/;
# the exit status is non-zero when the fuzzer finds a fault. Inputs reach
# 17000 bytes, enough for one line over the 16384-byte line buffer.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-60}"
build="${2:-$root/build-fuzz}"

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja \
      -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGLYPH_FUZZ=ON -DGLYPH_SANITIZE=ON \
      -DGLYPH_BUILD_BENCH=OFF -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link >/dev/null
cmake --build "$build" -j "${GLYPH_JOBS:-2}" --target scene_fuzzer

mkdir -p "$build/fuzz-corpus"
"$build/tests/fuzz/scene_fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -max_len=17000 \
    -dict="$root/tests/fuzz/scene.dict" -artifact_prefix="$build/" \
    "$build/fuzz-corpus" "$root/tests/fuzz/corpus"
