#!/usr/bin/env bash
# Builds the Debian package of a build with CPack and reads it back with
# dpkg-deb: the files it holds, and the control fields, above all a Depends
# line that dpkg-shlibdeps made from the binaries.
#   debian_package.sh BUILD_DIR
set -euo pipefail
build="$1"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

version="$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$build/CMakeCache.txt")"
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 || { cat "$out/cpack.log"; fail "cpack"; }
deb="$out/glyphmotor_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || fail "no $(basename "$deb"): $(ls "$out")"

files="$(dpkg-deb -c "$deb" | awk '{print $6}')"
for want in ./usr/bin/glyphmotor ./usr/bin/glyphmotor-render ./usr/bin/glyphmotor-bench \
            ./usr/share/man/man1/glyphmotor-render.1.gz ./usr/share/man/man1/glyphmotor-bench.1.gz \
            ./usr/share/doc/glyphmotor/copyright ./usr/share/doc/glyphmotor/README.md \
            ./usr/share/doc/glyphmotor/docs/tools.md; do
  grep -qx -- "$want" <<<"$files" || fail "$want missing from the package"
done
outside="$(grep -v -e '^\./$' -e '^\./usr/' <<<"$files" || true)"
[ -z "$outside" ] || fail "files outside /usr: $outside"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = glyphmotor ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Section)" = games ] || fail "Section: $(field Section)"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
description="$(field Description)"
grep -q "flythrough" <<<"${description%%$'\n'*}" || fail "summary: ${description%%$'\n'*}"
[ "$(wc -l <<<"$description")" -gt 2 ] || fail "no long description: $description"
depends="$(field Depends)"
# From the binaries: the C and C++ runtimes, SDL2_mixer for the player,
# libpng and giflib for the render tool.
names="$(sed 's/ ([^)]*)//g; s/ | /\n/g; s/, /\n/g' <<<"$depends")"
for lib in libc6 libstdc++6 libsdl2-mixer-2.0-0 libpng16-16 libgif7; do
  grep -qxF "$lib" <<<"$names" || fail "Depends lacks $lib: $depends"
done
echo "$(basename "$deb"): $(stat -c %s "$deb") bytes"
echo "Depends: $depends"
