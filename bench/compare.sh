#!/usr/bin/env bash
# Side-by-side run of zefowin and Debian's tuxtype (a peer SDL 1.2 game for children), in real
# windows under one Xvfb, each with sound as shipped and without, measuring what a user feels:
# start-up from exec to the first picture and to a usable screen (zefowin both bare and through
# tools/run.sh, as the README starts it, with the update of the player's folder), key to screen
# at the menu, Esc to the quit question in a game; and what the machine pays: processor share, context switches
# and frames presented a second at the menu with the pointer in the window, while a mouse button
# is held on a menu control (zefowin), and in a running game; peak memory. Then the ratios, each
# on a line that names the two it divides: zefowin / tuxtype, zefowin through tools/run.sh /
# tuxtype, and zefowin through tools/run.sh / zefowin bare.
#
# The two take turns over several rounds, in alternating order (zefowin, tuxtype, then tuxtype,
# zefowin, ...), so neither always meets the machine first or warmer; every ratio is given as
# minimum / median / maximum over the rounds; shares for the process alone and with its X server
# (each program's drawing is partly done by the server, which runs only one of them at a time
# here). Beside every share stands a bare loop that sleeps to the next 50 ms (one frame) in the
# same seconds: the machine is shared and noisy, so the ratios matter, not the absolute figures.
#
# Sound: this machine has no sound card. "With sound" gives both programs SDL 1.2's dummy audio
# device (SDL_AUDIODRIVER=dummy): it opens as a device does, and SDL's audio thread mixes every
# buffer of music and effects, paced in real time by the buffer's length, then drops it. (SDL's
# disk writer would sleep a fixed 150 ms a buffer instead, off the real pace.) zefowin runs on
# its shipped config.ini (AUDIO=1), tuxtype with its sound on; "without sound" is zefowin with
# AUDIO=0 and tuxtype --nosound.
#
# Screens are timed by bench/screen_watch, which reads the window's pixels from the X server
# about every millisecond: a usable screen is zefowin's title with its "Invio Avanti" button (it
# takes Enter and F10 from then on) and tuxtype's main menu with its first item lit (the menu
# follows a splash of about 3 s). A timed key is sent by the watcher itself through XTEST, as the
# keyboard's presses reach the X server, and timed from the moment it is handed to the server
# (the clock read just before; see screen_watch.c) until the screen shows its effect (at the menu: Tab and shift+Tab move zefowin's focus, Down and Up tuxtype's lit item; in a
# game: Esc until zefowin's "Vuoi uscire?" or tuxtype's "Paused!" is on the screen). Every
# rectangle watched in either window is about 125 by 25 pixels and waits for a colour the new
# screen brings (at zefowin's menu, the yellow focus frame where it appears): one look then
# costs a fraction of a millisecond, the same for both programs, and since a key is noticed
# between two looks, what is timed is the program, not the watcher.
#
# The in-process figures (frame work as thread time with sound as shipped and without,
# presenting in each mode) come from build/bench/game_bench and platform_bench, which this
# script runs too under the same X server, each figure over three runs.
# Nothing is written into the build tree or the source tree: the programs run on copies in a
# temporary folder; tools/run.sh on a copy of the checkout's run.sh, data/ and two programs, with
# its player's folder there too (made and brought up to date before the first timed start, so
# every timed start is an everyday one with nothing to bring).
#
# Usage: bash bench/compare.sh [BUILD-DIR]   (after a build; needs Xvfb, xdotool and tuxtype:
#        apt-get install -y tuxtype). BENCH_DISPLAY_NUM (default 150) picks the X display,
#        BENCH_SECONDS (default 10) the length of each measurement, BENCH_ROUNDS (default 3) the
#        rounds, BENCH_STARTS (default 3) the starts timed in each session, BENCH_PRESSES
#        (default 6) the keys timed at each menu, BENCH_SKIP_INPROCESS=1 leaves out the two
#        bench programs, BENCH_SHOTS=FOLDER keeps a screenshot of each measurement there.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
secs=${BENCH_SECONDS:-10}
rounds=${BENCH_ROUNDS:-3}
starts=${BENCH_STARTS:-3}
presses=${BENCH_PRESSES:-6}
tuxtype=${TUXTYPE:-/usr/games/tuxtype}
export DISPLAY=":${BENCH_DISPLAY_NUM:-150}"
unset SDL_VIDEODRIVER SDL_AUDIODRIVER
probe=$build/bench/libfirst_present.so
watcher=$build/bench/screen_watch
for f in "$build/game/zefowin" "$build/sync/zefosync" "$probe" "$watcher" "$build/bench/sleep_loop" "$tuxtype"; do
    [ -x "$f" ] || [ -f "$f" ] || { echo "compare: missing $f" >&2; exit 1; }
done

. "$root/bench/lib.sh"
bench_workspace zefo-bench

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

# measure NAME PID: the process's share of one core over $secs seconds, as a plain percentage,
# its context switches and presents a second, and in the same seconds the X server's share and
# the bare sleep loop's. Sets M_CPU, M_CS, M_FPS, M_X, M_BASE.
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
    [ -z "${BENCH_SHOTS:-}" ] || xwd -silent -id "$WID" | convert xwd:- "$BENCH_SHOTS/$round $mode $1 $2.png"
    printf '  %-8s %-28s %6s %% of a core %6s switches/s %5s frames/s   X server %6s %%   bare sleep loop %s %%\n' \
        "$1" "$2" "$M_CPU" "$M_CS" "$M_FPS" "$M_X" "$M_BASE"
}

# watch_screen ARGS...: runs the screen watcher (see screen_watch.c) and prints its time in
# milliseconds.
watch_screen() {
    local us origin
    read -r us origin < <("$watcher" "$@" || echo "- failed")
    if [ "$us" = - ]; then
        echo "compare: the screen did not show what was waited for ($*)" >&2
        exit 1
    fi
    awk -v u="$us" 'BEGIN { printf "%.1f", u / 1000 }'
}

# launch NAME DIR CMD...: starts a program in DIR with the probe; sets PID and T0 (its start,
# wall-clock microseconds). Through tools/run.sh (NAME zefowin_run) the probe is loaded by the
# game's stand-in in the checkout copy, so the script and the update program run as they do.
launch() {
    local name=$1 dir=$2
    shift 2
    rm -f "$work/$name.first" "$work/$name.presents"
    T0=${EPOCHREALTIME/./}
    (
        cd "$dir"
        [ "$name" = zefowin_run ] || export LD_PRELOAD=$probe
        export BENCH_PROBE=$probe BENCH_FIRST_PICTURE_FILE=$work/$name.first
        export BENCH_PRESENT_COUNT_FILE=$work/$name.presents BENCH_T0_US=$T0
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
no_window() { # waits until the last program's windows are gone
    for _ in $(seq 1 200); do
        [ -z "$(xdotool search --onlyvisible --name . 2>/dev/null || true)" ] && return
        sleep 0.025
    done
}

keys() {
    local k
    for k in "$@"; do
        xdotool key --window "$WID" "$k" 2>/dev/null
        sleep 0.25
    done
}
click() { xdotool mousemove --window "$WID" "$1" "$2" mousedown 1 sleep 0.2 mouseup 1 2>/dev/null; sleep 0.4; }

median() {
    printf '%s\n' "$@" | sort -g |
        awk '{ v[NR] = $1 } END { m = (v[int((NR + 1) / 2)] + v[int(NR / 2) + 1]) / 2; print m }'
}
# spread: minimum / median / maximum of the values on its input, one a line.
spread() {
    sort -g |
        awk '{ v[NR] = $1 } END {
            printf "%.2f / %.2f / %.2f", v[1], (v[int((NR + 1) / 2)] + v[int(NR / 2) + 1]) / 2, v[NR]
        }'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.3f", a / b; else print "nan" }'; }
sum() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a + b }'; }

stop() { kill "$1" 2>/dev/null || true; wait "$1" 2>/dev/null || true; }

# The figures: V[MODE|FIGURE|ROUND]. keep FIGURE VALUE stores one of this round and mode; over
# FIGURE lists the rounds' values of the mode.
declare -A V
keep() { V["$mode|$1|$round"]=$2; }
over() {
    local r
    for r in $(seq 1 "$rounds"); do echo "${V[$mode|$1|$r]}"; done
}

# starts NAME USABLE-REGION-AND-CONDITION DIR CMD...: $starts timed starts, the last left
# running: exec to the first picture (the probe) and to the usable screen (the watcher, on the
# first window shown). Sets START and USABLE (medians, ms), STARTS and USABLES (each) and PID.
starts() {
    local name=$1 usable=$2 run firsts=() usables=() w
    shift 2
    for run in $(seq 1 "$starts"); do
        no_window
        launch "$name" "$@"
        # shellcheck disable=SC2086 # the region and condition are words of their own
        w=$(watch_screen --since "$T0" --timeout 30 $usable)
        firsts+=("$(first_picture_ms "$name")")
        usables+=("$w")
        [ "$run" = "$starts" ] || stop "$PID"
    done
    START=$(median "${firsts[@]}") STARTS="${firsts[*]}"
    USABLE=$(median "${usables[@]}") USABLES="${usables[*]}"
}

# presses CONDITION-A KEY-A CONDITION-B KEY-B: $presses keys at the menu, A and B in turn, each
# timed from the press until its effect is on the screen. Sets TIMED (the median, ms) and TIMES.
presses() {
    local i times=()
    for i in $(seq 1 "$presses"); do
        if [ $((i % 2)) = 1 ]; then
            # shellcheck disable=SC2086
            times+=("$(watch_screen --window "$WID" --key "$2" $1)")
        else
            # shellcheck disable=SC2086
            times+=("$(watch_screen --window "$WID" --key "$4" $3)")
        fi
        sleep 0.3
    done
    TIMED=$(median "${times[@]}") TIMES="${times[*]}"
}

# escapes DIALOG-CONDITION RESUME-KEY: Esc in a game three times, each timed until the dialog
# is on the screen, and answered with RESUME-KEY to play on. Sets TIMED and TIMES.
escapes() {
    local i times=()
    for i in 1 2 3; do
        # shellcheck disable=SC2086
        times+=("$(watch_screen --window "$WID" --key Escape $1)")
        sleep 0.3
        keys "$2"
        sleep 0.5
    done
    TIMED=$(median "${times[@]}") TIMES="${times[*]}"
}

# ----- zefowin, on a copy of the bundled data, windowed 640 by 400 -----------------------------
mkdir -p "$work/zefo/bin"
cp -r "$root/data" "$work/zefo/data"
cp "$build/game/zefowin" "$work/zefo/bin/"
for f in bold.fon titolo.shd titolo.txt menu.txt; do
    [ -f "$root/data/$f" ] && cp "$root/data/$f" "$work/zefo/bin/"
done
shipped_config=$(cat "$root/data/config.ini")

# A copy of the checkout as tools/run.sh finds it: the script, the bundled data and the build's
# two programs. The game there is a stand-in that loads the probe into the real program alone
# (one exec of sh), which lies beside it with the files it reads from its own folder.
mkdir -p "$work/checkout/tools" "$work/checkout/build/game" "$work/checkout/build/sync"
cp "$root/tools/run.sh" "$work/checkout/tools/"
cp -r "$root/data" "$work/checkout/data"
cp "$build/sync/zefosync" "$work/checkout/build/sync/"
cp "$work/zefo/bin/"* "$work/checkout/build/game/"
mv "$work/checkout/build/game/zefowin" "$work/checkout/build/game/zefowin.probed"
printf '#!/bin/sh\nLD_PRELOAD="$BENCH_PROBE" exec "$0.probed" "$@"\n' >"$work/checkout/build/game/zefowin"
chmod +x "$work/checkout/build/game/zefowin"
export ZEFO_DATA_DIR=$work/player

# Where zefowin's screens show (in its 640 by 400 window), each in a rectangle of about the size
# watched in tuxtype's window (125 by 25), so that one look of the watcher costs the same for
# both: the title's blue "Invio" of "Invio Avanti"; the main menu's black exercise list; the
# quit question's grey face over the game, at its top and between its buttons; the yellow focus
# frame at the top left corner of "Aiuto" (focused when the menu opens) and of "Dimostrazione"
# (focused after Tab); a new screen (the game after F10) where the menu showed its options.
Z_TITLE="415 343 125 25 colour:0000A8:300"
Z_MENU_SHOWN="35 345 125 25 colour:000000:2500"
Z_QUIT="240 160 125 25 colour:A8A8A8:2000 290 218 125 25 colour:A8A8A8:1600"
Z_FOCUS_FIRST="20 18 125 25 colour:FCFC54:200"
Z_FOCUS_SECOND="302 18 125 25 colour:FCFC54:200"
Z_GAME_SHOWN="240 160 125 25 changed:2500"

# One zefowin session of a round and mode: sets the zefowin figures of round $round.
zefowin_session() {
    local config=$shipped_config audio=()
    if [ "$mode" = sound ]; then
        audio=(SDL_AUDIODRIVER=dummy)
    else
        config=$(printf '%s\n' "$shipped_config" | sed 's/^AUDIO=1/AUDIO=0/')
    fi
    # Through tools/run.sh: the mode's config.ini bundled, the player's folder brought up to date
    # with it before the timed starts.
    printf '%s\n' "$config" >"$work/checkout/data/config.ini"
    bash "$work/checkout/tools/run.sh" --sync-only >/dev/null
    rm -f "$work/player/MENU.CFG" # each session starts from the same settings
    starts zefowin_run "$Z_TITLE" "$work/checkout" env "${audio[@]}" bash tools/run.sh
    stop "$PID"
    keep z_run_start "$START"
    keep z_run_usable "$USABLE"
    echo "  zefowin  start-up through tools/run.sh: first picture $START ms (median of $STARTS), title taking keys $USABLE ms ($USABLES)"
    rm -f "$work/zefo/data/MENU.CFG"
    printf '%s\n' "$config" >"$work/zefo/data/config.ini"
    starts zefowin "$Z_TITLE" "$work/zefo/data" env "${audio[@]}" ../bin/zefowin
    local zpid=$PID
    WID=$(find_window)
    keep z_start "$START"
    keep z_usable "$USABLE"
    local enter
    # shellcheck disable=SC2086 # a region and a condition, words of their own
    enter=$(watch_screen --window "$WID" $Z_MENU_SHOWN -- xdotool key --window "$WID" Return)
    keep z_enter "$enter"
    keep z_menu_at "$(sum "$USABLE" "$enter")"
    keep z_run_menu_at "$(sum "${V[$mode|z_run_usable|$round]}" "$enter")"
    echo "  zefowin  start-up: first picture $START ms (median of $STARTS), title taking keys $USABLE ms ($USABLES), Enter to the main menu $enter ms"
    xdotool mousemove --window "$WID" 600 380 2>/dev/null # the pointer over the menu's background
    sleep 1
    measure zefowin "$zpid"
    report zefowin "menu, pointer in the window"
    keep z_menu "$M_CPU"
    keep z_menu_x "$M_X"
    keep z_menu_cs "$M_CS"
    presses "$Z_FOCUS_SECOND" Tab "$Z_FOCUS_FIRST" shift+Tab
    keep z_key "$TIMED"
    echo "  zefowin  key to screen at the menu (Tab, shift+Tab): $TIMED ms (median of $TIMES)"
    keys alt+n B e n c h
    # A mouse button held down on the exercise list, as a child holds a switch or a button.
    xdotool mousemove --window "$WID" 90 248 mousedown 1 2>/dev/null
    measure zefowin "$zpid"
    xdotool mouseup 1 2>/dev/null
    report zefowin "menu, button held"
    keep z_held "$M_CPU"
    keep z_held_cs "$M_CS"
    sleep 0.5
    # shellcheck disable=SC2086
    watch_screen --window "$WID" $Z_GAME_SHOWN -- xdotool key --window "$WID" F10 >/dev/null
    sleep 1
    measure zefowin "$zpid"
    report zefowin "balloon game"
    keep z_ball "$M_CPU"
    keep z_ball_x "$M_X"
    keep z_ball_cs "$M_CS"
    keep z_ball_fps "$M_FPS"
    escapes "$Z_QUIT" n
    keep z_esc_ball "$TIMED"
    echo "  zefowin  Esc to the quit question, balloon game: $TIMED ms (median of $TIMES)"
    keys Escape s
    sleep 1
    keys 2
    click 90 248
    # shellcheck disable=SC2086
    watch_screen --window "$WID" $Z_GAME_SHOWN -- xdotool key --window "$WID" F10 >/dev/null
    sleep 1
    measure zefowin "$zpid"
    report zefowin "shooting range"
    keep z_range "$M_CPU"
    keep z_range_x "$M_X"
    keep z_range_cs "$M_CS"
    keep z_range_fps "$M_FPS"
    escapes "$Z_QUIT" n
    keep z_esc_range "$TIMED"
    echo "  zefowin  Esc to the quit question, shooting range: $TIMED ms (median of $TIMES)"
    keep z_peak "$(peak_mb "$zpid")"
    stop "$zpid"
}

# ----- tuxtype, windowed 640 by 480, its settings in a folder of its own -------------------------
mkdir -p "$work/tux"
# A copy of the program: the installed one is setgid, and the loader ignores LD_PRELOAD there.
cp "$tuxtype" "$work/tux/tuxtype"

# Where tuxtype's screens show: the lit item's yellow letters on the main menu's first and second
# items; the white letters of "Paused!" and of the last line at the bottom over the game (with
# sound or without, the pause screen shows other things between them; a falling fish's word
# may cross one of the two, never both).
T_FIRST="245 115 125 25 colour:FEFE01:40"
T_SECOND="245 175 125 25 colour:FEFE01:40"
T_PAUSED="250 66 125 25 colour:FEFEFE:400 115 440 125 25 colour:FEFEFE:180"

# One tuxtype session of a round and mode: sets the tuxtype figures of round $round.
tuxtype_session() {
    if [ "$mode" = sound ]; then
        starts tuxtype "$T_FIRST" "$work/tux" env HOME="$work/tux" SDL_AUDIODRIVER=dummy ./tuxtype --window
    else
        starts tuxtype "$T_FIRST" "$work/tux" env HOME="$work/tux" ./tuxtype --window --nosound
    fi
    local tpid=$PID
    WID=$(find_window)
    keep t_start "$START"
    keep t_usable "$USABLE"
    echo "  tuxtype  start-up: first picture $START ms (median of $STARTS), menu taking keys $USABLE ms ($USABLES)"
    xdotool mousemove --window "$WID" 600 200 2>/dev/null # the pointer over the menu's background
    sleep 1
    measure tuxtype "$tpid"
    report tuxtype "menu, pointer in the window"
    keep t_menu "$M_CPU"
    keep t_menu_x "$M_X"
    keep t_menu_cs "$M_CS"
    presses "$T_SECOND" Down "$T_FIRST" Up
    keep t_key "$TIMED"
    echo "  tuxtype  key to screen at the menu (Down, Up): $TIMED ms (median of $TIMES)"
    keys Return Return Return # Fish Cascade, easy, the first word list
    sleep 2
    measure tuxtype "$tpid"
    report tuxtype "Fish Cascade game"
    keep t_game "$M_CPU"
    keep t_game_x "$M_X"
    keep t_game_cs "$M_CS"
    keep t_game_fps "$M_FPS"
    escapes "$T_PAUSED" space
    keep t_esc "$TIMED"
    echo "  tuxtype  Esc to the pause screen, Fish Cascade: $TIMED ms (median of $TIMES)"
    keep t_peak "$(peak_mb "$tpid")"
    stop "$tpid"
}

echo "compare: zefowin and tuxtype side by side on $DISPLAY, $rounds rounds in alternating order, with sound and without, ${secs} s a measurement"
echo "  $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) processors, $(awk -F': ' '/^model name/ { print $2; exit }' /proc/cpuinfo), load average $(cut -d' ' -f1-3 /proc/loadavg)"
for round in $(seq 1 "$rounds"); do
    for mode in sound silent; do
        if [ $((round % 2)) = 1 ]; then
            echo "round $round, $mode: zefowin, then tuxtype"
            zefowin_session
            tuxtype_session
        else
            echo "round $round, $mode: tuxtype, then zefowin"
            tuxtype_session
            zefowin_session
        fi
    done
done

line() { printf '  %-44s %-34s %s\n' "$1" "$2" "$3"; }
# pair PAIR FIGURE SPREAD: one ratio's line, led by the two it divides ("zefowin / tuxtype").
pair() { printf '  %-43s  %-34s %s\n' "$1" "$2" "$3"; }
# ratios A B: the rounds' ratios of figure A to figure B; ratios_x A AX B BX: the same with
# each program's X server share added.
ratios() {
    local r
    for r in $(seq 1 "$rounds"); do ratio "${V[$mode|$1|$r]}" "${V[$mode|$2|$r]}"; echo; done
}
ratios_x() {
    local r
    for r in $(seq 1 "$rounds"); do
        ratio "$(sum "${V[$mode|$1|$r]}" "${V[$mode|$2|$r]}")" "$(sum "${V[$mode|$3|$r]}" "${V[$mode|$4|$r]}")"
        echo
    done
}
for mode in sound silent; do
    if [ "$mode" = sound ]; then
        echo "with sound (SDL's dummy audio device), figures over $rounds rounds, minimum / median / maximum:"
    else
        echo "without sound, figures over $rounds rounds, minimum / median / maximum:"
    fi
    line "start-up to the first picture, ms" "zefowin $(over z_start | spread)" "tuxtype $(over t_start | spread)"
    line "start-up to a usable screen, ms" "zefowin $(over z_usable | spread)" "tuxtype $(over t_usable | spread)"
    line "zefowin through tools/run.sh, ms" "first picture $(over z_run_start | spread)" "usable screen $(over z_run_usable | spread)"
    line "zefowin: Enter at the title to the menu, ms" "$(over z_enter | spread)" "so the main menu at $(over z_menu_at | spread)"
    line "key to screen at the menu, ms" "zefowin $(over z_key | spread)" "tuxtype $(over t_key | spread)"
    line "Esc to the quit question / pause, ms" "balloons $(over z_esc_ball | spread)" "range $(over z_esc_range | spread)   tuxtype $(over t_esc | spread)"
    line "menu, % of a core" "zefowin $(over z_menu | spread)" "tuxtype $(over t_menu | spread)"
    line "menu, X server's %" "zefowin $(over z_menu_x | spread)" "tuxtype $(over t_menu_x | spread)"
    line "menu, switches/s" "zefowin $(over z_menu_cs | spread)" "tuxtype $(over t_menu_cs | spread)"
    line "menu with a button held, %" "zefowin $(over z_held | spread)" "switches/s $(over z_held_cs | spread)"
    line "game, % of a core" "balloons $(over z_ball | spread)" "range $(over z_range | spread)   tuxtype $(over t_game | spread)"
    line "game, X server's %" "balloons $(over z_ball_x | spread)" "range $(over z_range_x | spread)   tuxtype $(over t_game_x | spread)"
    line "game, frames/s" "balloons $(over z_ball_fps | spread)" "range $(over z_range_fps | spread)   tuxtype $(over t_game_fps | spread)"
    line "game, switches/s" "balloons $(over z_ball_cs | spread)" "range $(over z_range_cs | spread)   tuxtype $(over t_game_cs | spread)"
    line "peak memory, MB" "zefowin $(over z_peak | spread)" "tuxtype $(over t_peak | spread)"
    echo "  ratios, each of the pair it names, minimum / median / maximum (below 1: the first of the pair uses or waits less):"
    zt="zefowin / tuxtype" rt="zefowin through tools/run.sh / tuxtype"
    rz="zefowin through tools/run.sh / zefowin bare"
    pair "$zt" "start-up to the first picture" "$(ratios z_start t_start | spread)"
    pair "$zt" "start-up to a usable screen" "$(ratios z_usable t_usable | spread)"
    pair "$zt" "start-up to the main menu" "$(ratios z_menu_at t_usable | spread)"
    pair "$rt" "start-up to the first picture" "$(ratios z_run_start t_start | spread)"
    pair "$rt" "start-up to a usable screen" "$(ratios z_run_usable t_usable | spread)"
    pair "$rt" "start-up to the main menu" "$(ratios z_run_menu_at t_usable | spread)"
    pair "$rz" "start-up to the first picture" "$(ratios z_run_start z_start | spread)"
    pair "$rz" "start-up to a usable screen" "$(ratios z_run_usable z_usable | spread)"
    pair "$zt" "key to screen at the menu" "$(ratios z_key t_key | spread)"
    pair "$zt" "Esc to the dialog, balloon game" "$(ratios z_esc_ball t_esc | spread)"
    pair "$zt" "Esc to the dialog, shooting range" "$(ratios z_esc_range t_esc | spread)"
    pair "$zt" "menu, the process alone" "$(ratios z_menu t_menu | spread)"
    pair "$zt" "menu, with its X server" "$(ratios_x z_menu z_menu_x t_menu t_menu_x | spread)"
    pair "$zt" "balloon game, the process alone" "$(ratios z_ball t_game | spread)"
    pair "$zt" "balloon game, with its X server" "$(ratios_x z_ball z_ball_x t_game t_game_x | spread)"
    pair "$zt" "shooting range, the process alone" "$(ratios z_range t_game | spread)"
    pair "$zt" "shooting range, with its X server" "$(ratios_x z_range z_range_x t_game t_game_x | spread)"
    pair "$zt" "context switches, menu" "$(ratios z_menu_cs t_menu_cs | spread)"
    pair "$zt" "peak memory" "$(ratios z_peak t_peak | spread)"
done
echo "  load average at the end $(cut -d' ' -f1-3 /proc/loadavg)"

if [ "${BENCH_SKIP_INPROCESS:-0}" != 1 ]; then
    echo "in-process figures under the same X server:"
    (cd "$work" && "$build/bench/game_bench" 2>&1 | grep -E "^BM_")
    (cd "$work" && "$build/bench/platform_bench" 2>&1 | grep -E "^BM_")
    echo "  load average at the end $(cut -d' ' -f1-3 /proc/loadavg)"
fi
