#!/usr/bin/env bash
# Builds everything and runs every test: the normal build, a second build
# under AddressSanitizer and UndefinedBehaviorSanitizer, bounded fuzzing runs
# of the scene parser and of the Windows music decoder, the
# Windows build's smoke test under Wine, and the web build's golden frames
# under Node and its page in headless Chromium. GLYPH_QUICK=1 runs the normal
# build's tests only.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="${GLYPH_JOBS:-$(nproc)}"
"$root/scripts/deps.sh" test

step() { printf '\n==== %s\n' "$*"; }

step "Build and test"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" -j "$jobs"
ctest --test-dir "$root/build" --output-on-failure --timeout 300 -j "$jobs"

[ "${GLYPH_QUICK:-0}" = 1 ] && exit 0

step "Build and test under ASan and UBSan"
cmake -S "$root" -B "$root/build-sanitize" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DGLYPH_SANITIZE=ON \
      -DGLYPH_BUILD_BENCH=OFF >/dev/null
cmake --build "$root/build-sanitize" -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir "$root/build-sanitize" --output-on-failure --timeout 600 -j "$jobs"

if [ -x "$root/scripts/fuzz.sh" ]; then
  step "Fuzz the scene parser, and the music decoder"
  "$root/scripts/fuzz.sh" "${GLYPH_FUZZ_SECONDS:-30}"
fi

if [ -x "$root/scripts/windows-smoke.sh" ]; then
  step "Windows build under Wine"
  "$root/scripts/windows-smoke.sh"
fi

if [ -x "$root/scripts/build-web.sh" ]; then
  step "Web build: golden frames under Node, the page in headless Chromium"
  web_start=$SECONDS
  # Bounded as a whole; the page's cells are checked against the native
  # glyphmotor-render of the first build.
  timeout 900 "$root/scripts/build-web.sh" "$root/build-web"
  ctest --test-dir "$root/build-web/cmake/tests/web" --output-on-failure --timeout 180
  echo "web stage: $((SECONDS - web_start)) s"
fi
