#!/usr/bin/env bash
# Runs the Windows build's golden frame test under Wine over every frame that
# tests/golden holds. Uses $WINEPREFIX when set, else a throw-away prefix.
#   run_golden_frames_test.sh path/to/golden_frames_test.exe
set -euo pipefail
exe="$(realpath "${1:?usage: run_golden_frames_test.sh GOLDEN_FRAMES_TEST_EXE}")"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
command -v wine >/dev/null || { echo "run_golden_frames_test: wine not found (apt-get install -y wine wine64)" >&2; exit 1; }

source "$(dirname "${BASH_SOURCE[0]}")/wine_work_dir.sh" golden-test

frames=()
for file in "$root"/tests/golden/frame-?????.raw; do
  [ -e "$file" ] || { echo "run_golden_frames_test: no golden frames in $root/tests/golden" >&2; exit 1; }
  name="${file##*/frame-}"
  frames+=("$((10#${name%.raw}))")
done

# Wine shows the host's root as drive Z:. No terminal: the player's console
# calls then have no screen to draw on. Runs in the work folder, where no
# music file lies.
winPath() { local p="$1"; echo "Z:${p//\//\\}"; }
cd "$work"
wine "$exe" "$(winPath "$root/tests/scenes/golden_scene.txt")" "$(winPath "$root/tests/golden")" "${frames[@]}" </dev/null 2>&1 | cat
exit "${PIPESTATUS[0]}"
