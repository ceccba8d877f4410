#!/usr/bin/env bash
# Plays the built player in tmux, a terminal we did not write, on a private
# server. Checks that the picture (half blocks on blue) and the title show up,
# that a key ends the player with status 0 within a second (also with its
# standard streams redirected away from the terminal), that a resized
# terminal shows the picture cut to its size, and that SIGTERM
# ends it within a second with the conventional signal status; each time the
# terminal must be back on its main screen with the cursor visible.
#   player_in_tmux.sh <path to glyphmotor>
set -euo pipefail

player="$(realpath "$1")"
work="$(mktemp -d)"
socket="glyph-e2e-$$-$RANDOM"
source "$(dirname "${BASH_SOURCE[0]}")/tmux_support.sh"

cleanup() {
  tm kill-server >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

pane() { tm display-message -p -t play "$1"; }

picture_shown() {
  local screen
  screen="$(tm capture-pane -e -p -t play)"
  # Bright blue (the cleared sky) as foreground and background of half blocks.
  [[ "$screen" == *"▄"* && "$screen" == *"[94m"* && "$screen" == *"104m"* ]]
}
player_ended() { [ -s "$work/status" ]; }

# Starts the player in a fresh session and waits for the picture. The pane's
# shell writes the exit status to a file and then sleeps without touching the
# terminal, so the terminal's modes can be read after the player has ended
# (tmux does not keep them reliably for a dead pane).
start_player() {
  tm kill-session -t play >/dev/null 2>&1 || true
  rm -f "$work/status"
  tm new-session -d -s play -x 100 -y 60 -c "$work" \
     "'$player' ${2:-}; echo \$? > '$work/status'; exec sleep 600"
  if ! wait_until 15000 picture_shown; then
    fail "$1: no half blocks on blue after 15 s"
    tm capture-pane -p -t play | head -5 >&2
    return 1
  fi
  [ "$(pane '#{alternate_on}')" = 1 ] || fail "$1: the picture is not on the alternate screen"
  [ "$(pane '#{cursor_flag}')" = 0 ] || fail "$1: the cursor shows while playing"
  [ "$(pane '#{pane_title}')" = "Vorkane Glyphmotor Beta v0.24" ] || fail "$1: title is '$(pane '#{pane_title}')'"
  return 0
}

# Waits at most a second for the end, then checks the terminal is restored.
# A status above 128 is a death by signal (status - 128) as the shell sees it.
expect_end() {
  local what=$1 status=$2 started=$3
  if ! wait_until 1000 player_ended; then
    fail "$what: still running a second later"
    return
  fi
  echo "$what: ended after $(($(now_ms) - started)) ms (polled)"
  [ "$(cat "$work/status")" = "$status" ] || fail "$what: exit status $(cat "$work/status"), expected $status"
  [ "$(pane '#{alternate_on}')" = 0 ] || fail "$what: left on the alternate screen"
  [ "$(pane '#{cursor_flag}')" = 1 ] || fail "$what: cursor left hidden"
}

if start_player "key"; then
  started=$(now_ms)
  tm send-keys -t play q
  expect_end "key" 0 "$started"
fi

# Rows of the pane that are exactly $1 half blocks and nothing else.
block_rows() {
  local want="" i
  for ((i = 0; i < $1; i++)); do want+="▄"; done
  tm capture-pane -p -t play | grep -cx -- "$want" || true
}
rows_of_blocks() { [ "$(block_rows "$1")" = "$2" ]; }

# In the exact size, resized smaller, the picture is cut to the pane (never
# wrapped); resized back, it is whole again.
if start_player "resize" "--size exact"; then
  tm resize-window -t play -x 60 -y 20
  wait_until 2000 rows_of_blocks 60 20 || fail "resize: 60 x 20 pane shows $(block_rows 60) full rows of 60 blocks, not 20"
  tm resize-window -t play -x 100 -y 60
  wait_until 2000 rows_of_blocks 80 50 || fail "resize: 100 x 60 pane shows $(block_rows 80) rows of 80 blocks, not 50"
  started=$(now_ms)
  tm send-keys -t play q
  expect_end "resize" 0 "$started"
fi

if start_player "Ctrl-C"; then
  started=$(now_ms)
  tm send-keys -t play C-c
  expect_end "Ctrl-C" 0 "$started"
fi

# Like a console program, the player shows on its terminal and reads its keys
# there even when its standard streams are redirected elsewhere.
if start_player "redirected" "</dev/null >'$work/stdout'"; then
  started=$(now_ms)
  tm send-keys -t play q
  expect_end "redirected" 0 "$started"
  [ ! -s "$work/stdout" ] || fail "redirected: $(wc -c < "$work/stdout") bytes went to standard output"
fi

if start_player "SIGTERM"; then
  pid="$(pgrep -P "$(pane '#{pane_pid}')" -x glyphmotor || true)"
  if [ -z "$pid" ]; then
    fail "SIGTERM: player process not found"
  else
    started=$(now_ms)
    kill -TERM "$pid"
    expect_end "SIGTERM" $((128 + 15)) "$started"
  fi
fi

report_failures
echo "player in tmux: all checks passed"
