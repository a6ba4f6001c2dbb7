#!/usr/bin/env bash
# The cost of a start with nothing to bring: `tools/run.sh --sync-only` on a player's folder made
# from data/ and already up to date, beside the start script of before the update program (the
# shell script with its own update, taken from the checkout's history), each on a copy of the
# bundle in a temporary folder. They take turns over BENCH_RUNS runs (default 20), in alternating
# order; wall time and processor time (the start and every program it runs) are given as median
# with minimum and maximum, and the ratio new / before of the medians. Needs the build
# (build/sync/zefosync); nothing is written into the build tree or the source tree.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
runs=${BENCH_RUNS:-20}
[ -x build/sync/zefosync ] || { echo "sync bench: build/sync/zefosync is not built" >&2; exit 1; }
work=$(mktemp -d /tmp/zefo-sync-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT

# Two miniature checkouts: data/, tools/run.sh and the build's update program.
make_checkout() { # folder, run.sh's text
    mkdir -p "$1/tools" "$1/build/sync"
    cp -r "$root/data" "$1/data"
    printf '%s\n' "$2" >"$1/tools/run.sh"
    cp build/sync/zefosync "$1/build/sync/"
}
make_checkout "$work/new" "$(cat tools/run.sh)"
before=""
if removed=$(git log -1 --format=%H -S bring_up_to_date -- tools/run.sh 2>/dev/null) && [ -n "$removed" ]; then
    before=$(git show "$removed^:tools/run.sh" 2>/dev/null || true)
fi
kinds=(new)
if [ -n "$before" ]; then
    make_checkout "$work/before" "$before"
    kinds+=(before)
else
    echo "sync bench: the script of before is not in this checkout's history; timing the new one alone" >&2
fi

# One timed start, in a shell of its own: prints its wall milliseconds and the processor
# milliseconds of the start and every program it ran.
timed_start() { # kind
    local t0 t1 children me=$BASHPID
    t0=$EPOCHREALTIME
    ZEFO_DATA_DIR="$work/player-$1" bash "$work/$1/tools/run.sh" --sync-only
    t1=$EPOCHREALTIME
    times >"$work/times-$me" # the user and system time of the programs this shell ran
    children=$(tail -n 1 "$work/times-$me")
    awk -v a="$t0" -v b="$t1" -v t="$children" 'BEGIN {
        split(t, f, " "); n = 0
        for (i = 1; i <= 2; i++) { split(f[i], m, "m"); n += m[1] * 60 + m[2] }
        printf "%.2f %.1f\n", (b - a) * 1000, n * 1000 }'
}
declare -A wall=() cpu=()
for kind in "${kinds[@]}"; do
    ZEFO_DATA_DIR="$work/player-$kind" bash "$work/$kind/tools/run.sh" --sync-only # the first start
done
for ((i = 0; i < runs; i++)); do
    order=("${kinds[@]}")
    if ((i % 2 == 1)) && [ ${#kinds[@]} = 2 ]; then order=("${kinds[1]}" "${kinds[0]}"); fi
    for kind in "${order[@]}"; do
        read -r w c < <(timed_start "$kind")
        wall[$kind]+="$w " cpu[$kind]+="$c "
    done
done

# Median, minimum and maximum of a list of numbers.
summary() { tr ' ' '\n' | grep . | sort -g | awk '{ v[NR] = $1 } END { printf "%s (%s to %s)", v[int((NR + 1) / 2)], v[1], v[NR] }'; }
median() { tr ' ' '\n' | grep . | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
echo "sync bench: $(find data -type f | wc -l) bundled files, $(du -sh data | cut -f1), $runs runs each, $(nproc) processors, load $(cut -d' ' -f1 /proc/loadavg)"
for kind in "${kinds[@]}"; do
    printf '%s' "${wall[$kind]}" >"$work/wall-$kind"
    printf '%s' "${cpu[$kind]}" >"$work/cpu-$kind"
    echo "  $kind: wall $(summary <"$work/wall-$kind") ms, processor $(summary <"$work/cpu-$kind") ms"
done
if [ -n "$before" ]; then
    echo "  ratio new / before (medians): wall $(awk -v a="$(median <"$work/wall-new")" -v b="$(median <"$work/wall-before")" 'BEGIN { printf "%.2f", a / b }')," \
        "processor $(awk -v a="$(median <"$work/cpu-new")" -v b="$(median <"$work/cpu-before")" 'BEGIN { printf "%.2f", a / b }')"
fi
