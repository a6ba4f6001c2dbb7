#!/usr/bin/env bash
# What the update of the player's folder adds to a start with nothing to bring, at a few sizes of
# the exercise folder: the README's start (`bash tools/run.sh`: the script, zefosync bringing the
# folder up to date, then the game) against the bare start (build/game/zefowin started in the
# same folder, already up to date), each timed to the title screen in a real window.
#
# Usage: bash bench/sync_bench.sh [BUILD-DIR]   (after a build of zefowin, zefosync and the bench's
#        screen_watch; needs Xvfb, as tools/setup.sh installs it)
#   BENCH_RUNS         pairs of starts at each size (default 10)
#   BENCH_SIZES        exercises in ESERCIZI at each size (default "bundled 1000 10000"; bundled:
#                      data/ as it is); the others are the bundle with copies of one exercise added
#   BENCH_DISPLAY_NUM  the X display of the Xvfb started here (default: the first free one from
#                      171 to 199)
#   BENCH_NO_DISPLAY=1 no window: only `tools/run.sh --sync-only` is timed (also without Xvfb)
#
# Each size gets a copy of the checkout (tools/run.sh, data/, the two programs and the files the
# game reads beside itself) and a player's folder made from it by run.sh --sync-only, started
# again until a start leaves the folder's index as it was, so every timed start is an everyday
# one with nothing to bring. The two starts of a pair run one after the other under the same
# conditions, in alternating order (bare first, then run.sh first), each from its exec until
# build/bench/screen_watch sees the title's blue "Invio" (as bench/compare.sh times it); the game
# is then stopped by its process id. Per size it prints both starts' times and the ratio run.sh
# / bare of each pair as minimum / median / maximum, and the wall time of `bash tools/run.sh
# --sync-only` alone (the update without the game: what the start adds, against doing nothing),
# over the same number of runs. The load average (1 minute) is printed at the start and after
# each size. Nothing is written into the build or source tree; the Xvfb started here is stopped
# by its process id.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
runs=${BENCH_RUNS:-10}
sizes=${BENCH_SIZES:-bundled 1000 10000}
for f in "$build/sync/zefosync" "$build/game/zefowin"; do
    [ -x "$f" ] || { echo "sync bench: $f is not built" >&2; exit 1; }
done
watcher=$build/bench/screen_watch
windows=1
if [ -n "${BENCH_NO_DISPLAY:-}" ] || ! command -v Xvfb >/dev/null || [ ! -x "$watcher" ]; then
    windows=""
    [ -n "${BENCH_NO_DISPLAY:-}" ] ||
        echo "sync bench: no Xvfb or no $watcher: timing tools/run.sh --sync-only alone" >&2
fi

. "$root/bench/lib.sh"
bench_workspace zefo-sync-bench
load() { cut -d' ' -f1 /proc/loadavg; }
stop() { kill "$1" 2>/dev/null || true; wait "$1" 2>/dev/null || true; }

if [ -n "$windows" ]; then
    num=${BENCH_DISPLAY_NUM:-}
    if [ -z "$num" ]; then
        for n in $(seq 171 199); do
            [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] || { num=$n; break; }
        done
    fi
    [ -n "$num" ] || { echo "sync bench: no free display from 171 to 199" >&2; exit 1; }
    export DISPLAY=:$num
    Xvfb "$DISPLAY" -screen 0 1024x768x24 -nolisten tcp -noreset >/dev/null 2>&1 &
    xvfb=$!
    started+=("$xvfb")
    for _ in $(seq 1 200); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.05; done
    xdpyinfo >/dev/null 2>&1 || { echo "sync bench: Xvfb did not start on $DISPLAY" >&2; exit 1; }
fi
unset SDL_VIDEODRIVER
export SDL_AUDIODRIVER=dummy # a sound device that opens on a machine without a sound card

# The copy of the checkout as tools/run.sh finds it.
checkout=$work/checkout
mkdir -p "$checkout/tools" "$checkout/build/game" "$checkout/build/sync"
cp "$root/tools/run.sh" "$checkout/tools/"
cp "$build/sync/zefosync" "$checkout/build/sync/"
cp "$build/game/zefowin" "$checkout/build/game/"
for f in bold.fon titolo.shd titolo.txt menu.txt; do
    [ ! -f "$build/game/$f" ] || cp "$build/game/$f" "$checkout/build/game/"
done

exercises() { find "$checkout/data/ESERCIZI" -type f \( -iname '*.pac' -o -iname '*.pia' \) | wc -l; }
# The data of one size: the bundle, with copies of one exercise up to Count exercises.
make_data() { # count
    rm -rf "$checkout/data"
    cp -r "$root/data" "$checkout/data"
    [ "$1" = bundled ] && return
    local have first
    have=$(exercises)
    first=$(find "$checkout/data/ESERCIZI" -name '*.PAC' | sort | head -1)
    [ "$1" -gt "$have" ] || return 0
    # One awk and one split make them all: the exercise's lines over and over, cut into files.
    (cd "$checkout/data/ESERCIZI" &&
        awk -v n=$(($1 - have)) '{ l[NR] = $0 } END { for (i = 0; i < n; i++) for (j = 1; j <= NR; j++) print l[j] }' "$first" |
        split -l "$(wc -l <"$first")" -a 5 -d --additional-suffix=.PAC - COPY)
}

# The title's blue "Invio" of "Invio Avanti" in the 640 by 400 window (see compare.sh).
title="415 343 125 25 colour:0000A8:300"
# One start to the title, in microseconds: bare (the game in the player's folder) or run (the
# README's start).
to_title() { # kind
    local t0 us pid
    t0=${EPOCHREALTIME/./}
    if [ "$1" = bare ]; then
        (cd "$player" && exec "$checkout/build/game/zefowin") >/dev/null 2>&1 &
    else
        (ZEFO_DATA_DIR=$player exec bash "$checkout/tools/run.sh") >/dev/null 2>&1 &
    fi
    pid=$!
    started+=("$pid")
    # shellcheck disable=SC2086 # the region and condition are words of their own
    read -r us _ < <("$watcher" --since "$t0" --timeout 60 $title || echo "- failed")
    stop "$pid"
    [ "$us" != - ] || { echo "sync bench: the $1 start showed no title" >&2; exit 1; }
    echo "$us"
}
# One `tools/run.sh --sync-only`, in microseconds.
sync_only() {
    local t0=${EPOCHREALTIME/./}
    ZEFO_DATA_DIR=$player bash "$checkout/tools/run.sh" --sync-only
    echo $((${EPOCHREALTIME/./} - t0))
}
# minimum / median / maximum of the numbers on its input, one a line, divided by Scale.
spread() { # scale format
    sort -g | awk -v s="$1" -v f="$2" '{ v[NR] = $1 / s } END {
        m = (v[int((NR + 1) / 2)] + v[int(NR / 2) + 1]) / 2
        printf f " / " f " / " f, v[1], m, v[NR] }'
}

echo "sync bench: $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) processors, load $(load), $runs pairs" \
    "a size${windows:+, display $DISPLAY}"
for size in $sizes; do
    make_data "$size"
    player=$work/player-$size
    count=$(exercises)
    # Brought up to date, then started until a start leaves the index as it was.
    for _ in 1 2 3 4 5 6; do
        before=$(stat -c '%i %Z.%z' "$player/.bundled-index" 2>/dev/null || echo none)
        ZEFO_DATA_DIR=$player bash "$checkout/tools/run.sh" --sync-only
        [ "$before" = none ] || [ "$(stat -c '%i %Z.%z' "$player/.bundled-index")" != "$before" ] || break
    done
    : >"$work/sync" >"$work/bare" >"$work/run" >"$work/ratio"
    for ((i = 0; i < runs; i++)); do
        sync_only >>"$work/sync"
        [ -n "$windows" ] || continue
        if ((i % 2 == 0)); then
            bare=$(to_title bare) run=$(to_title run)
        else
            run=$(to_title run) bare=$(to_title bare)
        fi
        echo "$bare" >>"$work/bare"
        echo "$run" >>"$work/run"
        awk -v a="$run" -v b="$bare" 'BEGIN { printf "%.4f\n", a / b }' >>"$work/ratio"
    done
    echo "  $count exercises ($(find "$checkout/data" -type f | wc -l) bundled files), load $(load):"
    echo "    tools/run.sh --sync-only: $(spread 1000 %.1f <"$work/sync") ms (min / median / max)"
    if [ -n "$windows" ]; then
        echo "    to the title: bare $(spread 1000 %.0f <"$work/bare") ms, through tools/run.sh" \
            "$(spread 1000 %.0f <"$work/run") ms"
        echo "    ratio tools/run.sh / bare, pair by pair: $(spread 1 %.3f <"$work/ratio")"
    fi
done
