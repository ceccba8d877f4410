#!/usr/bin/env bash
# Builds everything and runs every test, in stages: the normal build and its
# tests; the kernel and picture tests built with the scalar kernels alone;
# a second build under AddressSanitizer and UndefinedBehaviorSanitizer
# and its tests; the threaded frame's tests under ThreadSanitizer; bounded
# fuzzing runs of the scene parser, the Windows music decoder and the model
# importer; the Windows build's smoke test under Wine; the web build, with
# its golden frames under Node and its page in headless Chromium.
# GLYPH_QUICK=1 runs the normal build's tests only.
#
# Each stage says when it starts and the run ends with one line per stage
# (passed or failed, wall time) and a last line "N passed, N failed" that
# counts stages. A failed stage makes the exit status 1; the later stages
# still run, except those that a failed build leaves nothing to run for.
# The fuzzers' own output goes to files in build-fuzz (one line each here).
#   GLYPH_JOBS       parallel jobs (default: the number of processors)
#   GLYPH_FUZZ_SECONDS  time per fuzzer (default 30)
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="${GLYPH_JOBS:-$(nproc)}"
# Every build below, and those of the scripts it runs, fails on a warning
# (the presets pass this on); a user's own build only reports them.
export GLYPH_WARNINGS_AS_ERRORS=ON
"$root/scripts/deps.sh" test || exit 1

names=()
results=()
# run_stage NAME FUNCTION: runs the function with errexit in a subshell and
# records its result and wall time in $last (0 when it passed). It must be
# called as a plain command: under an if or || bash ignores errexit inside.
last=0
run_stage() {
  local name="$1" started=$SECONDS status
  shift
  printf '\n==== %s\n' "$name"
  ( set -e; "$@" )
  status=$?
  local seconds=$((SECONDS - started))
  names+=("$name")
  if [ "$status" -eq 0 ]; then results+=("passed  $(printf '%5d' "$seconds") s"); else results+=("FAILED  $(printf '%5d' "$seconds") s"); fi
  last=$status
}
skip_stage() {
  names+=("$1")
  results+=("not run: $2")
}

# Tests that mostly wait (the player in tmux, its music, its job control)
# hold a slot while the processors are free, so CTest gets one slot more.
ctest_jobs=$((jobs + 1))

build() {
  cmake -S "$root" --preset dev -B "$root/build" >/dev/null
  cmake --build "$root/build" -j "$jobs"
}
tests() {
  ctest --test-dir "$root/build" --output-on-failure --timeout 300 -j "$ctest_jobs"
}
# The scalar reference of every vector kernel, compiled alone (the novector
# preset) and run through the tests that check kernels and pictures: the
# portable code's tests (the kernels, the renderer, the presenter and the
# pictures), the terminal's row changes and encoder, and the golden pictures.
# Only their programs are built, not the tree.
scalar_kernels() {
  cmake -S "$root" --preset novector -B "$root/build-novector" >/dev/null
  cmake --build "$root/build-novector" -j "$jobs" --target core_tests terminal_tests tools_tests
  "$root/build-novector/tests/core_tests" --gtest_brief=1
  "$root/build-novector/tests/terminal/terminal_tests" --gtest_brief=1 --gtest_filter='RowChanges.*:Encoder*'
  "$root/build-novector/tests/tools/tools_tests" --gtest_brief=1 --gtest_filter='GoldenPictures.*'
}
sanitizer_build() {
  cmake -S "$root" --preset asan -B "$root/build-sanitize" >/dev/null
  cmake --build "$root/build-sanitize" -j "$jobs"
}
sanitizer_tests() {
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir "$root/build-sanitize" --output-on-failure --timeout 600 -j "$ctest_jobs"
}
# The threaded frame's tests alone under ThreadSanitizer: only their program
# is built.
thread_sanitizer() {
  cmake -S "$root" --preset tsan -B "$root/build-tsan" >/dev/null
  cmake --build "$root/build-tsan" -j "$jobs" --target threads_tests
  TSAN_OPTIONS=halt_on_error=1 "$root/build-tsan/tests/threads/threads_tests" --gtest_brief=1
}
fuzz() {
  GLYPH_JOBS="$jobs" "$root/scripts/fuzz.sh" "${GLYPH_FUZZ_SECONDS:-30}"
}
windows() {
  "$root/scripts/windows-smoke.sh"
}
web_build() {
  # Bounded as a whole.
  timeout 900 "$root/scripts/build-web.sh" "$root/build-web"
}
web_tests() {
  # The page's cells are checked against the native glyphmotor-render of the
  # normal build.
  ctest --test-dir "$root/build-web/cmake/tests/web" --output-on-failure --timeout 180
}

run_stage build build
if [ "$last" -eq 0 ]; then
  run_stage tests tests
  if [ "${GLYPH_QUICK:-0}" != 1 ]; then
    run_stage "scalar kernels" scalar_kernels
    run_stage "sanitizer build" sanitizer_build
    if [ "$last" -eq 0 ]; then
      run_stage "sanitizer tests" sanitizer_tests
    else
      skip_stage "sanitizer tests" "the sanitizer build failed"
    fi
    run_stage "thread sanitizer" thread_sanitizer
    run_stage fuzz fuzz
    run_stage windows windows
    run_stage "web build" web_build
    if [ "$last" -eq 0 ]; then
      run_stage "web tests" web_tests
    else
      skip_stage "web tests" "the web build failed"
    fi
  fi
else
  skip_stage "other stages" "the build failed"
fi

passed=0
failed=0
printf '\n==== Stages\n'
for i in "${!names[@]}"; do
  printf '%-16s %s\n' "${names[$i]}" "${results[$i]}"
  case "${results[$i]}" in
    passed*) passed=$((passed + 1)) ;;
    FAILED*) failed=$((failed + 1)) ;;
  esac
done
printf '%d passed, %d failed\n' "$passed" "$failed"
[ "$failed" -eq 0 ]
