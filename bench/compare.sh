#!/usr/bin/env bash
# Side-by-side run of zefowin and Debian's tuxtype (a peer SDL 1.2 game for children), in real
# windows under one Xvfb, in one run: start-up from exec to the first picture, processor share
# and context switches at the menu with the pointer in the window, while a mouse button is held
# on a menu control, and in a running game; peak memory; and the ratios zefowin / tuxtype.
# Beside every processor share stands a bare loop that sleeps to the next 50 ms (one frame) in
# the same seconds, and the X server's share: the machine is shared and noisy, so the ratios of
# one run matter, not the absolute figures. The in-process figures (frame work as thread time,
# presenting in each mode) come from build/bench/game_bench and platform_bench, which this
# script runs too under the same X server.
#
# Usage: bash bench/compare.sh [BUILD-DIR]   (after a build; needs Xvfb, xdotool and tuxtype:
#        apt-get install -y tuxtype). BENCH_DISPLAY_NUM (default 150) picks the X display,
#        BENCH_SECONDS (default 10) the length of each measurement, BENCH_SKIP_INPROCESS=1
#        leaves out the two bench programs, BENCH_SHOTS=FOLDER keeps a screenshot of each
#        measurement there.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
secs=${BENCH_SECONDS:-10}
tuxtype=${TUXTYPE:-/usr/games/tuxtype}
export DISPLAY=":${BENCH_DISPLAY_NUM:-150}"
unset SDL_VIDEODRIVER SDL_AUDIODRIVER
probe=$build/bench/libfirst_present.so
for f in "$build/game/zefowin" "$probe" "$build/bench/sleep_loop" "$tuxtype"; do
    [ -x "$f" ] || [ -f "$f" ] || { echo "compare: missing $f" >&2; exit 1; }
done

work=$(mktemp -d /tmp/zefo-bench-XXXXXX)
started=()
cleanup() {
    local p
    for p in "${started[@]}"; do kill "$p" 2>/dev/null || true; done
    for p in "${started[@]}"; do wait "$p" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

Xvfb "$DISPLAY" -screen 0 1024x768x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb=$!
started+=("$xvfb")
for _ in $(seq 1 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.05; done
"$build/bench/sleep_loop" 50 &
baseline=$!
started+=("$baseline")

# Processor time of all threads of a process, in nanoseconds, and its context switches.
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { printf "%.0f", s }'; }
switches() {
    cat /proc/"$1"/task/*/status 2>/dev/null |
        awk '/^(non)?voluntary_ctxt_switches/ { s += $2 } END { printf "%.0f", s }'
}
peak_mb() { awk '/^VmHWM/ { printf "%.1f", $2 / 1024 }' /proc/"$1"/status; }

# measure PID: the process's share of one core over $secs seconds, its context switches a
# second, and in the same seconds the X server's share and the bare sleep loop's share.
# Sets M_CPU, M_CS, M_X, M_BASE.
measure() {
    local pid=$1 t0 t1 c0 c1 s0 s1 x0 x1 b0 b1
    c0=$(cpu_ns "$pid") s0=$(switches "$pid") x0=$(cpu_ns "$xvfb") b0=$(cpu_ns "$baseline")
    t0=${EPOCHREALTIME/./}
    sleep "$secs"
    c1=$(cpu_ns "$pid") s1=$(switches "$pid") x1=$(cpu_ns "$xvfb") b1=$(cpu_ns "$baseline")
    t1=${EPOCHREALTIME/./}
    read -r M_CPU M_CS M_X M_BASE < <(awk -v w=$((t1 - t0)) -v c=$((c1 - c0)) -v s=$((s1 - s0)) \
        -v x=$((x1 - x0)) -v b=$((b1 - b0)) \
        'BEGIN { printf "%.2f %.0f %.2f %.3f\n", c / w / 10, s * 1e6 / w, x / w / 10, b / w / 10 }')
}

report() { # NAME WHAT
    [ -z "${BENCH_SHOTS:-}" ] || xwd -silent -id "$WID" | convert xwd:- "$BENCH_SHOTS/$1 $2.png"
    printf '  %-8s %-28s %6s %% of a core  %6s switches/s   X server %5s %%   bare sleep loop %s %%\n' \
        "$1" "$2" "$M_CPU" "$M_CS" "$M_X" "$M_BASE"
}

# launch NAME DIR CMD...: starts a program in DIR with the first-picture probe; sets PID.
launch() {
    local name=$1 dir=$2
    shift 2
    rm -f "$work/$name.first"
    (
        cd "$dir"
        export LD_PRELOAD=$probe BENCH_FIRST_PICTURE_FILE=$work/$name.first
        export BENCH_T0_US=${EPOCHREALTIME/./}
        exec "$@"
    ) >"$work/$name.out" 2>&1 &
    PID=$!
    started+=("$PID")
}

# first_picture_ms NAME: waits for the probe's figure and prints it in milliseconds.
first_picture_ms() {
    for _ in $(seq 1 400); do
        [ -s "$work/$1.first" ] && { awk '{ printf "%.0f", $1 / 1000 }' "$work/$1.first"; return; }
        sleep 0.025
    done
    echo "compare: $1 showed no picture" >&2
    exit 1
}

find_window() { # the newest visible window
    local wid=""
    for _ in $(seq 1 200); do
        wid=$(xdotool search --onlyvisible --name . 2>/dev/null | tail -1 || true)
        [ -n "$wid" ] && break
        sleep 0.05
    done
    echo "$wid"
}

keys() {
    local k
    for k in "$@"; do
        xdotool key --window "$WID" "$k" 2>/dev/null
        sleep 0.25
    done
}
click() { xdotool mousemove --window "$WID" "$1" "$2" mousedown 1 sleep 0.2 mouseup 1 2>/dev/null; sleep 0.4; }

median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

stop() { kill "$1" 2>/dev/null || true; wait "$1" 2>/dev/null || true; }

# ----- zefowin, on a copy of the bundled data, windowed 640 by 400, no sound device -----------
mkdir -p "$work/zefo/bin"
cp -r "$root/data" "$work/zefo/data"
cp "$build/game/zefowin" "$work/zefo/bin/"
for f in bold.fon titolo.shd titolo.txt menu.txt; do
    [ -f "$root/data/$f" ] && cp "$root/data/$f" "$work/zefo/bin/"
done
printf '[GLOBAL]\r\nFULLSCREEN=0\r\nNATIVE=0\r\nSTRETCH=0\r\nAUDIO=0\r\nJOYSTICK=0\r\n' \
    >"$work/zefo/data/config.ini"

echo "compare: zefowin and tuxtype side by side on $DISPLAY, ${secs} s a measurement"
zstarts=()
for run in 1 2 3 4 5; do
    launch zefowin "$work/zefo/data" ../bin/zefowin
    zstarts+=("$(first_picture_ms zefowin)")
    [ $run = 5 ] || stop "$PID"
done
zpid=$PID
WID=$(find_window)
sleep 1
keys Return # the title gives way to the main menu
sleep 1
xdotool mousemove --window "$WID" 600 380 2>/dev/null # the pointer over the menu's background
sleep 1
echo "start-up, exec to the first picture (median of 5): zefowin $(median "${zstarts[@]}") ms (${zstarts[*]})"
measure "$zpid"
report zefowin "menu, pointer in the window"
zmenu=$M_CPU zmenucs=$M_CS
keys alt+n B e n c h
# A mouse button held down on the exercise list, as a child holds a switch or a button.
xdotool mousemove --window "$WID" 90 248 mousedown 1 2>/dev/null
measure "$zpid"
xdotool mouseup 1 2>/dev/null
report zefowin "menu, button held"
zheld=$M_CPU
sleep 0.5
keys F10
sleep 2
measure "$zpid"
report zefowin "balloon game"
zgame=$M_CPU zgamecs=$M_CS
keys Escape s
sleep 1
keys 2
click 90 248
keys F10
sleep 2
measure "$zpid"
report zefowin "shooting range"
zrange=$M_CPU zrangecs=$M_CS
keys Escape s
sleep 1
zpeak=$(peak_mb "$zpid")
keys Escape s
sleep 1
stop "$zpid"

# ----- tuxtype, windowed, no sound, its settings in a folder of its own --------------------------
mkdir -p "$work/tux"
# A copy of the program: the installed one is setgid, and the loader ignores LD_PRELOAD there.
cp "$tuxtype" "$work/tux/tuxtype"
tstarts=()
for run in 1 2 3 4 5; do
    launch tuxtype "$work/tux" env HOME="$work/tux" ./tuxtype --window --nosound
    tstarts+=("$(first_picture_ms tuxtype)")
    [ $run = 5 ] || stop "$PID"
done
tpid=$PID
WID=$(find_window)
sleep 2
xdotool mousemove --window "$WID" 600 200 2>/dev/null # the pointer over the menu's background
sleep 1
echo "start-up, exec to the first picture (median of 5): tuxtype $(median "${tstarts[@]}") ms (${tstarts[*]})"
measure "$tpid"
report tuxtype "menu, pointer in the window"
tmenu=$M_CPU tmenucs=$M_CS
keys Return Return Return # Fish Cascade, easy, the first word list
sleep 2
measure "$tpid"
report tuxtype "Fish Cascade game"
tgame=$M_CPU tgamecs=$M_CS
tpeak=$(peak_mb "$tpid")
stop "$tpid"

zstart=$(median "${zstarts[@]}") tstart=$(median "${tstarts[@]}")
echo "peak memory: zefowin $zpeak MB, tuxtype $tpeak MB"
echo "ratios zefowin / tuxtype (below 1: zefowin uses less):"
awk -v zm="$zmenu" -v tm="$tmenu" -v zg="$zgame" -v zr="$zrange" -v tg="$tgame" \
    -v zs="$zstart" -v ts="$tstart" -v zp="$zpeak" -v tp="$tpeak" \
    -v zmc="$zmenucs" -v tmc="$tmenucs" -v zgc="$zgamecs" -v zrc="$zrangecs" -v tgc="$tgamecs" \
    -v zh="$zheld" 'function r(a, b) { return b > 0 ? sprintf("%.2f", a / b) : "n/a" }
    BEGIN {
        printf "  menu processor share       %s  (%s %% against %s %%)\n", r(zm, tm), zm, tm
        printf "  game processor share       %s balloons, %s shooting range  (%s and %s %% against %s %%)\n", r(zg, tg), r(zr, tg), zg, zr, tg
        printf "  context switches, menu     %s  (%s/s against %s/s)\n", r(zmc, tmc), zmc, tmc
        printf "  context switches, game     %s balloons, %s shooting range  (%s and %s/s against %s/s)\n", r(zgc, tgc), r(zrc, tgc), zgc, zrc, tgc
        printf "  start-up to first picture  %s  (%s ms against %s ms)\n", r(zs, ts), zs, ts
        printf "  peak memory                %s  (%s MB against %s MB)\n", r(zp, tp), zp, tp
        printf "  held button: %s %% of a core (goal: under 5 %%)\n", zh
    }'

if [ "${BENCH_SKIP_INPROCESS:-0}" != 1 ]; then
    echo "in-process figures under the same X server:"
    (cd "$work" && "$build/bench/game_bench" 2>&1 | grep -E "^BM_")
    (cd "$work" && "$build/bench/platform_bench" 2>&1 | grep -E "^BM_")
fi
