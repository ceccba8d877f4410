#!/usr/bin/env bash
# Measures the player's own CPU time over a run of some seconds in tmux
# (100 x 60), with /usr/bin/time, and the CPU time the tmux server spent
# taking in the player's output meanwhile. Not a test: it prints figures.
#   player_cpu_in_tmux.sh <path to glyphmotor> [seconds, default 20]
set -euo pipefail

player="$(realpath "$1")"
seconds="${2:-20}"
work="$(mktemp -d)"
socket="glyph-cpu-$$-$RANDOM"
tm() { tmux -L "$socket" -f /dev/null "$@"; }
cleanup() {
  tm kill-server >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

# User + system clock ticks of a process, from /proc.
ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

tm new-session -d -s cpu -x 100 -y 60 -c "$work" \
   "/usr/bin/time -f '%U %S %e %M' -o '$work/time' '$player'; exec sleep 600"
server="$(tm display-message -p '#{pid}')"
server_before="$(ticks "$server")"
sleep "$seconds"
tm send-keys -t cpu q
for _ in $(seq 100); do
  [ -s "$work/time" ] && break
  sleep 0.05
done
server_after="$(ticks "$server")"
hz="$(getconf CLK_TCK)"

read -r user system elapsed rss < "$work/time"
awk -v u="$user" -v s="$system" -v e="$elapsed" -v m="$rss" \
    -v t=$((server_after - server_before)) -v hz="$hz" 'BEGIN {
  printf "player: %.2f s user + %.2f s system over %.2f s wall = %.1f%% of one core; max RSS %d KiB\n",
         u, s, e, 100 * (u + s) / e, m
  printf "tmux server: %.2f s CPU over the same run = %.1f%% of one core\n", t / hz, 100 * t / hz / e
}'
