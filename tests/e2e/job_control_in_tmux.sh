#!/usr/bin/env bash
# The player as a job of an interactive shell with job control (bash in
# tmux). Started in the background, it leaves the terminal to the shell
# until `fg` hands it over (bash sends no SIGCONT to a job that runs);
# stopped by Ctrl-Z, SIGTSTP, SIGTTOU or SIGTTIN it gives the terminal back, stays
# off it after `bg` and takes it again after `fg`. Each time the key that
# ends it must not reach the shell, and the terminal must be back on its
# main screen with the cursor visible.
#   job_control_in_tmux.sh <path to glyphmotor>
set -euo pipefail

player="$(realpath "$1")"
work="$(mktemp -d)"
socket="glyph-jobs-$$-$RANDOM"
pid=""
source "$(dirname "${BASH_SOURCE[0]}")/tmux_support.sh"

cleanup() {
  if [ -n "$pid" ]; then kill -KILL "$pid" 2>/dev/null || true; fi
  tm kill-server >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

# A failure shows the last lines the shell printed.
fail() {
  echo "FAIL: $*" >&2
  tm capture-pane -p -t jobs 2>/dev/null | grep -v '^$' | tail -4 | cut -c1-60 >&2 || true
  failures=$((failures + 1))
}
pane() { tm display-message -p -t jobs "$1"; }

# Types a command line into the shell.
type_line() {
  tm send-keys -t jobs -l "$1"
  tm send-keys -t jobs Enter
}
shell_printed() { tm capture-pane -p -t jobs | grep -qx -- "$1"; }
picture_shown() {
  local screen
  screen="$(tm capture-pane -e -p -t jobs)"
  [[ "$screen" == *"▄"* && "$screen" == *"[94m"* && "$screen" == *"104m"* ]]
}
terminal_is_the_shells() { [ "$(pane '#{alternate_on}')" = 0 ] && [ "$(pane '#{cursor_flag}')" = 1 ]; }
player_state() { ps -o stat= -p "$pid" 2>/dev/null || true; }
player_stopped() { [[ "$(player_state)" == T* ]]; }
player_running() { [[ -n "$(player_state)" && "$(player_state)" != T* ]]; }
find_player() {
  pid="$(pgrep -P "$(pane '#{pane_pid}')" -x glyphmotor || true)"
  [ -n "$pid" ]
}

# The player runs but must leave the terminal alone for a while.
expect_hands_off() {
  local what=$1
  sleep 1.5
  player_running || fail "$what: the player is not running (state '$(player_state)')"
  terminal_is_the_shells || fail "$what: the player took the terminal in the background"
  if tm capture-pane -p -t jobs | grep -q "▄"; then fail "$what: the player drew over the shell"; fi
}

# The job has been brought to the foreground with `fg; echo "$1=$?"`: the
# picture must come, a key must end it with status 0 and the shell must
# then read a clean line.
expect_foreground_then_key() {
  local what=$1
  if ! wait_until 15000 picture_shown; then
    fail "$what: no picture after fg"
    return
  fi
  [ "$(pane '#{cursor_flag}')" = 0 ] || fail "$what: the cursor shows while playing"
  tm send-keys -t jobs q
  wait_until 2000 shell_printed "$what=0" || fail "$what: no exit status 0 within 2 s of the key"
  terminal_is_the_shells || fail "$what: the terminal was not given back"
  type_line "echo $what-clean"
  wait_until 2000 shell_printed "$what-clean" || fail "$what: the key that ended the player reached the shell"
  pid=""
}

tm new-session -d -s jobs -x 100 -y 60 -c "$work" \
   "env -i PATH='$PATH' HOME='$work' TERM=screen PS1='jobs\$ ' bash --norc --noprofile -i"
type_line "echo shell-ready"
wait_until 5000 shell_printed "shell-ready" || { fail "the shell did not start"; exit 1; }

# Started in the background.
type_line "'$player' &"
if wait_until 5000 find_player; then
  expect_hands_off "background start"
  type_line "echo shell-still-reads"
  wait_until 2000 shell_printed "shell-still-reads" || fail "background start: the shell lost its keys"
  type_line 'fg; echo "background=$?"'
  expect_foreground_then_key "background"
else
  fail "background start: player process not found"
fi

# Stopped from outside, continued in the background, then brought back.
type_line "'$player'"
if wait_until 15000 picture_shown && find_player; then
  kill -TSTP "$pid"
  wait_until 2000 player_stopped || fail "SIGTSTP: the player did not stop"
  wait_until 2000 terminal_is_the_shells || fail "SIGTSTP: the terminal was not given back"
  type_line "bg"
  expect_hands_off "bg after SIGTSTP"
  type_line 'fg; echo "stopped=$?"'
  expect_foreground_then_key "stopped"
else
  fail "SIGTSTP: no picture or no player process"
fi

# Ctrl-Z typed: the job stops, the shell says so and has its terminal back;
# fg brings the whole picture back and the flight goes on.
whole_picture_shown() { picture_shown && [ "$(tm capture-pane -p -t jobs | grep -c "▄")" -ge 50 ]; }
shell_shows_stopped() { tm capture-pane -p -t jobs | grep -q "Stopped"; }
type_line "'$player'"
if wait_until 15000 picture_shown && find_player; then
  tm send-keys -t jobs C-z
  wait_until 2000 player_stopped || fail "Ctrl-Z: the player did not stop"
  wait_until 2000 terminal_is_the_shells || fail "Ctrl-Z: the terminal was not given back"
  wait_until 2000 shell_shows_stopped || fail "Ctrl-Z: the shell does not show the job stopped"
  type_line 'fg; echo "ctrlz=$?"'
  wait_until 15000 whole_picture_shown || fail "Ctrl-Z: the whole picture did not come back after fg"
  player_running || fail "Ctrl-Z: the player does not run after fg (state '$(player_state)')"
  expect_foreground_then_key "ctrlz"
else
  fail "Ctrl-Z: no picture or no player process"
fi

# The stops of a job that used its terminal from the background.
for signal in TTOU TTIN; do
  type_line "'$player'"
  if wait_until 15000 picture_shown && find_player; then
    kill -"$signal" "$pid"
    wait_until 2000 player_stopped || fail "SIG$signal: the player did not stop"
    wait_until 2000 terminal_is_the_shells || fail "SIG$signal: the terminal was not given back"
    type_line "fg; echo \"$signal=\$?\""
    expect_foreground_then_key "$signal"
  else
    fail "SIG$signal: no picture or no player process"
  fi
done

if tm capture-pane -p -t jobs | grep -q "command not found"; then fail "stray keys reached the shell"; fi
report_failures
echo "job control in tmux: all checks passed"
