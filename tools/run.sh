#!/usr/bin/env bash
# Starts the game from an existing build, in the player's own data folder:
#   ${ZEFO_DATA_DIR:-${XDG_DATA_HOME:-~/.local/share}/zefowin}
# The folder is made from data/ at the first start and brought up to date at every start, so the
# checkout stays clean and a player's files are never lost:
#   - files the game writes (MENU.CFG, users, results, top ten, new exercises) are never touched;
#   - a bundled file (voices, texts, pictures, exercises, config.ini) that the player has not
#     changed takes the bundled version, so what a pull brings reaches the player;
#   - a bundled file the player changed or deleted stays as the player left it.
# `run.sh --sync-only` brings the folder up to date without starting the game.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
player=${ZEFO_DATA_DIR:-${XDG_DATA_HOME:-$HOME/.local/share}/zefowin}
manifest="$player/.bundled" # the hash of every bundled file as it was last installed

mkdir -p "$player"
declare -A installed=()
if [ -f "$manifest" ]; then
    while read -r hash name; do installed["$name"]=$hash; done <"$manifest"
fi

next=$(mktemp "$player/.bundled.XXXXXX")
cd "$root/data"
while read -r hash name; do
    name=${name#./}
    target="$player/$name"
    last=${installed["$name"]:-}
    if [ -e "$target" ]; then
        current=$(sha1sum <"$target" | cut -d' ' -f1)
        if [ "$current" = "$last" ] && [ "$current" != "$hash" ]; then
            cp "$name" "$target.new" && mv "$target.new" "$target" # unchanged by the player
            last=$hash
        elif [ "$current" = "$hash" ]; then
            last=$hash
        fi
    elif [ -z "$last" ] || [ "$last" != "$hash" ]; then
        mkdir -p "$(dirname "$target")"
        cp "$name" "$target.new" && mv "$target.new" "$target" # new, or changed since deleted
        last=$hash
    fi
    echo "$last $name" >>"$next"
done < <(find . -type f -print0 | xargs -0 sha1sum)
mv "$next" "$manifest"

[ "${1:-}" = --sync-only ] && exit 0
cd "$player"
exec "$root/build/game/zefowin"
