#!/usr/bin/env bash
# Makes the release packages in OUT_DIR (default: dist):
#   glyphmotor_VERSION_ARCH.deb    from a Release build, installed under /usr,
#                                  its Depends read from the binaries
#   glyphmotor-VERSION-win64.zip   from the Windows cross build (the static
#                                  exe, README.txt and LICENSE.txt)
#   scripts/package.sh [OUT_DIR]
# GLYPH_PACKAGE_WINDOWS=0 leaves the zip out.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="$(mkdir -p "${1:-$root/dist}" && cd "${1:-$root/dist}" && pwd)"
jobs="${GLYPH_JOBS:-2}"
"$root/scripts/deps.sh" package

build="$root/build-release"
cmake -S "$root" --preset release -B "$build" >/dev/null
cmake --build "$build" -j "$jobs"
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$out" >/dev/null

if [ "${GLYPH_PACKAGE_WINDOWS:-1}" != 0 ]; then
  "$root/scripts/build-windows.sh" "$root/build-win"
  cpack --config "$root/build-win/CPackConfig.cmake" -B "$out" >/dev/null
fi
rm -rf "$out/_CPack_Packages"
ls -l "$out"/*.deb "$out"/*.zip 2>/dev/null
