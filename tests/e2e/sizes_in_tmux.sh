#!/usr/bin/env bash
# The player's size modes in tmux, and its command-line refusals: a default
# 80 x 24 pane shows the whole picture, narrower than the pane; "fill" uses a
# 200 x 110 pane's height, and "auto" centres the 80 x 50 picture in it;
# growing a pane from 80 x 24 to 100 x 60 switches from the fitted picture
# to the whole one; a refused scene or option exits
# with status 2 and never switches to the alternate screen.
#   sizes_in_tmux.sh <path to glyphmotor>
set -euo pipefail

player="$(realpath "$1")"
work="$(mktemp -d)"
socket="glyph-sizes-$$-$RANDOM"
source "$(dirname "${BASH_SOURCE[0]}")/tmux_support.sh"

cleanup() {
  tm kill-server >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

# Rows of the pane holding exactly $1 half blocks, between blanks.
block_rows() {
  local want="" i
  for ((i = 0; i < $1; i++)); do want+="▄"; done
  tm capture-pane -p -t play | grep -cxE -- " *$want *" || true
}
rows_of_blocks() { [ "$(block_rows "$1")" = "$2" ]; }
tallest_picture() {
  tm capture-pane -p -t play | grep -c "▄" || true
}
picture_at_least() { [ "$(tallest_picture)" -ge "$1" ]; }

start() {  # width height options...
  local width=$1 height=$2
  shift 2
  tm kill-session -t play >/dev/null 2>&1 || true
  tm new-session -d -s play -x "$width" -y "$height" -c "$work" "'$player' --no-music $*; exec sleep 600"
}
stop() { tm send-keys -t play q; }

# A default terminal: the whole picture, 38 x 24 cells, centred, with the
# overlay's white triangle in the upper rows and the blue sky: the picture of
# a rendered frame (the presents before the first frame show black cells).
whole_picture() {
  rows_of_blocks 38 24 || return 1
  local screen top
  screen="$(tm capture-pane -e -p -t play)"
  top="$(printf '%s\n' "$screen" | head -8)"
  [[ "$top" == *"97m"* || "$top" == *"107m"* ]] && [[ "$screen" == *"104m"* ]]
}
start 80 24
if ! wait_until 15000 whole_picture; then
  fail "80 x 24: $(block_rows 38) rows of 38 half blocks (want 24), or no white overlay and blue sky"
  tm capture-pane -p -t play | head -3 >&2
fi
stop

# fill on a large terminal: at least 90% of the pane's height.
start 200 110 --size fill
wait_until 15000 picture_at_least 99 || fail "200 x 110 fill: the picture has $(tallest_picture) rows, under 99"
stop

# auto on a larger terminal: the 80 x 50 picture in the middle, on black.
picture_place() {  # prints the first picture row's left column and its row
  tm capture-pane -p -t play | awk '/▄/ { match($0, /▄/); print RSTART - 1, NR - 1; exit }'
}
start 200 110
if wait_until 15000 rows_of_blocks 80 50; then
  [ "$(picture_place)" = "60 30" ] || fail "200 x 110 auto: the picture starts at $(picture_place), not 60 30"
else
  fail "200 x 110 auto: $(block_rows 80) rows of 80 blocks, not 50"
fi
stop

# auto follows a resize from the fitted to the exact picture.
start 80 24
if wait_until 15000 rows_of_blocks 38 24; then
  tm resize-window -t play -x 100 -y 60
  wait_until 3000 rows_of_blocks 80 50 || fail "resize: $(block_rows 80) rows of 80 blocks after growing, not 50"
else
  fail "resize: no fitted picture at 80 x 24"
fi
stop

# Refusals: status 2, a message naming the problem, no alternate screen.
printf 'mc 1\r\nd 255\r\nn A\r\nvc 1\r\nv 0 0 0\r\nic 1\r\ni 0 0 5\r\n' > "$work/bad.txt"
check_refusal() {  # what expected-message options...
  local what=$1 message=$2
  shift 2
  rm -f "$work/typescript" "$work/status"
  script -q -e -c "'$player' $* 2>'$work/stderr'; echo \$? > '$work/status'" "$work/typescript" >/dev/null </dev/null || true
  [ "$(cat "$work/status" 2>/dev/null)" = 2 ] || fail "$what: status $(cat "$work/status" 2>/dev/null), not 2"
  grep -q -- "$message" "$work/stderr" || fail "$what: stderr lacks '$message': $(head -c 200 "$work/stderr")"
  if grep -q $'\e\\[?1049h' "$work/typescript"; then fail "$what: the alternate screen was entered"; fi
}
check_refusal "bad scene" "bad.txt:7:" --scene "$work/bad.txt"
check_refusal "unknown option" "unknown option --bogus" --bogus
check_refusal "start past the end" "from 0 to 7199 (the scene's last frame), not \"9000\"" --start=9000
check_refusal "missing music" "music nothere.ogg: cannot open" --music nothere.ogg
check_refusal "music that is a folder" "a folder, not a regular file" --music=/

report_failures
echo "sizes in tmux: all checks passed"
