#!/usr/bin/env bash
# The explore mode in tmux, with the keys as tmux sends them: a model path
# opens (a red box, imported by glyphmotor-import beside the player); Space
# stops the picture; Left turns the view so the box moves right; w brings it
# closer (more red cells); ? shows the keys on the bottom row; q ends with
# status 0 and the terminal back as it was (main screen, cursor, no mouse
# reports), also across Ctrl-Z and fg; a recording made with --record and
# ended by Esc replays with --scene.
#   explore_in_tmux.sh <path to glyphmotor> <path to glyphmotor-import>
set -euo pipefail

player="$(realpath "$1")"
if [ ! -x "${2:-}" ]; then
  echo "glyphmotor-import is not built: skipped"
  exit 77
fi
work="$(mktemp -d)"
socket="glyph-explore-$$-$RANDOM"
source "$(dirname "${BASH_SOURCE[0]}")/tmux_support.sh"

cleanup() {
  tm kill-server >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

# A unit box in red: with no camera in the file, the import's orbit looks at
# it from the front and above.
cat > "$work/box.obj" <<'OBJ'
mtllib paint.mtl
usemtl red
v -1 -1 -1
v 1 -1 -1
v -1 1 -1
v 1 1 -1
v -1 -1 1
v 1 -1 1
v -1 1 1
v 1 1 1
f 1 3 4 2
f 5 6 8 7
f 1 2 6 5
f 3 7 8 4
f 1 5 7 3
f 2 4 8 6
OBJ
printf 'newmtl red\nKd 1 0 0\n' > "$work/paint.mtl"
# The importer is looked for beside the player, then in the build tree's
# tools folder, then on the PATH.
export PATH="$(dirname "$(realpath "$2")"):$PATH"

pane() { tm display-message -p -t play "$1"; }
player_ended() { [ -s "$work/status" ]; }

# "CELLS MEANCOLUMN" of the cells showing red (console colours 4 and 12) in
# either half, from the pane's colour codes.
red_stats() {
  tm capture-pane -e -p -t play | awk '
    BEGIN { ESC = sprintf("%c", 27) }
    {
      n = split($0, parts, ESC); col = 0; fg = 0; bg = 0
      for (i = 1; i <= n; i++) {
        s = parts[i]
        if (i > 1 && match(s, /^\[[0-9;]*m/)) {
          m = split(substr(s, 2, RLENGTH - 2), p, ";"); s = substr(s, RLENGTH + 1)
          for (j = 1; j <= m; j++) {
            v = p[j] + 0
            if (p[j] == "" || v == 0) { fg = 0; bg = 0 }
            else if (v == 38 || v == 48) { j += (p[j + 1] == 5) ? 2 : 4 }
            else if ((v >= 30 && v <= 37) || (v >= 90 && v <= 97)) fg = v
            else if ((v >= 40 && v <= 47) || (v >= 100 && v <= 107)) bg = v
          }
        }
        c = gsub(/▄/, "", s)
        if (fg == 31 || fg == 91 || bg == 41 || bg == 101) { cells += c; sum += c * (col + (c - 1) / 2) }
        col += c + length(s)
      }
    }
    END { printf "%d %d\n", cells, cells ? sum / cells : -1 }'
}
red_cells() { red_stats | cut -d' ' -f1; }
red_column() { red_stats | cut -d' ' -f2; }
red_shown() { [ "$(red_cells)" -gt 20 ]; }

start() {  # what, then the player's arguments
  local what=$1
  shift
  tm kill-session -t play >/dev/null 2>&1 || true
  rm -f "$work/status"
  tm new-session -d -s play -x 80 -y 50 -c "$work" "'$player' --no-music --color 16 $*; echo \$? > '$work/status'; exec sleep 600"
  if ! wait_until 15000 red_shown; then
    fail "$what: no red box after 15 s"
    tm capture-pane -p -t play | head -5 >&2
    return 1
  fi
}

expect_end() {  # what, status
  if ! wait_until 2000 player_ended; then
    fail "$1: still running two seconds after the key"
    return
  fi
  [ "$(cat "$work/status")" = "$2" ] || fail "$1: exit status $(cat "$work/status"), expected $2"
  [ "$(pane '#{alternate_on}')" = 0 ] || fail "$1: left on the alternate screen"
  [ "$(pane '#{cursor_flag}')" = 1 ] || fail "$1: cursor left hidden"
  [ "$(pane '#{mouse_any_flag}')" = 0 ] || fail "$1: mouse reports left on"
}

distinct_pictures() {
  local i
  for i in 1 2 3 4 5 6; do
    tm capture-pane -e -p -t play | md5sum
    sleep 0.15
  done | sort -u | wc -l
}

if start "model" box.obj; then
  [ "$(pane '#{mouse_any_flag}')" = 1 ] || fail "model: no mouse reports while exploring"
  [ "$(pane '#{mouse_sgr_flag}')" = 1 ] || fail "model: mouse reports not in the SGR form"
  playing=$(distinct_pictures)
  tm send-keys -t play Space
  sleep 0.3
  paused=$(distinct_pictures)
  echo "pictures in a second: $playing playing, $paused paused (the dither alternates two)"
  [ "$paused" -le 2 ] || fail "Space: the picture still changes ($paused different captures)"
  [ "$playing" -gt 2 ] || fail "the orbit does not move ($playing different captures)"

  before=$(red_column)
  tm send-keys -t play Left Left Left Left Left
  sleep 0.8
  after=$(red_column)
  echo "Left: the box's middle column from $before to $after"
  [ "$after" -ge $((before + 2)) ] || fail "Left: the box did not move right ($before to $after)"

  before=$(red_cells)
  tm send-keys -t play w w w w w w w w w w
  sleep 0.8
  after=$(red_cells)
  echo "w: red cells from $before to $after"
  [ "$after" -gt $((before + before / 5)) ] || fail "w: the box did not grow ($before to $after)"

  tm send-keys -t play '?'
  wait_until 1000 sh -c "tmux -L '$socket' -f /dev/null capture-pane -p -t play | tail -n 1 | grep -q 'Space pause'" ||
    fail "?: no keys on the bottom row"
  tm send-keys -t play q
  expect_end "q" 0
fi

# Ctrl-Z gives the terminal back, mouse reports included; fg takes it again.
tm kill-session -t play >/dev/null 2>&1 || true
rm -f "$work/status"
tm new-session -d -s play -x 80 -y 50 -c "$work" "bash --norc --noprofile -i"
tm send-keys -t play "'$player' --no-music --color 16 box.obj; echo \$? > '$work/status'" Enter
if wait_until 15000 red_shown; then
  tm send-keys -t play C-z
  wait_until 2000 sh -c "[ \"\$(tmux -L '$socket' -f /dev/null display-message -p -t play '#{alternate_on}')\" = 0 ]" ||
    fail "Ctrl-Z: still on the alternate screen"
  [ "$(pane '#{mouse_any_flag}')" = 0 ] || fail "Ctrl-Z: mouse reports left on for the shell"
  tm send-keys -t play fg Enter
  wait_until 5000 red_shown || fail "fg: no picture again"
  [ "$(pane '#{mouse_any_flag}')" = 1 ] || fail "fg: mouse reports not back"
  tm send-keys -t play q
  wait_until 2000 player_ended || fail "after fg: q does not end it"
else
  fail "under bash: no red box after 15 s"
fi

# A recording, ended by Esc, replays as a scene.
if start "record" --record flown.txt box.obj; then
  tm send-keys -t play Left Left w w w
  sleep 1.5
  tm send-keys -t play Escape
  expect_end "Esc" 0
  if [ -s "$work/flown.txt" ] && grep -q '^tl ' "$work/flown.txt"; then
    echo "recording: $(grep -c '^cp ' "$work/flown.txt") camera keys"
    if start "replay" --scene flown.txt; then
      wait_until 10000 player_ended || fail "replay: does not end by itself"
      [ "$(cat "$work/status" 2>/dev/null)" = 0 ] || fail "replay: exit status $(cat "$work/status" 2>/dev/null)"
    fi
  else
    fail "record: no whole scene script written"
  fi
  ls -a "$work" | grep -q partial && fail "record: a partial file is left"
fi

report_failures
