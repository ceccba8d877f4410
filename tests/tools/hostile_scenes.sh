#!/usr/bin/env bash
# Every program that reads a scene script, against one table of files that
# are not scripts or not well-formed ones: each must end within seconds with
# status 2 and one line "FILE: reason" or "FILE:LINE: reason" on stderr.
#   hostile_scenes.sh <glyphmotor-render> <glyphmotor-bench> <scenegen> <glyphmotor>
set -uo pipefail

render="$(realpath "$1")"
bench="$(realpath "$2")"
scenegen="$(realpath "$3")"
player="$(realpath "$4")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

mkfifo "$work/fifo"
truncate -s 1073741825 "$work/huge.txt"  # sparse: one byte over the limit, no disk used
printf 'n A\r\nvc 4294967304\r\n' >"$work/range.txt"
printf '\xff\xfen\0 \0A\0\r\0\n\0' >"$work/utf16.txt"
printf 'n A\r\nvc 1\r\nv 1 2\r\n' >"$work/short.txt"
printf 'tl 4294967396 4294967346\r\n' >"$work/wrapped.txt"
printf 'mc 0\r\nmc 1\n' >"$work/mixed.txt"
printf 'glTF\2\0\0\0\14\0\0\0' >"$work/model.glb"

# file | what follows the file name in the message
cases=(
  "$work|: a folder, not a regular file"
  "/dev/zero|: a character device, not a regular file"
  "$work/fifo|: a FIFO, not a regular file"
  "$work/huge.txt|: larger than 1073741824 bytes"
  "$work/range.txt|:2: number out of range"
  "$work/utf16.txt|:1: starts with the byte 0xFF, as UTF-16 text does; scripts are 8-bit text"
  "$work/short.txt|:3: v needs 3 numbers"
  "$work/wrapped.txt|:1: frame limit 4294967396 outside 1 to 100000000"
  "$work/mixed.txt|:2: line ended by a bare LF, while the lines before end in CR LF: give every line the same ending, e.g. sed -i 's/\r$//' $work/mixed.txt (LF) or unix2dos $work/mixed.txt (CR LF)"
  "$work/model.glb|: a 3D model (glTF binary (GLB)), not a scene script; import it first: glyphmotor-import $work/model.glb -o SCRIPT"
)

programs=(
  "glyphmotor-render|$render --frames 0 --format raw --out $work/out --scene"
  "glyphmotor-bench|$bench --frames 0 --scene"
  "scenegen --check|$scenegen --check"
  "scenegen --measure|$scenegen --measure"
  "glyphmotor|$player --scene"
)

for program in "${programs[@]}"; do
  name="${program%%|*}"
  command="${program#*|}"
  for case in "${cases[@]}"; do
    file="${case%%|*}"
    want="$file${case#*|}"
    # shellcheck disable=SC2086  # the command is words on purpose
    timeout 20 $command "$file" >/dev/null 2>"$work/stderr"
    status=$?
    got="$(cat "$work/stderr")"
    if [ "$status" -ne 2 ] || [ "$got" != "$want" ]; then
      echo "FAIL: $name $file: status $status, stderr: $got (wanted status 2, $want)" >&2
      failures=$((failures + 1))
    fi
  done
done

[ -e "$work/out" ] && [ -n "$(ls -A "$work/out")" ] && { echo "FAIL: a refused scene left output files" >&2; failures=$((failures + 1)); }
[ "$failures" -eq 0 ] && echo "all programs refused every hostile scene"
exit $((failures > 0))
