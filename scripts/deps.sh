#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests need, when
# any is missing. apt-get update runs only when something must be installed.
set -euo pipefail

PULSETRACK_PACKAGES=(
  cmake ninja-build g++ clang libclang-rt-14-dev pkg-config
  libsdl2-dev libgl-dev libegl-dev libgles-dev libmpg123-dev libaubio-dev
  libcurl4-openssl-dev libssl-dev nlohmann-json3-dev libglm-dev libstb-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  sox libsox-fmt-mp3 lame mpg123 fluidsynth fluid-soundfont-gm aubio-tools ffmpeg curl librsvg2-bin fonts-dejavu-core
  nginx openssl xvfb xauth libgl1-mesa-dri
  emscripten node-acorn chromium
)
# npm installs the browser build's des.js (web/des) from the npm registry. A
# node that brings its own npm (and conflicts with Debian's package) needs none.
if ! command -v npm >/dev/null 2>&1; then PULSETRACK_PACKAGES+=(npm); fi

pulsetrack_install_deps() {
  local missing=()
  # npm installs puppeteer-core for the browser test (scripts/web-tools); a
  # Node.js from outside Debian brings its own npm, which Debian's would clash with.
  if ! command -v npm >/dev/null 2>&1; then PULSETRACK_PACKAGES+=(npm); fi
  for pkg in "${PULSETRACK_PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$pkg")
    fi
  done
  if [ ${#missing[@]} -eq 0 ]; then
    return 0
  fi
  echo "Installing: ${missing[*]}"
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}
