#!/usr/bin/env bash
# The player's folder as tools/run.sh starts the game in it, with real accounts (useradd) and
# real starts (runuser), a stand-in game noting where it ran:
#   - a folder of another user at the player's folder's name (made there in a shared folder
#     before the player's first start, or put in the place of the player's) is not used: one
#     line naming it and its owner, code 203, nothing made there, no game; the player's own
#     folder in another user's shared folder, or reached through the player's own link, is used;
#   - another user's lock file in the player's own sticky folder: one line saying whose file
#     stands there and what to do, code 202;
#   - in a group folder (2775) the player's own lock file with group bits is kept (made 0600),
#     and a start waits for another that holds it;
#   - a relative XDG_DATA_HOME is ignored;
#   - a first start on a full disk that leaves a program file missing does not start the game
#     (one line, code 202); a later start that cannot bring the folder up to date, every file
#     there, starts it.
# Needs root (accounts, a tmpfs): skipped with code 77 without it.
# Arguments: tools/run.sh and the built update program.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
run_sh=$1
sync_program=$2
[ "$(id -u)" = 0 ] || { echo "player folder: skipped: the test needs root (useradd, mount)" >&2; exit 77; }
work=$(mktemp -d /tmp/zefo-folder-XXXXXX)
anna=zfa$$
bob=zfb$$
holder=
cleanup() {
    [ -z "$holder" ] || { kill "$holder"; wait "$holder" 2>/dev/null || true; }
    mountpoint -q "$work/disk" 2>/dev/null && umount "$work/disk"
    userdel "$anna" 2>/dev/null || true
    userdel "$bob" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "player folder: FAIL: $*" >&2; exit 1; }
code_of() { sed -n "s/^ *$1 = \([0-9]*\),.*/\1/p" "${run_sh%/*}/../base/liberror.h"; }
foreign_code=$(code_of PlayerFolderForeignLink)
unusable_code=$(code_of PlayerFolderUnusable)
busy_code=$(code_of PlayerFolderBusy)
useradd -M -N -s /usr/sbin/nologin "$anna"
useradd -M -N -s /usr/sbin/nologin "$bob"
as() { local user=$1; shift; runuser -u "$user" -- "$@"; }

# A checkout in miniature, readable by everyone; the stand-in game notes where it ran.
chmod 755 "$work"
mkdir -p "$work/src/tools" "$work/src/data/ESERCIZI" "$work/src/build/sync" "$work/src/build/game"
mkdir -m 1777 "$work/signals"
cp "$run_sh" "$work/src/tools/run.sh"
cp "$sync_program" "$work/src/build/sync/zefosync"
printf '#!/bin/sh\npwd >"%s"\n' "$work/signals/started" >"$work/src/build/game/zefowin"
chmod 755 "$work/src/build/game/zefowin"
echo words >"$work/src/data/ESERCIZI/ANIMALI.PAC"
echo strings >"$work/src/data/zefo.str"
echo cfg >"$work/src/data/config.ini"
chmod -R a+rX "$work/src"

# start USER FOLDER [ARG]: a start of USER's through tools/run.sh; its code in $status, its
# standard error in $work/stderr.
start() {
    rm -f "$work/signals/started"
    status=0
    runuser -u "$1" -- env -u XDG_DATA_HOME ZEFO_DATA_DIR="$2" bash "$work/src/tools/run.sh" ${3:+"$3"} \
        >/dev/null 2>"$work/signals/stderr" || status=$?
    cp "$work/signals/stderr" "$work/stderr"
}
# said CODE LINE WHAT: the start ended with CODE, said LINE (a pattern) and nothing else.
said() {
    { [ "$status" = "$1" ] && [ "$(wc -l <"$work/stderr")" = 1 ] && grep -qx "$2" "$work/stderr"; } ||
        { cat "$work/stderr" >&2; fail "$3 (code $status)"; }
}
started_in() {
    [ "$(cat "$work/signals/started" 2>/dev/null)" = "$1" ] || fail "the game did not start in $1"
}

# A folder of Bob's at Anna's folder's name in a shared class folder, sticky or not, open to all
# or only readable: not used, nothing made there, and the game does not start.
for class_mode in 1777 0777; do
    for bob_mode in 0777 0755 0700; do
        class=$work/class-$class_mode
        rm -rf "$class"
        mkdir -m "$class_mode" "$class"
        as "$bob" mkdir -m "$bob_mode" "$class/anna"
        for mode in "" --sync-only; do
            start "$anna" "$class/anna" $mode
            then=$([ -n "$mode" ] || echo "; the game does not start")
            said "$foreign_code" "zefowin: the player's folder $class/anna belongs to another user, $bob; nothing is made, read or written there$then" \
                "Bob's $bob_mode folder in a $class_mode class folder was not refused${mode:+ ($mode)}"
            [ -z "$(ls -A "$class/anna")" ] || fail "something was made in Bob's $bob_mode folder"
            [ ! -e "$work/signals/started" ] || fail "the game started in Bob's folder"
        done
    done
done

# Anna's own folder in a class folder of Bob's, reached at its name or through her own link: used.
class=$work/class-bob
mkdir -m 1777 "$class"
chown "$bob" "$class"
start "$anna" "$class/anna"
[ $status = 0 ] || { cat "$work/stderr" >&2; fail "Anna's own folder in Bob's class folder was refused"; }
started_in "$class/anna"
as "$anna" ln -s "$class/anna" "$class/anna-link"
start "$anna" "$class/anna-link"
[ $status = 0 ] || { cat "$work/stderr" >&2; fail "Anna's own link to her folder was refused"; }
started_in "$class/anna"

# Anna's folder renamed away by Bob in a class folder where anyone may rename, his own in its
# place: not used.
class=$work/class-0777
rm -rf "$class"
mkdir -m 0777 "$class"
start "$anna" "$class/anna" --sync-only
[ $status = 0 ] || { cat "$work/stderr" >&2; fail "Anna's first start failed"; }
as "$bob" mv "$class/anna" "$class/anna-old"
as "$bob" mkdir -m 0777 "$class/anna"
start "$anna" "$class/anna"
said "$foreign_code" "zefowin: the player's folder $class/anna belongs to another user, $bob; .*" \
    "Bob's folder put in the place of Anna's was not refused"
[ -z "$(ls -A "$class/anna")" ] || fail "something was made in the folder Bob put in Anna's place"

# Anna's own sticky folder, where Bob left a lock file of his: she may remove it, and does. In
# her folder made sticky and read-only for her (by an administrator), she may not: what stands
# there and the remedy.
folder=$work/class-bob/anna
as "$anna" chmod 1777 "$folder"
as "$anna" rm -f "$folder/.zefo-lock"
as "$bob" sh -c 'umask 077; echo bob >"$1"' _ "$folder/.zefo-lock"
start "$anna" "$folder"
[ $status = 0 ] || { cat "$work/stderr" >&2; fail "Bob's lock file in Anna's sticky folder held her"; }
[ "$(stat -c %U "$folder/.zefo-lock")" = "$anna" ] || fail "Bob's lock file was kept"
rm -f "$folder/.zefo-lock"
as "$bob" sh -c 'umask 077; echo bob >"$1"' _ "$folder/.zefo-lock"
chmod 1555 "$folder"
start "$anna" "$folder"
said "$unusable_code" "zefowin: the player's folder could not be locked: a file of user $bob stands at $folder/.zefo-lock (Permission denied); have $bob or an administrator remove it; the game does not start" \
    "Bob's lock file in Anna's read-only sticky folder was not told with its remedy"
chmod 1777 "$folder"
rm -f "$folder/.zefo-lock"

# A group folder (2775): Anna's lock file with group bits is hers and stays, made 0600; a start
# that meets another holding it waits for it.
folder=$work/group
mkdir -m 2775 "$folder"
chown "$anna" "$folder"
start "$anna" "$folder" --sync-only
lock=$folder/.zefo-lock
chmod 664 "$lock"
echo mark >"$lock"
hold_lock "$lock" "$work/held"
await test -s "$work/held" || fail "the other start's lock was not taken"
status=0
as "$anna" "$work/src/build/sync/zefosync" --wait=1 "$work/src/data" "$folder" 2>"$work/signals/stderr" || status=$?
cp "$work/signals/stderr" "$work/stderr"
{ [ $status = "$busy_code" ] && [ "$(wc -l <"$work/stderr")" = 2 ] &&
    grep -q "this one waits for it" "$work/stderr"; } ||
    { cat "$work/stderr" >&2; fail "a start in a group folder did not wait for another ($status)"; }
kill "$holder"
wait "$holder" 2>/dev/null || true
holder=
start "$anna" "$folder"
[ $status = 0 ] || { cat "$work/stderr" >&2; fail "a start in a group folder failed"; }
[ "$(cat "$lock")" = mark ] || fail "the player's own lock file was replaced in a group folder"
[ "$(stat -c %a "$lock")" = 600 ] || fail "the lock file was left $(stat -c %a "$lock")"

# A relative XDG_DATA_HOME counts for nothing: the folder is ~/.local/share/zefowin.
mkdir -p "$work/cwd" "$work/home"
for xdg in relxdg ""; do
    (cd "$work/cwd" && env -u ZEFO_DATA_DIR HOME="$work/home" XDG_DATA_HOME="$xdg" \
        bash "$work/src/tools/run.sh" --sync-only) || fail "a start with XDG_DATA_HOME=$xdg failed"
    [ -f "$work/home/.local/share/zefowin/zefo.str" ] || fail "XDG_DATA_HOME=$xdg: no folder in HOME"
    [ -z "$(ls -A "$work/cwd")" ] || fail "XDG_DATA_HOME=$xdg was taken from the current folder"
    rm -rf "$work/home/.local"
done

# A small disk (a tmpfs). A first start whose update the full disk stops, a program file
# missing: one line, and the game does not start. A folder with every file, the update stopped
# by the full disk: the game starts with the files it has.
mkdir "$work/disk"
mount -t tmpfs -o size=448k tmpfs "$work/disk" || fail "no tmpfs could be mounted"
head -c 500000 /dev/urandom >"$work/src/data/zefo.str"
start root "$work/disk/player"
said "$unusable_code" "zefowin: $work/disk/player could not be brought up to date (No space left on device) and lacks zefo.str, which the game cannot run without; the game does not start" \
    "a first start on a full disk did not say that the game cannot start"
[ ! -e "$work/signals/started" ] || fail "the game started without zefo.str"
head -c 300000 /dev/urandom >"$work/src/data/zefo.str"
start root "$work/disk/player"
[ $status = 0 ] || { cat "$work/stderr" >&2; fail "a start on a disk with room failed"; }
head -c 300000 /dev/urandom >"$work/src/data/zefo.str"
start root "$work/disk/player"
said 0 "zefowin: $work/disk/player could not be brought up to date (No space left on device); the game starts with the files it has" \
    "a start on a full disk, every file there, was not said so"
started_in "$work/disk/player"
echo "player folder: ok"
