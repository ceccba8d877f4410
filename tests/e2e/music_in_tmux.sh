#!/usr/bin/env bash
# The player in a real terminal (tmux) with SDL's disk driver as the sound
# card: no device is opened before the music is due (frame 411, 16.4 s), the
# music then goes out, nothing the audio stack prints lands on the picture,
# and a key ends the player with status 0. The music is a file in the
# player's working directory ("file"), or, with no file there, the player's
# own piece ("builtin").
# Usage: music_in_tmux.sh <path to glyphmotor> [file|builtin]. Exit 77 means skipped.
set -euo pipefail

player=$(readlink -f "${1:?usage: music_in_tmux.sh <glyphmotor> [file|builtin]}")
mode=${2:-file}
for tool in tmux sox; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is not installed (Debian package $tool)"
        exit 77
    fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/glyph-music-e2e.XXXXXX")
socket="glyph-music-e2e-$$"
cleanup() {
    tmux -L "$socket" kill-server 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*"
    echo "--- last screen ---"
    tmux -L "$socket" capture-pane -p -t flight 2>/dev/null | tail -5 || true
    exit 1
}

# A minute of tone: longer than the run, so the music is still playing
# when the key ends the player.
if [ "$mode" = file ]; then
    sox -n -r 44100 -c 2 "$work/Qorvu - Lintavel.ogg" synth 60 sine 440 vol 0.5
fi
output="$work/device.raw"
cat >"$work/run.sh" <<RUN
#!/bin/sh
cd "$work" || exit 99
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$output" "$player"
echo \$? >"$work/status"
RUN

tmux -L "$socket" -f /dev/null new-session -d -s flight -x 100 -y 60 "sh '$work/run.sh'"
started=$(date +%s)
seconds() { echo $(( $(date +%s) - started )); }

# The device is opened with the first start of the music, not before.
sleep 13
[ -e "$work/status" ] && fail "the player ended by itself after $(seconds) s (status $(cat "$work/status"))"
[ -e "$output" ] && fail "the audio device was opened before the music was due"

# Wait (about 20 s from the start) until a second of sound has gone out.
one_second=$(( 44100 * 4 ))
until [ -e "$output" ] && [ "$(stat -c %s "$output")" -ge "$one_second" ]; do
    [ -e "$work/status" ] && fail "the player ended by itself after $(seconds) s"
    [ "$(seconds)" -ge 45 ] && fail "no music after $(seconds) s"
    sleep 1
done
[ "$(seconds)" -lt 20 ] && sleep $(( 20 - $(seconds) ))

screen=$(tmux -L "$socket" capture-pane -p -t flight)
if grep -qE "ALSA|SDL|pulse|jack" <<<"$screen"; then
    fail "audio messages on the picture"
fi

tmux -L "$socket" send-keys -t flight q
for _ in $(seq 1 100); do
    [ -e "$work/status" ] && break
    sleep 0.1
done
[ -e "$work/status" ] || fail "the player did not end after a key"
status=$(cat "$work/status")
[ "$status" = 0 ] || fail "exit status $status"

# The disk output holds the tone (RMS 0.35 at volume 0.5), or the opening of
# the built-in piece (its swell and the first flash's hit, RMS about 0.1),
# not silence.
least=0.2
[ "$mode" = builtin ] && least=0.03
rms=$(sox -t raw -r 44100 -e signed -b 16 -c 2 "$output" -n stat 2>&1 | awk '/RMS +amplitude/ {print $3}')
awk -v rms="$rms" -v least="$least" 'BEGIN { exit !(rms > least) }' || fail "the device output is silent (RMS amplitude ${rms:-unknown})"
echo "PASS: $mode music from frame 411, $(( $(stat -c %s "$output") / one_second )) s of sound written, RMS $rms, status 0"
