#!/usr/bin/env bash
# Sets up the build and brings it up to date; quick when nothing changed.
#   setup.sh        everything: the game, the test suites, the benchmarks and the data tools
#   setup.sh play   only what the game needs
# Debian packages are installed only when missing (apt-get needs root or sudo and the package
# mirror only then), build/ is configured once, and the build redoes only what changed.
set -euo pipefail
cd "$(dirname "$0")/.."
what=${1:-all}

# CMake reads a backslash in a path as a folder separator, so such a checkout cannot be built.
if [[ $PWD = *\\* ]]; then
    echo "zefowin: $PWD holds a backslash (\\), which CMake cannot build in:" \
        "move or clone the checkout to a path without one" >&2
    exit 1
fi

PLAY_PACKAGES=(build-essential cmake pkg-config libsdl1.2-dev libsdl-mixer1.2-dev libx11-dev
    nettle-dev)
TEST_PACKAGES=(libgtest-dev libbenchmark-dev libxmp-dev xvfb xauth xdotool imagemagick x11-apps
    x11-utils x11-xserver-utils sox cups-daemon cups-client cups-core-drivers)

packages=("${PLAY_PACKAGES[@]}")
[ "$what" = play ] || packages+=("${TEST_PACKAGES[@]}")
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q ' installed$' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    SUDO=""
    [ "$(id -u)" -ne 0 ] && SUDO=sudo
    echo "Installing ${missing[*]}" >&2
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends \
        "${missing[@]}" >/dev/null
fi

# Configure once; the test set-up turns the suites on in a build first made for playing.
cache=build/CMakeCache.txt
if [ "$what" = play ]; then
    [ -f "$cache" ] || cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DZEFO_TESTS=OFF -DZEFO_BENCH=OFF -DZEFO_TOOLS=OFF >/dev/null
    cmake --build build -j"$(nproc)" --target zefowin zefosync
else
    if [ ! -f "$cache" ] || grep -q '^ZEFO_TESTS:BOOL=OFF' "$cache"; then
        cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo \
            -DZEFO_TESTS=ON -DZEFO_BENCH=ON -DZEFO_TOOLS=ON >/dev/null
    fi
    cmake --build build -j"$(nproc)"
fi
