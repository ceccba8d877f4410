#!/usr/bin/env bash
# Runs the Windows build's soundtrack check under Wine: the built-in piece
# made by the mingw build must hash as the host's does.
#   run_soundtrack_samples_test.sh path/to/soundtrack_samples_test.exe
set -euo pipefail
exe="$(realpath "${1:?usage: run_soundtrack_samples_test.sh SOUNDTRACK_SAMPLES_TEST_EXE}")"
command -v wine >/dev/null || { echo "run_soundtrack_samples_test: wine not found (apt-get install -y wine wine64)" >&2; exit 1; }

source "$(dirname "${BASH_SOURCE[0]}")/wine_work_dir.sh" soundtrack-test
cd "$work"
wine "$exe" </dev/null 2>&1 | cat
exit "${PIPESTATUS[0]}"
