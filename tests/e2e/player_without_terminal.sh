#!/usr/bin/env bash
# The player with no terminal at all (a new session without a controlling
# terminal, standard streams away from any terminal): it must say so on
# standard error and exit 1 at once, not play the whole flight unseen.
#   player_without_terminal.sh <path to glyphmotor>
set -euo pipefail

player="$(realpath "$1")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

status=0
# setsid: no controlling terminal, whatever the test runner has; timeout:
# a player that plays on ends the test instead of hanging it.
timeout -s KILL 20 setsid -w "$player" </dev/null >"$work/stdout" 2>"$work/stderr" || status=$?

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
[ "$status" = 1 ] || fail "exit status $status, expected 1"
[ "$(cat "$work/stderr")" = "glyphmotor: no terminal to draw on" ] || fail "standard error held: $(head -c 200 "$work/stderr")"
[ ! -s "$work/stdout" ] || fail "$(wc -c <"$work/stdout") bytes went to standard output"
[ "$failures" -eq 0 ] || exit 1
echo "player without a terminal: refused as expected"
