#!/usr/bin/env bash
# glyphmotor-soundtrack as a user runs it: the first seconds to a WAV and an
# Ogg file of the right length and format, and mistakes refused with status 2
# and no file left behind.
# Usage: soundtrack_tool.sh <glyphmotor-soundtrack>. Exit 77 means skipped.
set -euo pipefail
tool=$(readlink -f "${1:?usage: soundtrack_tool.sh <glyphmotor-soundtrack>}")
command -v soxi >/dev/null || { echo "SKIP: soxi is not installed (Debian package sox)"; exit 77; }
work=$(mktemp -d "${TMPDIR:-/tmp}/glyph-soundtrack-tool.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

for name in piece.wav piece.ogg; do
    "$tool" --seconds 3 "$work/$name" >/dev/null || fail "$name was not written"
    [ "$(soxi -r "$work/$name")" = 44100 ] || fail "$name: rate $(soxi -r "$work/$name")"
    [ "$(soxi -c "$work/$name")" = 2 ] || fail "$name: channels $(soxi -c "$work/$name")"
    [ "$(soxi -s "$work/$name")" = 132300 ] || fail "$name: $(soxi -s "$work/$name") samples, not 3 s"
done
[ "$(soxi -t "$work/piece.wav")" = wav ] || fail "piece.wav is no WAV"
[ "$(soxi -t "$work/piece.ogg")" = vorbis ] || fail "piece.ogg is no Ogg Vorbis"

for args in "--seconds" "--seconds 0 $work/a.wav" "--seconds x $work/a.wav" "--frames 3 $work/a.wav" "" \
            "$work/a.wav $work/b.wav"; do
    set +e
    # shellcheck disable=SC2086
    "$tool" $args >/dev/null 2>&1
    status=$?
    set -e
    [ "$status" = 2 ] || fail "'$args' ended with status $status, not 2"
done
"$tool" "$work/no/such/folder/a.wav" >/dev/null 2>&1 && fail "a file in a missing folder was written"
# A special file keeps what it is: the piece is never renamed over it.
mkdir "$work/folder"
mkfifo "$work/fifo"
ln -s "$work/target.wav" "$work/link.wav"
for name in folder fifo link.wav; do
    set +e
    "$tool" --seconds 1 "$work/$name" >/dev/null 2>&1
    status=$?
    set -e
    [ "$status" = 2 ] || fail "$name ended with status $status, not 2"
done
[ -d "$work/folder" ] && [ -p "$work/fifo" ] && [ -L "$work/link.wav" ] && [ ! -e "$work/target.wav" ] ||
    fail "a special file was replaced"
leftovers=$(find "$work" -name 'a.wav*' -o -name 'b.wav*' | wc -l)
[ "$leftovers" = 0 ] || fail "a refused run left a file"
echo "PASS: WAV and Ogg of 3 s, mistakes and special files refused"
