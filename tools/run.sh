#!/usr/bin/env bash
# Starts the game from an existing build, in the player's own data folder:
#   ${ZEFO_DATA_DIR:-${XDG_DATA_HOME:-~/.local/share}/zefowin}
# (an XDG_DATA_HOME that is not an absolute path is ignored, as the XDG base directories have it;
# a relative ZEFO_DATA_DIR counts from the current folder).
# The update program of the build (build/sync/zefosync) does the rest, by the rules the README
# gives: it finds the folder from the root, every link on the way the player's own or root's and
# the folder itself the player's own (a link or a folder of another user there: one line, and
# nothing is made, read or written there), makes it at the first start, takes its lock (a file of
# the player's own that no other user can open; a start that meets another start of the player's
# waits for it, two minutes at most, and says so; one that meets a game of the player's open says
# so in one line and ends with code 204, the game holding the lock for as long as it runs),
# brings it up to date from data/ (the player's files never lost, bundled updates brought,
# writes only through the player's own links, old temporaries cleared) and starts the game in the
# folder it checked, entered through the folder it holds open. A folder that cannot be brought up
# to date is said so in one line, and the game starts with the files the folder holds (unless it
# lacks a file the game cannot run without: then it does not start, code 202); one that
# cannot be found, made, read or locked is said so in one line, and the game does not start.
# `run.sh --sync-only` brings the folder up to date without starting the game (exit 1 when it
# could not be). Without a build it says in one line to run tools/play.sh, and ends.
set -euo pipefail
here=${BASH_SOURCE[0]}
[[ $here = */* ]] || here=./$here
xdg_data=${XDG_DATA_HOME:-}
[[ $xdg_data = /* ]] || xdg_data=
if [ -z "${ZEFO_DATA_DIR:-}" ] && [ -z "$xdg_data" ] && [ -z "${HOME:-}" ]; then
    echo "zefowin: HOME is not set: set HOME, or ZEFO_DATA_DIR to the player's folder" >&2
    exit 1
fi
player=${ZEFO_DATA_DIR:-${xdg_data:-$HOME/.local/share}/zefowin}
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

if [ "${1:-}" = --sync-only ]; then
    exec "$sync_program" "$root/data" "$player"
fi
exec "$sync_program" "$root/data" "$player" "$game"
