#!/usr/bin/env bash
# Installs a build into a temporary prefix, then runs the installed programs'
# --version and --help, reads each installed manual page with `man -l`, and
# checks that the README, licence and docs landed.
#   install_tree.sh BUILD_DIR
set -euo pipefail
build="$1"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$build/CMakeCache.txt")"
[ -n "$version" ] || fail "no project version in $build/CMakeCache.txt"

# The player's page exists only once it answers --help and --version; the
# player is not started otherwise (it would play the flight).
checked=0
for program in glyphmotor glyphmotor-render glyphmotor-bench glyphmotor-import; do
  binary="$prefix/bin/$program"
  page="$prefix/share/man/man1/$program.1.gz"
  case "$program" in
    glyphmotor) [ -x "$binary" ] || fail "$program not installed"
                [ -f "$page" ] || { echo "note: $program has no manual page yet (no --help)"; continue; } ;;
    glyphmotor-import) [ -x "$binary" ] || continue ;;
    *) [ -x "$binary" ] || fail "$program not installed" ;;
  esac
  got="$("$binary" --version </dev/null)" || fail "$program --version exited $?"
  [ "$(head -n 1 <<<"$got")" = "$program $version" ] || fail "$program --version said '$got'"
  "$binary" --help </dev/null | grep -q '^Usage: ' || fail "$program --help shows no usage line"
  [ -f "$page" ] || fail "no manual page $page"
  text="$(MANWIDTH=80 man -l -P cat "$page" 2>&1)" || fail "man -l $page failed: $text"
  grep -q "^NAME" <<<"$text" || fail "$page has no NAME section"
  grep -Eq "^ +$program .+ " <<<"$text" || fail "$page names no $program"
  # The include file's description and the options from --help are both there.
  grep -q -- "--version" <<<"$text" || fail "$page lists no --version"
  grep -q "^SEE ALSO" <<<"$text" || fail "$page has no SEE ALSO from its include file"
  grep -q "$version" <<<"$text" || fail "$page shows no version"
  checked=$((checked + 1))
done
[ "$checked" -ge 2 ] || fail "only $checked programs checked"

doc="$prefix/share/doc/glyphmotor"
for file in README.md LICENSE copyright docs/tools.md docs/architecture.md docs/flight-sheet.png; do
  [ -f "$doc/$file" ] || fail "$doc/$file not installed"
done
[ ! -e "$doc/docs/man" ] || fail "the manual page sources were installed as docs"
echo "install tree: $checked programs with pages, docs in share/doc/glyphmotor"
