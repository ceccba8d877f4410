#!/usr/bin/env bash
# Makes the Ogg fixtures of the Windows audio test with sox, adds the hostile
# ones (tests/music, a folder, a FIFO, a device) and runs the test under
# Wine: without a sound device, through waveOut, and the half-minute restart
# run. Uses $WINEPREFIX when set, else a throw-away prefix of its own.
#   run_audio_test.sh path/to/waveout_audio_test.exe
set -euo pipefail
exe="${1:?usage: run_audio_test.sh WAVEOUT_AUDIO_TEST_EXE}"
for tool in sox wine wineserver; do
  command -v "$tool" >/dev/null || { echo "run_audio_test: $tool not found (apt-get install -y sox wine wine64)" >&2; exit 1; }
done

# First without a host sound driver: the silent device is the path under test.
source "$(dirname "${BASH_SOURCE[0]}")/wine_work_dir.sh" audio-test

fixtures="$work/fixtures"
mkdir -p "$fixtures"
sox -V1 -n -r 44100 -c 2 "$fixtures/tone-stereo-44k.ogg" synth 1.0 sine 440
sox -V1 -n -r 22050 -c 1 "$fixtures/tone-mono-22k.ogg" synth 1.0 sine 330
sox -V1 -n -r 48000 -c 5 "$fixtures/tone-5ch-48k.ogg" synth 1.0 sine 550
sox -V1 -n -r 44100 -c 2 "$fixtures/tone.wav" synth 1.0 sine 440
sox -V1 -n -r 44100 -c 2 "$fixtures/long.ogg" synth 2.0 pinknoise vol 0.5
head -c "$(( $(stat -c %s "$fixtures/long.ogg") / 2 ))" "$fixtures/long.ogg" >"$fixtures/truncated.ogg"
{ printf 'OggS'; head -c 3000 /dev/zero | tr '\0' 'x'; } >"$fixtures/garbage.ogg"
: >"$fixtures/empty.ogg"
sox -V1 -n -r 44100 -c 2 "$fixtures/tone-50ms.ogg" synth 0.05 sine 440
cp "$(dirname "${BASH_SOURCE[0]}")/../music/"*.ogg "$fixtures/"
mkdir "$fixtures/folder.ogg"
mkfifo "$fixtures/fifo.ogg"
ln -s /dev/zero "$fixtures/zero-device.ogg"

# Wine shows the host's root as drive Z:.
windows_fixtures="Z:${fixtures//\//\\}"
echo "run_audio_test: without a sound device"
wine "$exe" "$windows_fixtures"

# Again through waveOut, on an ALSA null sink: it takes the blocks faster
# than real time, so only playing, ending and releasing are checked there.
mkdir -p "$work/home"
printf 'pcm.!default { type null }\nctl.!default { type null }\n' >"$work/home/.asoundrc"
echo "run_audio_test: through waveOut on a null sink"
HOME="$work/home" WINEDLLOVERRIDES="mscoree,mshtml=" wine "$exe" "$windows_fixtures" --untimed-device

# A short piece restarted whenever it ends, and files that never play
# retried, through waveOut: handles, threads and memory must stay flat.
echo "run_audio_test: restarts through waveOut on a null sink"
HOME="$work/home" WINEDLLOVERRIDES="mscoree,mshtml=" wine "$exe" "$windows_fixtures" --restarts
