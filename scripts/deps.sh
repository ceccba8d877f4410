#!/usr/bin/env bash
# Checks the Debian packages a task needs and installs the missing ones when
# run as root; otherwise prints the exact command to run and fails.
#   scripts/deps.sh play   - build and play the flight
#   scripts/deps.sh web    - build the web page and run its browser test
#   scripts/deps.sh package - build the Debian package and the Windows zip
#   scripts/deps.sh test   - build and run every test (includes play, web and package)
#   scripts/deps.sh measure - the plot of bench/scaling/frame_scaling.sh
set -euo pipefail

play_packages=(cmake ninja-build g++ pkg-config libsdl2-dev libsdl2-mixer-dev libvorbis-dev libsixel-dev zlib1g-dev)
package_packages=(libpng-dev libgif-dev help2man man-db groff-base gzip dpkg-dev file
                  g++-mingw-w64-x86-64 mingw-w64)
test_packages=(nlohmann-json3-dev libgtest-dev libgmock-dev libbenchmark-dev libvterm-dev libpng-dev libgif-dev
               clang libclang-rt-14-dev tmux procps sox vorbis-tools time
               g++-mingw-w64-x86-64 mingw-w64 wine wine64 dpkg-dev libosmesa6-dev libstb-dev libassimp-dev
               xterm xvfb xauth x11-apps netpbm fonts-dejavu-core)
measure_packages=(gnuplot-nox)
# Node.js and npm come with the machine (npm is not taken from Debian: its
# package would replace the machine's Node.js).
web_packages=(cmake ninja-build g++ emscripten chromium nodejs)

case "${1:-}" in
  play) wanted=("${play_packages[@]}") ;;
  web) wanted=("${web_packages[@]}") ;;
  package) wanted=("${play_packages[@]}" "${package_packages[@]}") ;;
  measure) wanted=("${measure_packages[@]}") ;;
  test) wanted=("${play_packages[@]}" "${package_packages[@]}" "${test_packages[@]}" "${web_packages[@]}") ;;
  *) echo "usage: $0 play|web|package|test|measure" >&2; exit 2 ;;
esac

missing=()
for p in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  echo "Installing: ${missing[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
else
  echo "Missing Debian packages. Run:" >&2
  echo "  sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
