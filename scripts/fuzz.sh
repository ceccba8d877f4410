#!/usr/bin/env bash
# Builds the fuzzers with clang, ASan and UBSan in a build directory of its
# own and runs each for a bounded time over its seed corpus:
#   scene_fuzzer   the scene parser
#   input_fuzzer   the terminal input decoder (keys, escape sequences, mouse)
#   music_fuzzer   the Windows player's music decoder (the reference Ogg
#                  Vorbis decoder, fetched from Debian's sources on the
#                  first build; needs dpkg-dev and network access once)
#   import_fuzzer  the model importer's reading of glTF, binary glTF and OBJ
#                  files through its confined IO system (when the importer
#                  is built: it needs libassimp-dev, libstb-dev, nlohmann-json3-dev)
#   scripts/fuzz.sh [SECONDS] [BUILD_DIR]     (defaults: 60 each, build-fuzz)
# Each fuzzer's output goes to BUILD_DIR/NAME.log and it reports one line.
# The fuzzers run side by side, GLYPH_JOBS (default 2) at a time, each for
# SECONDS. New inputs go to BUILD_DIR/fuzz-corpus/NAME, crash reproducers to
# BUILD_DIR/NAME-; the exit status is non-zero when a fuzzer finds a fault
# (the others still run).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-60}"
build="${2:-$root/build-fuzz}"
jobs="${GLYPH_JOBS:-2}"

cmake -S "$root" --preset fuzz -B "$build" >/dev/null

names=()
commands=()

# run_fuzzer NAME [LIBFUZZER OPTIONS AND SEED FOLDERS...]
# Adds NAME_fuzzer to the run; run_fuzzers builds them all, then runs them.
run_fuzzer() {
  local name="$1" quoted
  shift
  printf -v quoted '%q ' "$@"
  names+=("$name")
  commands+=("$quoted")
}
run_fuzzers() {
  local targets=() pids=() i name status runs failed=0
  for name in "${names[@]}"; do targets+=("${name}_fuzzer"); done
  # Built before any runs, so no fuzzer's bounded time goes to the compiler.
  cmake --build "$build" -j "$jobs" --target "${targets[@]}"
  for i in "${!names[@]}"; do
    name="${names[$i]}"
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do sleep 1; done
    mkdir -p "$build/fuzz-corpus/$name"
    touch "$build/$name.started"  # reproducers newer than this are this run's
    eval "\"\$build/tests/fuzz/\${name}_fuzzer\" -max_total_time=\"\$seconds\" -timeout=10 \
          -artifact_prefix=\"\$build/\$name-\" \"\$build/fuzz-corpus/\$name\" ${commands[$i]}" \
          >"$build/$name.log" 2>&1 &
    pids+=("$!")
  done
  for i in "${!names[@]}"; do
    name="${names[$i]}"
    status=0
    wait "${pids[$i]}" || status=$?
    runs="$(sed -n 's/^Done \([0-9]*\) runs in \([0-9]*\) second.*/\1 runs in \2 s/p' "$build/$name.log" | tail -n 1)"
    if [ "$status" -eq 0 ]; then
      printf 'fuzz %-8s passed: %s (log %s)\n' "$name" "${runs:-no run count}" "$build/$name.log"
    else
      failed=1
      printf 'fuzz %-8s FAILED with status %s%s (log %s)\n' "$name" "$status" \
        "$(find "$build" -maxdepth 1 -name "$name-*" -newer "$build/$name.started" | head -n 1 | sed 's/^/, reproducer /')" "$build/$name.log"
    fi
  done
  return "$failed"
}

# Inputs reach 17000 bytes, enough for one line over the 16384-byte line
# buffer.
run_fuzzer scene -rss_limit_mb=4096 -max_len=17000 -dict="$root/tests/fuzz/scene.dict" "$root/tests/fuzz/corpus"
# Terminal input: short reads of keys, escape sequences and mouse reports.
run_fuzzer input -rss_limit_mb=1024 -max_len=4096
# Seeds: small pieces in several layouts, and the files that crashed the
# decoder the Windows player used before.
run_fuzzer music -rss_limit_mb=2048 -max_len=16384 "$root/tests/fuzz/music-corpus" "$root/tests/music"
# The importer: seeds are small glTF, binary glTF and OBJ files that name the
# companions the fuzzer lays beside each input (scene.bin, tex.ppm,
# paint.mtl). The importer's own bounds keep memory far under the limit;
# each input reads, checks and builds a whole model, so runs are slow.
if cmake --build "$build" --target help | grep -q '^import_fuzzer:'; then
  run_fuzzer import -timeout=30 -rss_limit_mb=2560 -max_len=65536 -dict="$root/tests/fuzz/import.dict" \
    "$root/tests/fuzz/import-corpus"
fi

run_fuzzers
