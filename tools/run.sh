#!/usr/bin/env bash
# Starts the game from an existing build, in the player's own data folder:
#   ${ZEFO_DATA_DIR:-${XDG_DATA_HOME:-~/.local/share}/zefowin}
# The folder is made at the first start; at every start the update program of the build
# (build/sync/zefosync) brings it up to date from data/ by the rules the README gives (the
# player's files never lost, bundled updates brought, writes only through the player's own links,
# old temporaries cleared), and the game starts there. Starts that meet take turns over the
# folder (a lock held until the game starts). A folder that cannot be brought up to date is said
# so in one line, and the game starts with the files the folder holds.
# `run.sh --sync-only` brings the folder up to date without starting the game (exit 1 when it
# could not be). Without a build it says in one line to run tools/play.sh, and ends.
set -euo pipefail
here=${BASH_SOURCE[0]}
[[ $here = */* ]] || here=./$here
if [ -z "${ZEFO_DATA_DIR:-}" ] && [ -z "${XDG_DATA_HOME:-}" ] && [ -z "${HOME:-}" ]; then
    echo "zefowin: HOME is not set: set HOME, or ZEFO_DATA_DIR to the player's folder" >&2
    exit 1
fi
player=${ZEFO_DATA_DIR:-${XDG_DATA_HOME:-$HOME/.local/share}/zefowin}
[[ $player = /* ]] || player=$PWD/$player
cd "${here%/*}/.."
root=$PWD
sync_program=$root/build/sync/zefosync
game=$root/build/game/zefowin

for program in "$sync_program" "$game"; do
    if [ ! -x "$program" ] && { [ "$program" = "$sync_program" ] || [ "${1:-}" != --sync-only ]; }; then
        echo "zefowin: $program is not built: run bash tools/play.sh" >&2
        exit 1
    fi
done

[ -d "$player" ] || mkdir -p -- "$player"
exec 9<"$player"
flock 9 # held until the game starts or the script ends

status=0
"$sync_program" "$root/data" "$player" || status=$?
if [ "${1:-}" = --sync-only ]; then
    exit $status
fi
exec 9<&-
cd "$player"
exec "$game"
