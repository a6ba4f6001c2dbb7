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
#   - a bundled file kept through the player's own symbolic link (a teacher's backed-up folder)
#     is brought up to date where the link leads, as the game writes through its own links: the
#     link stays; another user's link, or one that leads to no plain file, is not written
#     through, and where an update was due it is said in one line on stderr;
#   - a folder where a bundled file belongs is left alone, with one line on stderr.
# Starts that meet take turns over the folder; what a killed start left, the next one removes, and
# so do the old temporaries of a killed game, beside the ends of the player's own links too.
# A folder that cannot be brought up to date (a locked school account, a full disk) is said so in
# one line, and the game starts with the files the folder holds.
# A start with nothing to bring runs three programs however many files there are (the lock, one
# look for temporaries and links, one hashing of both sides), one more look when the player's
# own links lead to folders, and writes nothing; one that brings files runs a few more (one
# copying, one renaming for each folder, one record, two for each file brought through a link).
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

    # Sets end to what the link at PATH leads to, following each link on the way as the game does:
    # only the player's own. Fails at a link of another user's (or at the 40th link, where the
    # system itself gives up). What a link holds comes from the look below when it listed it.
    follow_own_link() {
        local at=$1 owner to links=0
        while [ -L "$at" ]; do
            if [ -n "${link_owner["$at"]+set}" ]; then
                owner=${link_owner["$at"]} to=${link_to["$at"]}
            else
                owner=$(stat -c %u -- "$at") && to=$(readlink -- "$at") || return 1
            fi
            [ "$owner" = "$EUID" ] && [ $links -lt 40 ] || return 1
            links=$((links + 1))
            [[ $to = /* ]] || to=${at%/*}/$to # a relative link counts from its own folder
            at=$to
        done
        end=$at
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
    # game made may go. The same look lists the links of the folder (owner, path, what they hold),
    # and goes on in the folders that the player's own folder links lead to.
    letters=0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz
    temp_shape=".*.zefo-tmp.[$letters][$letters][$letters][$letters][$letters][$letters]"
    declare -A link_owner=() link_to=()
    look_for_temporaries() { # depth, whose (any or own), folder...
        local depth=$1 owner path to temporary=(\( -type f -o -type l \))
        [ "$2" = any ] || temporary=(-type f -user "$EUID")
        shift 2
        while IFS= read -r -d '' owner && IFS= read -r -d '' path && IFS= read -r -d '' to; do
            link_owner["$path"]=$owner
            link_to["$path"]=$to
        done < <(find "$@" -mindepth 1 -maxdepth "$depth" \( -name "$temp_shape" "${temporary[@]}" \
            -mmin +10 -delete \) -o \( -type l ! -name "$temp_shape" -printf '%U\0%p\0%l\0' \))
        wait $!
    }
    look_for_temporaries 2 any "$player"
    # Outside the player's folder only the player's own files go, and what cannot go stops nothing.
    folder_ends=()
    for path in "$player"/*; do
        if [ -L "$path" ] && [ -d "$path" ] && follow_own_link "$path"; then folder_ends+=("$end"); fi
    done
    if [ ${#folder_ends[@]} != 0 ]; then
        look_for_temporaries 1 own "${folder_ends[@]}" 2>/dev/null || true
    fi

    # A game that writes through the player's own link makes its new copy beside the link's end,
    # .END.zefo-tmp.XXXXXX, and a game killed then leaves it there: those of the player's that
    # have stood for ten minutes go too, nothing else beside the end. Another user's link is not
    # followed. One that cannot go (a folder of someone else's) stays, and stops nothing.
    olds=()
    for path in "${!link_owner[@]}"; do
        follow_own_link "$path" || continue
        for temp in "${end%/*}/.${end##*/}.zefo-tmp."*; do
            if [[ ${temp##*.zefo-tmp.} =~ ^[$letters]{6}$ ]] && [ -f "$temp" ] && [ ! -L "$temp" ]; then
                olds+=("$temp")
            fi
        done
    done
    if [ ${#olds[@]} != 0 ]; then
        find "${olds[@]}" -maxdepth 0 -type f -user "$EUID" -mmin +10 -delete 2>/dev/null || true
    fi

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

    # Where the update of bundled file NAME goes: the player's file is replaced (end empty), or,
    # when it is the player's own link, the file at its end, as the game writes through its own
    # links. Another user's link, in the file's place or the folder's, is never written through,
    # nor is a link that leads to no plain file: why says so.
    where_to_write() {
        end="" why=""
        if [[ $1 = */* ]] && [ -L "$player/${1%%/*}" ] && ! follow_own_link "$player/${1%%/*}"; then
            why="lies in ${1%%/*}, a link of another user"
        elif [ -L "$player/$1" ]; then
            if ! follow_own_link "$player/$1"; then
                why="is a link of another user"
            elif [ ! -f "$end" ]; then
                why="is a link that leads to no plain file"
            fi
        fi
        [ -z "$why" ]
    }

    # Brings the end of the player's own link up to date as the game would: a new copy made
    # exclusively beside it under the game's temporary name, then renamed over it, so the link
    # stays and the file it leads to holds the bundled version. What fails is said in one line
    # and the file stays as it was.
    write_through() { # name, end
        local temp=${2%/*}/.${2##*/}.zefo-tmp. status=0 failure
        for _ in 1 2 3 4 5 6; do temp+=${letters:SRANDOM%62:1}; done
        failure=$( (
            set -C
            exec 4>"$temp" || exit 90
            cat -- "$1" >&4 && exec 4>&- && mv -f -T -- "$temp" "$2"
        ) 2>&1) || status=$?
        [ $status = 0 ] && return
        [ $status = 90 ] || rm -f -- "$temp"
        failure=${failure##*$'\n'}
        echo "zefowin: $2 could not be brought up to date (${failure##*: }); left as it is" >&3
        return 1
    }

    entries="" changed=0 count=0 installs=()
    for name in "${names[@]}"; do
        hash=${bundled["$name"]}
        target="$player/$name"
        last=${installed["$name"]:-}
        due=0
        if [ -d "$target" ]; then
            echo "zefowin: $target is a folder, not the bundled file; left as it is" >&3
        elif [ -e "$target" ]; then
            now=${current["$name"]:-}
            if [ "$now" = "$hash" ]; then
                last=$hash
            elif [ -n "$last" ] && [ "$now" = "$last" ]; then
                due=1 # unchanged by the player
            fi
        elif [ -z "$last" ] || ! is_exercise "$name"; then
            due=1 # new in the bundle, or a program file the game needs
        fi
        if [ $due = 1 ]; then
            if ! where_to_write "$name"; then
                echo "zefowin: $target $why; left as it is" >&3
            elif [ -z "$end" ]; then
                installs+=("$name")
                last=$hash
            elif write_through "$root/data/$name" "$end"; then
                last=$hash
            fi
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
