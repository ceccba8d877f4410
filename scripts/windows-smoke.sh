#!/usr/bin/env bash
# Smoke test of the Windows build under Wine: cross-compiles the player,
# checks it needs no DLL beyond the system's, runs the audio layer's test,
# compares the Windows build's frames with the golden ones, then plays the
# flight in an 80 x 50 tmux pane from a Wine command prompt until the picture
# is up, ends it with a key and checks its exit status.
# Installs nothing; prints the apt-get command when a tool is missing.
#   scripts/windows-smoke.sh [BUILD_DIR]     (default: build-win)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build-win}"
started=$SECONDS
say() { printf '[windows-smoke %3ds] %s\n' $((SECONDS - started)) "$*"; }

# --- Tools -------------------------------------------------------------------
missing=()
need() { command -v "$1" >/dev/null 2>&1 || missing+=("$2"); }
need cmake cmake
need ninja ninja-build
need x86_64-w64-mingw32-g++ g++-mingw-w64-x86-64
need x86_64-w64-mingw32-objdump mingw-w64
need wine wine
need wineserver wine
need wineboot wine
need tmux tmux
need sox sox
need dpkg-source dpkg-dev
[ -e /usr/lib/wine/wine64 ] || [ -e /usr/lib/x86_64-linux-gnu/wine/x86_64-unix/ntdll.so ] || missing+=(wine64)
if [ ${#missing[@]} -gt 0 ]; then
  mapfile -t missing < <(printf '%s\n' "${missing[@]}" | sort -u)
  echo "windows-smoke: missing tools. Run:" >&2
  echo "  apt-get install -y ${missing[*]}" >&2
  exit 1
fi

# --- Build and linkage ---------------------------------------------------------
say "building $build/glyphmotor.exe"
"$root/scripts/build-windows.sh" "$build" >/dev/null
exe="$build/glyphmotor.exe"
dlls="$(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^\s*DLL Name: //p' | tr '\n' ' ')"
say "size $(stat -c %s "$exe") bytes; imports: $dlls"
for dll in $dlls; do
  case "${dll^^}" in
    KERNEL32.DLL | USER32.DLL | MSVCRT.DLL | WINMM.DLL) ;;
    *) echo "windows-smoke: glyphmotor.exe needs $dll, which Windows does not carry" >&2; exit 1 ;;
  esac
done

# --- The zip for Windows users ---------------------------------------------------
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$build/CMakeCache.txt")"
zip="$build/package/glyphmotor-$version-win64.zip"
rm -f "$zip"
cpack --config "$build/CPackConfig.cmake" -B "$build/package" >/dev/null
top="glyphmotor-$version-win64"
listing="$(cd "$build" && cmake -E tar tf "$zip" | sort | tr '\n' ' ')"
[ "$listing" = "$top/ $top/LICENSE.txt $top/README.txt $top/glyphmotor.exe " ] ||
  [ "$listing" = "$top/LICENSE.txt $top/README.txt $top/glyphmotor.exe " ] ||
  { echo "windows-smoke: $zip holds: $listing" >&2; exit 1; }
unpacked="$(mktemp -d)"
(cd "$unpacked" && cmake -E tar xf "$zip")
grep -q $'\r$' "$unpacked/$top/README.txt" || { echo "windows-smoke: README.txt lacks CRLF line ends" >&2; exit 1; }
cmp -s "$unpacked/$top/glyphmotor.exe" "$exe" || x86_64-w64-mingw32-objdump -f "$unpacked/$top/glyphmotor.exe" >/dev/null ||
  { echo "windows-smoke: the zip's exe is no Windows program" >&2; exit 1; }
rm -rf "$unpacked"
say "$(basename "$zip"): $(stat -c %s "$zip") bytes"

# --- A fresh Wine prefix of our own --------------------------------------------
work="$(mktemp -d /tmp/glyph-windows-smoke.XXXXXX)"
socket="glyph-smoke-$$-$RANDOM"
export WINEPREFIX="$work/prefix"
# No Mono or Gecko installers, no graphics, no host sound driver (its ALSA
# messages would land in the pane); the player then runs with a silent device.
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml,winealsa.drv,winepulse.drv="
unset DISPLAY WAYLAND_DISPLAY
cleanup() {
  tmux -L "$socket" kill-server >/dev/null 2>&1 || true
  rm -f "${TMUX_TMPDIR:-/tmp}/tmux-$(id -u)/$socket"
  wineserver -k >/dev/null 2>&1 || true
  wineserver -w >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

say "creating the Wine prefix"
wineboot -i >/dev/null 2>&1
say "prefix ready"

# --- The Windows tests: audio layer, golden frames, built-in soundtrack -------
"$root/tests/windows/run_audio_test.sh" "$build/tests/windows/waveout_audio_test.exe" 2>&1 | grep -v '^wine: '
say "audio test passed"
"$root/tests/windows/run_golden_frames_test.sh" "$build/tests/windows/golden_frames_test.exe" 2>&1 | grep -v '^wine: '
say "golden frames identical"
"$root/tests/windows/run_soundtrack_samples_test.sh" "$build/tests/windows/soundtrack_samples_test.exe" 2>&1 | grep -v '^wine: '
say "built-in soundtrack identical"

# --- The flight in a Wine console ----------------------------------------------------
# The player is started from a command prompt, as a user would start it: the
# prompt's line read also starts Wine's console reading keys, which the
# player's key test then sees. The music file lies in its directory and
# plays through waveOut on an ALSA null sink (which prints nothing), so the
# run passes the music's start and ends with a stream still playing. Wine's
# trace of the waveOut calls goes to a log beside the pane, not into it.
pane() { tmux -L "$socket" capture-pane -p "$@" -t glyph; }
# waitFor SECONDS COMMAND...: runs COMMAND every 0.2 s until it succeeds.
waitFor() {
  local limit=$1; shift
  local deadline=$((SECONDS + limit))
  while [ $SECONDS -lt $deadline ]; do
    if "$@"; then return 0; fi
    sleep 0.2
  done
  return 1
}
fail() {
  echo "windows-smoke: $*" >&2
  echo "---- last pane contents ----" >&2
  pane >&2 || true
  exit 1
}
windowsPath() { local p="$1"; echo "Z:${p//\//\\}"; }
mkdir -p "$work/run" "$work/home"
sox -V1 -n -r 44100 -c 2 "$work/run/Qorvu - Lintavel.ogg" synth 20 sine 220 vol 0.3
printf 'pcm.!default { type null }\nctl.!default { type null }\n' >"$work/home/.asoundrc"
prompt="$(windowsPath "$work/run")>"
promptShown() { pane | grep -qF "$prompt"; }
# picture [sceneShown]: "ok" or what the pane still lacks.
picture() {
  pane -e | LC_ALL=C sed 's/\xe2\x96\x84/H/g' |
    LC_ALL=C awk -v sceneShown="${1:-0}" -f "$root/scripts/windows-smoke-picture.awk"
}
pictureShown() { [ "$(picture)" = ok ]; }
statusShown() { pane | grep -q 'glyph-status=0'; }
sessionGone() { ! tmux -L "$socket" has-session -t glyph 2>/dev/null; }

tmux -L "$socket" new-session -d -s glyph -x 80 -y 50 -c "$work/run" \
     "HOME='$work/home' WINEDLLOVERRIDES='mscoree,mshtml=' WINEDEBUG=-all,+winmm wine cmd 2>'$work/winmm.log'"
# How often the player made a waveOut call, by Wine's trace.
waveOutCalls() { grep -c "trace:winmm:$1 " "$work/winmm.log" || true; }
waitFor 30 promptShown || fail "no command prompt"
say "command prompt up; starting the player"
tmux -L "$socket" send-keys -t glyph "$(windowsPath "$exe")" Enter
msNow() { echo $(( ${EPOCHREALTIME/./} / 1000 )); }
launched=$(msNow)
waitFor 60 pictureShown || fail "no flight picture: $(picture)"
say "picture up $(( $(msNow) - launched )) ms after the start"
# The music starts with frame 411, 16.44 s after the clock's start.
remainingMs=$(( 18000 - ($(msNow) - launched) ))
[ $remainingMs -le 0 ] || sleep "$((remainingMs / 1000)).$(printf '%03d' $((remainingMs % 1000)))"
# Polled, not sampled once: a white flash may cover the triangles for a moment.
sceneShown() { [ "$(picture 1)" = ok ]; }
waitFor 10 sceneShown || fail "the picture broke once the music started: $(picture 1)"
say "picture still up after the music's start"
# Polled too: on a loaded machine the flight may reach frame 411 late, and
# the stream's thread opens the file and the device only after that.
musicReachedWaveOut() { [ "$(waveOutCalls waveOutOpen)" -ge 1 ] && [ "$(waveOutCalls waveOutWrite)" -ge 1 ]; }
waitFor 15 musicReachedWaveOut || fail "the music did not reach waveOut"
say "the music plays through waveOut"

keyed=$(msNow)
tmux -L "$socket" send-keys -t glyph Enter
waitFor 15 promptShown || fail "the player did not end on a key"
say "the player ended $(( $(msNow) - keyed )) ms after a key"
[ "$(waveOutCalls waveOutClose)" -ge 1 ] &&
  [ "$(waveOutCalls waveOutPrepareHeader)" = "$(waveOutCalls waveOutUnprepareHeader)" ] ||
  fail "the player left the sound device open or its buffers prepared"
tmux -L "$socket" send-keys -t glyph 'echo glyph-status=%ERRORLEVEL%' Enter
waitFor 15 statusShown || fail "the player's exit status was not 0"
tmux -L "$socket" send-keys -t glyph 'exit' Enter
waitFor 15 sessionGone || fail "the command prompt did not close"

# --- Beyond the classic picture: the terminal layer ------------------------------
# Wine's console takes terminal sequences on standard output, so 24-bit colour
# in a fitted picture goes through the terminal layer: the pane shows 24-bit
# colours on every row, which the console's own calls cannot write, and a key
# ends it with the prompt back. In a console of its own: under Wine, a
# console in which a program made another screen buffer active no longer
# passes the sequences through.
tmux -L "$socket" new-session -d -s glyph -x 80 -y 50 -c "$work/run" \
     "HOME='$work/home' WINEDLLOVERRIDES='mscoree,mshtml=' WINEDEBUG=-all wine cmd"
waitFor 30 promptShown || fail "no command prompt for the 24-bit run"
tmux -L "$socket" send-keys -t glyph "$(windowsPath "$exe") --color true --size fit --no-music" Enter
trueColourShown() { [ "$(pane -e | grep -c $'\e\[[0-9;]*38;2;')" -ge 48 ]; }
waitFor 20 trueColourShown || fail "no 24-bit picture through the terminal layer"
say "24-bit picture through the terminal layer"
tmux -L "$socket" send-keys -t glyph Enter
waitFor 15 promptShown || fail "the player did not end on a key in 24-bit colour"
tmux -L "$socket" send-keys -t glyph 'echo glyph-status=%ERRORLEVEL%' Enter
waitFor 15 statusShown || fail "the player's exit status in 24-bit colour was not 0"
tmux -L "$socket" send-keys -t glyph 'exit' Enter
waitFor 15 sessionGone || fail "the command prompt did not close"
# Wine's own services would linger for several seconds more; the prefix is
# thrown away, so end them now and wait for the server to go.
wineserver -k
wineserver -w
say "passed"
