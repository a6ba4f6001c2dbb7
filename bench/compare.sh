#!/usr/bin/env bash
# Side-by-side run of zefowin and Debian's tuxtype (a peer SDL 1.2 game for children), in real
# windows under one Xvfb: start-up from exec to the first picture, processor share, context
# switches and frames presented a second at the menu with the pointer in the window, while a
# mouse button is held on a menu control (zefowin), and in a running game; peak memory; and the
# ratios zefowin / tuxtype. The two take turns over several rounds, in alternating order
# (zefowin, tuxtype, then tuxtype, zefowin, ...), so neither always meets the machine first or
# warmer; every ratio is given as minimum / median / maximum over the rounds, for the process
# alone and with its X server (each program's drawing is partly done by the server, which runs
# only one of them at a time here). Beside every share stands a bare loop that sleeps to the next
# 50 ms (one frame) in the same seconds: the machine is shared and noisy, so the ratios matter,
# not the absolute figures. The in-process figures (frame work as thread time, presenting in
# each mode) come from build/bench/game_bench and platform_bench, which this script runs too
# under the same X server.
#
# Usage: bash bench/compare.sh [BUILD-DIR]   (after a build; needs Xvfb, xdotool and tuxtype:
#        apt-get install -y tuxtype). BENCH_DISPLAY_NUM (default 150) picks the X display,
#        BENCH_SECONDS (default 10) the length of each measurement, BENCH_ROUNDS (default 3) the
#        rounds, BENCH_STARTS (default 3) the starts timed in each round, BENCH_SKIP_INPROCESS=1
#        leaves out the two bench programs, BENCH_SHOTS=FOLDER keeps a screenshot of each
#        measurement there.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
secs=${BENCH_SECONDS:-10}
rounds=${BENCH_ROUNDS:-3}
starts=${BENCH_STARTS:-3}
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
# The presents the probe has counted in the program NAME.
presents() { od -An -t u8 -N8 "$work/$1.presents" 2>/dev/null | awk '{ print $1 + 0 }'; }
peak_mb() { awk '/^VmHWM/ { printf "%.1f", $2 / 1024 }' /proc/"$1"/status; }

# measure NAME PID: the process's share of one core over $secs seconds, its context switches
# and presents a second, and in the same seconds the X server's share and the bare sleep loop's.
# Sets M_CPU, M_CS, M_FPS, M_X, M_BASE.
measure() {
    local name=$1 pid=$2 t0 t1 c0 c1 s0 s1 p0 p1 x0 x1 b0 b1
    c0=$(cpu_ns "$pid") s0=$(switches "$pid") p0=$(presents "$name")
    x0=$(cpu_ns "$xvfb") b0=$(cpu_ns "$baseline")
    t0=${EPOCHREALTIME/./}
    sleep "$secs"
    c1=$(cpu_ns "$pid") s1=$(switches "$pid") p1=$(presents "$name")
    x1=$(cpu_ns "$xvfb") b1=$(cpu_ns "$baseline")
    t1=${EPOCHREALTIME/./}
    read -r M_CPU M_CS M_FPS M_X M_BASE < <(awk -v w=$((t1 - t0)) -v c=$((c1 - c0)) \
        -v s=$((s1 - s0)) -v p=$((p1 - p0)) -v x=$((x1 - x0)) -v b=$((b1 - b0)) \
        'BEGIN { printf "%.3f %.1f %.1f %.3f %.3f\n", c / w / 10, s * 1e6 / w, p * 1e6 / w, x / w / 10, b / w / 10 }')
}

report() { # NAME WHAT
    [ -z "${BENCH_SHOTS:-}" ] || xwd -silent -id "$WID" | convert xwd:- "$BENCH_SHOTS/$round $1 $2.png"
    printf '  %-8s %-28s %6s %% of a core %6s switches/s %5s frames/s   X server %6s %%   bare sleep loop %s %%\n' \
        "$1" "$2" "$M_CPU" "$M_CS" "$M_FPS" "$M_X" "$M_BASE"
}

# launch NAME DIR CMD...: starts a program in DIR with the probe; sets PID.
launch() {
    local name=$1 dir=$2
    shift 2
    rm -f "$work/$name.first" "$work/$name.presents"
    (
        cd "$dir"
        export LD_PRELOAD=$probe BENCH_FIRST_PICTURE_FILE=$work/$name.first
        export BENCH_PRESENT_COUNT_FILE=$work/$name.presents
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

median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
# spread VALUES...: minimum / median / maximum.
spread() {
    printf '%s\n' "$@" | sort -g |
        awk '{ v[NR] = $1 } END { printf "%.2f / %.2f / %.2f", v[1], v[int((NR + 1) / 2)], v[NR] }'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.3f", a / b; else print "nan" }'; }
sum() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a + b }'; }

stop() { kill "$1" 2>/dev/null || true; wait "$1" 2>/dev/null || true; }

# starts NAME DIR CMD...: $starts timed starts, the last left running; sets START (median, ms),
# STARTS (each) and PID.
starts() {
    local name=$1 run times=()
    for run in $(seq 1 "$starts"); do
        launch "$@"
        times+=("$(first_picture_ms "$name")")
        [ "$run" = "$starts" ] || stop "$PID"
    done
    START=$(median "${times[@]}") STARTS="${times[*]}"
}

# ----- zefowin, on a copy of the bundled data, windowed 640 by 400, no sound device -----------
mkdir -p "$work/zefo/bin"
cp -r "$root/data" "$work/zefo/data"
cp "$build/game/zefowin" "$work/zefo/bin/"
for f in bold.fon titolo.shd titolo.txt menu.txt; do
    [ -f "$root/data/$f" ] && cp "$root/data/$f" "$work/zefo/bin/"
done
printf '[GLOBAL]\r\nFULLSCREEN=0\r\nNATIVE=0\r\nSTRETCH=0\r\nAUDIO=0\r\nJOYSTICK=0\r\n' \
    >"$work/zefo/data/config.ini"

# One zefowin session of a round: sets the Z_* figures of round $round.
zefowin_session() {
    rm -f "$work/zefo/data/MENU.CFG" # each session starts from the same settings
    starts zefowin "$work/zefo/data" ../bin/zefowin
    local zpid=$PID
    echo "  zefowin  start-up, exec to the first picture: $START ms (median of $STARTS)"
    Z_START[$round]=$START
    WID=$(find_window)
    sleep 1
    keys Return # the title gives way to the main menu
    sleep 1
    xdotool mousemove --window "$WID" 600 380 2>/dev/null # the pointer over the menu's background
    sleep 1
    measure zefowin "$zpid"
    report zefowin "menu, pointer in the window"
    Z_MENU[$round]=$M_CPU Z_MENU_X[$round]=$M_X Z_MENU_CS[$round]=$M_CS
    keys alt+n B e n c h
    # A mouse button held down on the exercise list, as a child holds a switch or a button.
    xdotool mousemove --window "$WID" 90 248 mousedown 1 2>/dev/null
    measure zefowin "$zpid"
    xdotool mouseup 1 2>/dev/null
    report zefowin "menu, button held"
    Z_HELD[$round]=$M_CPU Z_HELD_CS[$round]=$M_CS
    sleep 0.5
    keys F10
    sleep 2
    measure zefowin "$zpid"
    report zefowin "balloon game"
    Z_BALL[$round]=$M_CPU Z_BALL_X[$round]=$M_X Z_BALL_CS[$round]=$M_CS Z_BALL_FPS[$round]=$M_FPS
    keys Escape s
    sleep 1
    keys 2
    click 90 248
    keys F10
    sleep 2
    measure zefowin "$zpid"
    report zefowin "shooting range"
    Z_RANGE[$round]=$M_CPU Z_RANGE_X[$round]=$M_X Z_RANGE_CS[$round]=$M_CS
    Z_RANGE_FPS[$round]=$M_FPS
    keys Escape s
    sleep 1
    Z_PEAK[$round]=$(peak_mb "$zpid")
    keys Escape s
    sleep 1
    stop "$zpid"
}

# ----- tuxtype, windowed, no sound, its settings in a folder of its own --------------------------
mkdir -p "$work/tux"
# A copy of the program: the installed one is setgid, and the loader ignores LD_PRELOAD there.
cp "$tuxtype" "$work/tux/tuxtype"

# One tuxtype session of a round: sets the T_* figures of round $round.
tuxtype_session() {
    starts tuxtype "$work/tux" env HOME="$work/tux" ./tuxtype --window --nosound
    local tpid=$PID
    echo "  tuxtype  start-up, exec to the first picture: $START ms (median of $STARTS)"
    T_START[$round]=$START
    WID=$(find_window)
    sleep 2
    xdotool mousemove --window "$WID" 600 200 2>/dev/null # the pointer over the menu's background
    sleep 1
    measure tuxtype "$tpid"
    report tuxtype "menu, pointer in the window"
    T_MENU[$round]=$M_CPU T_MENU_X[$round]=$M_X T_MENU_CS[$round]=$M_CS
    keys Return Return Return # Fish Cascade, easy, the first word list
    sleep 2
    measure tuxtype "$tpid"
    report tuxtype "Fish Cascade game"
    T_GAME[$round]=$M_CPU T_GAME_X[$round]=$M_X T_GAME_CS[$round]=$M_CS T_GAME_FPS[$round]=$M_FPS
    T_PEAK[$round]=$(peak_mb "$tpid")
    stop "$tpid"
}

echo "compare: zefowin and tuxtype side by side on $DISPLAY, $rounds rounds in alternating order, ${secs} s a measurement"
declare -a Z_START Z_MENU Z_MENU_X Z_MENU_CS Z_HELD Z_HELD_CS Z_BALL Z_BALL_X Z_BALL_CS Z_BALL_FPS \
    Z_RANGE Z_RANGE_X Z_RANGE_CS Z_RANGE_FPS Z_PEAK \
    T_START T_MENU T_MENU_X T_MENU_CS T_GAME T_GAME_X T_GAME_CS T_GAME_FPS T_PEAK
for round in $(seq 1 "$rounds"); do
    if [ $((round % 2)) = 1 ]; then
        echo "round $round: zefowin, then tuxtype"
        zefowin_session
        tuxtype_session
    else
        echo "round $round: tuxtype, then zefowin"
        tuxtype_session
        zefowin_session
    fi
done

# The ratios of each round, then their spread.
declare -a R_MENU R_MENU_X R_BALL R_BALL_X R_RANGE R_RANGE_X R_MENU_CS R_START R_PEAK
for r in $(seq 1 "$rounds"); do
    R_MENU[$r]=$(ratio "${Z_MENU[$r]}" "${T_MENU[$r]}")
    R_MENU_X[$r]=$(ratio "$(sum "${Z_MENU[$r]}" "${Z_MENU_X[$r]}")" "$(sum "${T_MENU[$r]}" "${T_MENU_X[$r]}")")
    R_BALL[$r]=$(ratio "${Z_BALL[$r]}" "${T_GAME[$r]}")
    R_BALL_X[$r]=$(ratio "$(sum "${Z_BALL[$r]}" "${Z_BALL_X[$r]}")" "$(sum "${T_GAME[$r]}" "${T_GAME_X[$r]}")")
    R_RANGE[$r]=$(ratio "${Z_RANGE[$r]}" "${T_GAME[$r]}")
    R_RANGE_X[$r]=$(ratio "$(sum "${Z_RANGE[$r]}" "${Z_RANGE_X[$r]}")" "$(sum "${T_GAME[$r]}" "${T_GAME_X[$r]}")")
    R_MENU_CS[$r]=$(ratio "${Z_MENU_CS[$r]}" "${T_MENU_CS[$r]}")
    R_START[$r]=$(ratio "${Z_START[$r]}" "${T_START[$r]}")
    R_PEAK[$r]=$(ratio "${Z_PEAK[$r]}" "${T_PEAK[$r]}")
done
line() { printf '  %-34s %-20s %s\n' "$1" "$2" "$3"; }
echo "figures over $rounds rounds, minimum / median / maximum:"
line "menu, % of a core" "zefowin $(spread "${Z_MENU[@]}")" "tuxtype $(spread "${T_MENU[@]}")"
line "menu, X server's %" "zefowin $(spread "${Z_MENU_X[@]}")" "tuxtype $(spread "${T_MENU_X[@]}")"
line "menu, switches/s" "zefowin $(spread "${Z_MENU_CS[@]}")" "tuxtype $(spread "${T_MENU_CS[@]}")"
line "menu with a button held, %" "zefowin $(spread "${Z_HELD[@]}")" "switches/s $(spread "${Z_HELD_CS[@]}")"
line "game, % of a core" "balloons $(spread "${Z_BALL[@]}")" "range $(spread "${Z_RANGE[@]}")   tuxtype $(spread "${T_GAME[@]}")"
line "game, X server's %" "balloons $(spread "${Z_BALL_X[@]}")" "range $(spread "${Z_RANGE_X[@]}")   tuxtype $(spread "${T_GAME_X[@]}")"
line "game, frames/s" "balloons $(spread "${Z_BALL_FPS[@]}")" "range $(spread "${Z_RANGE_FPS[@]}")   tuxtype $(spread "${T_GAME_FPS[@]}")"
line "game, switches/s" "balloons $(spread "${Z_BALL_CS[@]}")" "range $(spread "${Z_RANGE_CS[@]}")   tuxtype $(spread "${T_GAME_CS[@]}")"
line "start-up to the first picture, ms" "zefowin $(spread "${Z_START[@]}")" "tuxtype $(spread "${T_START[@]}")"
line "peak memory, MB" "zefowin $(spread "${Z_PEAK[@]}")" "tuxtype $(spread "${T_PEAK[@]}")"
echo "ratios zefowin / tuxtype, minimum / median / maximum (below 1: zefowin uses less):"
line "menu, the process alone" "$(spread "${R_MENU[@]}")" ""
line "menu, with its X server" "$(spread "${R_MENU_X[@]}")" ""
line "balloon game, the process alone" "$(spread "${R_BALL[@]}")" ""
line "balloon game, with its X server" "$(spread "${R_BALL_X[@]}")" ""
line "shooting range, the process alone" "$(spread "${R_RANGE[@]}")" ""
line "shooting range, with its X server" "$(spread "${R_RANGE_X[@]}")" ""
line "context switches, menu" "$(spread "${R_MENU_CS[@]}")" ""
line "start-up to the first picture" "$(spread "${R_START[@]}")" ""
line "peak memory" "$(spread "${R_PEAK[@]}")" ""
echo "  the shooting range moves less than tuxtype's game: it presents $(median "${Z_RANGE_FPS[@]}") frames a second"
echo "  against $(median "${T_GAME_FPS[@]}"), so its share is no like-for-like comparison (the balloon game's is closer: $(median "${Z_BALL_FPS[@]}"))."

if [ "${BENCH_SKIP_INPROCESS:-0}" != 1 ]; then
    echo "in-process figures under the same X server:"
    (cd "$work" && "$build/bench/game_bench" 2>&1 | grep -E "^BM_")
    (cd "$work" && "$build/bench/platform_bench" 2>&1 | grep -E "^BM_")
fi
