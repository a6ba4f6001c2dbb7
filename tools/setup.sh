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
TEST_PACKAGES=(libgtest-dev libbenchmark-dev libxmp-dev libxtst-dev xvfb xauth xdotool imagemagick
    x11-apps x11-utils x11-xserver-utils sox cups-daemon cups-client cups-core-drivers strace
    exfatprogs exfat-fuse dosfstools)

packages=("${PLAY_PACKAGES[@]}")
[ "$what" = play ] || packages+=("${TEST_PACKAGES[@]}")
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q ' installed$' || missing+=("$p")
done

# apt-get, waiting while another one holds a package lock (a school computer's automatic
# updates at boot): apt waits for the dpkg lock itself (DPkg::Lock::Timeout), and a run that
# met another lock (the package lists' of apt-get update, the download folder's) is tried
# again every 5 s, for LOCK_WAIT seconds in all. Its messages in English (LC_ALL=C), so that the
# lock is known by its words.
LOCK_WAIT=300
waited=0
apt_waiting() {
    local status out holder
    for (( ; ; )); do
        status=0
        $SUDO env LC_ALL=C LANGUAGE= DEBIAN_FRONTEND=noninteractive apt-get \
            -o DPkg::Lock::Timeout=$((LOCK_WAIT - waited)) "$@" 2>"$work/apt.err" || status=$?
        out=$(cat "$work/apt.err")
        if [ $status = 0 ] || ! grep -qE 'Could not get lock|Unable to (lock|acquire)' <<<"$out"; then
            [ -z "$out" ] || printf '%s\n' "$out" >&2
            return $status
        fi
        # A dpkg lock still held: apt has waited for it as long as it was told.
        ! grep -q '/var/lib/dpkg/lock' <<<"$out" || waited=$LOCK_WAIT
        holder=$(sed -nE 's/.*held by process ([0-9]+) \(([^)]*)\).*/\2, process \1/p' <<<"$out" |
            head -1)
        if [ $waited -ge $LOCK_WAIT ]; then
            echo "zefowin: another program (${holder:-apt or dpkg}) has held the package lock for" \
                "$((LOCK_WAIT / 60)) minutes, perhaps automatic updates: run this again when it is done" >&2
            exit $status
        fi
        [ $waited != 0 ] ||
            echo "zefowin: waiting for the package lock (${holder:-apt or dpkg} holds it)" >&2
        sleep 5
        waited=$((waited + 5))
    done
}

if [ ${#missing[@]} -gt 0 ]; then
    SUDO=""
    [ "$(id -u)" -ne 0 ] && SUDO=sudo
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    echo "Installing ${missing[*]}" >&2
    apt_waiting update -qq
    apt_waiting install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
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
