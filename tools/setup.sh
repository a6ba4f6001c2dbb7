#!/usr/bin/env bash
# Installs the Debian packages the program, its tests and its data tools need, then builds.
set -euo pipefail
cd "$(dirname "$0")/.."
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO=sudo
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends \
    build-essential cmake pkg-config libsdl1.2-dev libsdl-mixer1.2-dev \
    libgtest-dev libbenchmark-dev libxmp-dev \
    xvfb xauth xdotool imagemagick x11-apps sox espeak-ng >/dev/null
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"
