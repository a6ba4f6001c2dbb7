#!/usr/bin/env bash
# Starts the game from an existing build, in the player's own data folder:
#   ${ZEFO_DATA_DIR:-${XDG_DATA_HOME:-~/.local/share}/zefowin}
# The folder is made from data/ at the first start and brought up to date at every start, so the
# checkout stays clean and a player's files are never lost:
#   - files the game writes (MENU.CFG, users, results, top ten, new exercises) are never touched;
#   - a bundled file (voices, texts, pictures, exercises, config.ini) that the player has not
#     changed takes the bundled version, so what a pull brings reaches the player;
#   - a bundled file the player changed stays as the player left it, also when the bundle
#     changes it later; so does a bundled exercise the player deleted (a teacher who removed an
#     exercise keeps it removed); copied back from data/, it is kept up to date again;
#   - any other bundled file the player deleted (a font, a picture, a voice, zefo.str, the
#     demonstration's word lists, ...) comes back, since the game cannot do without it;
#   - a folder where a bundled file belongs is left alone, with one line on stderr.
# Starts that meet take turns over the folder; what a killed start left, the next one removes.
# A folder that cannot be brought up to date (a locked school account, a full disk) is said so in
# one line, and the game starts with the files the folder holds.
# A start with nothing to bring runs two programs however many files there are (the lock, and one
# hashing of both sides) and writes nothing; one that brings files runs a few more (one copying,
# one renaming for each folder, one record).
# `run.sh --sync-only` brings the folder up to date without starting the game.
set -euo pipefail
shopt -s globstar dotglob nullglob
here=${BASH_SOURCE[0]}
[[ $here = */* ]] || here=./$here
if [ -z "${ZEFO_DATA_DIR:-}" ] && [ -z "${XDG_DATA_HOME:-}" ] && [ -z "${HOME:-}" ]; then
    echo "zefowin: HOME is not set: set HOME, or ZEFO_DATA_DIR to the player's folder" >&2
    exit 1
fi
player=${ZEFO_DATA_DIR:-${XDG_DATA_HOME:-$HOME/.local/share}/zefowin}
[[ $player = /* ]] || player=$PWD/$player
manifest="$player/.bundled" # the hash of every bundled file as it was last installed
cd "${here%/*}/.."
root=$PWD

[ -d "$player" ] || mkdir -p "$player"
exec 9<"$player"
flock 9 # held until the game starts or the script ends

# Brings the player's folder up to date; run in a subshell of its own that ends at the first
# command that fails. Its one line of its own (a folder in a file's place) goes to descriptor 3.
bring_up_to_date() {
    # Files are written into a folder of this start's own, .bundled.new.XXXXXX made exclusively in
    # the player's folder and open to no one else (no link planted there is ever written through),
    # then renamed from there over the player's files. It goes once the files are in place, or when
    # the script ends.
    stage=""
    trap '[ -z "$stage" ] || rm -rf -- "$stage"' EXIT
    make_stage() {
        [ -n "$stage" ] || stage=$(mktemp -d -- "$manifest.new.XXXXXX")
    }

    declare -A installed=() bundled=() current=()
    if [ -f "$manifest" ]; then
        while read -r hash name; do installed["$name"]=$hash; done <"$manifest"
    fi

    # Both sides hashed by one program: the bundled files, and the player's copies of them.
    cd "$root/data"
    names=()
    for name in **; do
        if [ -f "$name" ]; then names+=("$name"); fi
    done

    # What a start that was killed left goes (no other start writes while this one holds the lock):
    # its folder .bundled.new.XXXXXX, and the NAME.new.PID files of older starts, looked for only
    # beside a bundled file or the record, so none of the player's own files is taken for one.
    for temp in "$manifest".new.*; do
        if [[ ${temp##*.new.} =~ ^[[:alnum:]]{6}$ ]] && [ -d "$temp" ] && [ ! -L "$temp" ]; then
            rm -rf -- "$temp"
        fi
    done
    for name in "${names[@]}" "${!installed[@]}" "${manifest##*/}"; do
        for temp in "$player/$name".new.*; do
            if [[ ${temp##*.new.} =~ ^[0-9]+$ ]] && { [ -L "$temp" ] || [ -f "$temp" ]; }; then
                rm -f -- "$temp"
            fi
        done
    done

    # A game killed while it replaced one of its files leaves the new copy beside it under a
    # hidden name with the game's mark, .NAME.zefo-tmp.XXXXXX, which no player's file takes. A
    # game's write takes a moment, so one that has stood for ten minutes is no write in progress
    # of a game still running, and goes (a link as a link, its target untouched). Names of the
    # older form NAME.tmp.XXXXXX are left: a player's file may be named so, and only what the
    # game made may go.
    alnum='[a-zA-Z0-9]'
    find "$player" -maxdepth 2 \( -type f -o -type l \) \
        -name ".*.zefo-tmp.$alnum$alnum$alnum$alnum$alnum$alnum" -mmin +10 -delete

    paths=("${names[@]}")
    for name in "${names[@]}"; do
        if [ -f "$player/$name" ]; then paths+=("$player/$name"); fi
    done
    # Lines end with a NUL and names come unescaped (a backslash or a line break in the folder's
    # path stays as it is): 40 hex digits, two characters, the name.
    while IFS= read -r -d '' line; do
        hash=${line:0:40} name=${line:42}
        if [[ $name = "$player"/* ]]; then
            current["${name#"$player"/}"]=$hash
        else
            bundled["$name"]=$hash
        fi
    done < <(sha1sum --zero -- "${paths[@]}")

    # Sets folder to the folder of bundled file NAME, relative to data/.
    folder_of() {
        folder=.
        [[ $1 != */* ]] || folder=${1%/*}
    }

    # The files a player may delete: the exercises (.PAC and .PIA; the demonstration's .WRD lists
    # are the program's).
    is_exercise() {
        [[ ${1^^} = ESERCIZI/*.PAC || ${1^^} = ESERCIZI/*.PIA ]]
    }

    entries="" changed=0 count=0 installs=()
    for name in "${names[@]}"; do
        hash=${bundled["$name"]}
        target="$player/$name"
        last=${installed["$name"]:-}
        if [ -d "$target" ]; then
            echo "zefowin: $target is a folder, not the bundled file; left as it is" >&3
        elif [ -e "$target" ]; then
            now=${current["$name"]:-}
            if [ "$now" = "$hash" ]; then
                last=$hash
            elif [ -n "$last" ] && [ "$now" = "$last" ]; then
                installs+=("$name") # unchanged by the player
                last=$hash
            fi
        elif [ -z "$last" ] || ! is_exercise "$name"; then
            installs+=("$name") # new in the bundle, or a program file the game needs
            last=$hash
        fi
        # An empty hash: never installed here, nothing to remember.
        [ -n "$last" ] || continue
        [ "$last" = "${installed["$name"]:-}" ] || changed=1
        entries+="$last $name"$'\n'
        count=$((count + 1))
    done

    # The files to install, copied by one program, then each renamed over the player's file by one
    # program for each folder.
    if [ ${#installs[@]} != 0 ]; then
        make_stage
        cp --parents -- "${installs[@]}" "$stage/"
        declare -A folders=()
        for name in "${installs[@]}"; do
            folder_of "$name"
            folders["$folder"]=1
        done
        for destination in "${!folders[@]}"; do
            group=()
            for name in "${installs[@]}"; do
                folder_of "$name"
                [ "$folder" != "$destination" ] || group+=("$stage/$name")
            done
            [ -d "$player/$destination" ] || mkdir -p -- "$player/$destination"
            mv -f -t "$player/$destination" -- "${group[@]}"
        done
    fi
    if [ $changed = 1 ] || [ $count != ${#installed[@]} ]; then
        make_stage
        printf %s "$entries" >"$stage/.bundled"
        mv -f -- "$stage/.bundled" "$manifest"
    fi
    if [ -n "$stage" ]; then
        rm -rf -- "$stage"
        stage=""
    fi
}

# A folder that cannot be written stops the update, not the game: what failed is said in one line
# (the last message of the command that failed) and the game starts with the files it has.
exec 3>&2
set +e
failure=$( (set -e; bring_up_to_date) 2>&1 >/dev/null)
status=$?
set -e
if [ $status != 0 ]; then
    failure=${failure##*$'\n'}
    echo "zefowin: $player could not be brought up to date (${failure:-exit code $status});" \
        "the game starts with the files it has" >&2
    [ "${1:-}" != --sync-only ] || exit 1
fi

[ "${1:-}" = --sync-only ] && exit 0
exec 9<&- 3>&-
cd "$player"
exec "$root/build/game/zefowin"
