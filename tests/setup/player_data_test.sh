#!/usr/bin/env bash
# tools/run.sh's own duties (the rules of the update itself are tested in C++, libbundle_test):
# without a build it says in one line to run tools/play.sh; a first start makes the player's
# folder from data/ with the record that earlier starts kept; a start brings a pull's update
# (keeping a file's mode) before the game starts in the folder; a folder that cannot be brought up
# to date starts the game anyway (--sync-only ends with 1); a missing HOME is named; starts that
# meet take turns, a start that waits for another says so, and no other user holds a start; a
# player's folder at or beyond another user's link, or one that cannot be found, made or read, is
# said in one line beginning "zefowin: ", and nothing is made or written there.
# Arguments: tools/run.sh and the built update program.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
run_sh=$1
sync_program=$2
work=$(mktemp -d /tmp/zefo-player-XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "player data: FAIL: $*" >&2; exit 1; }
# The start's exit codes, as base/liberror.h names them.
code_of() { sed -n "s/^ *$1 = \([0-9]*\),.*/\1/p" "${run_sh%/*}/../base/liberror.h"; }
foreign_code=$(code_of PlayerFolderForeignLink)
unusable_code=$(code_of PlayerFolderUnusable)
busy_code=$(code_of PlayerFolderBusy)
[ -n "$foreign_code" ] && [ -n "$unusable_code" ] && [ -n "$busy_code" ] || fail "no exit codes in liberror.h"

# A checkout in miniature: tools/run.sh and a data/ folder, for now without a build.
mkdir -p "$work/src/tools" "$work/src/data/ESERCIZI" "$work/src/data/voice"
cp "$run_sh" "$work/src/tools/run.sh"
echo voice1 >"$work/src/data/voice/MSG001.wav"
echo words1 >"$work/src/data/ESERCIZI/ANIMALI.PAC"
echo cfg1 >"$work/src/data/config.ini"
echo font1 >"$work/src/data/bold.fon"
export ZEFO_DATA_DIR="$work/player"
sync() { bash "$work/src/tools/run.sh" --sync-only; }

# Without a build (none at all, or the game or the update program missing): one line saying what
# to run, a code that is not 0, and the folder not touched.
install_build() {
    mkdir -p "$work/src/build/sync" "$work/src/build/game"
    cp "$sync_program" "$work/src/build/sync/zefosync"
    # A stand-in game that notes where it ran.
    printf '#!/bin/sh\npwd >"%s"\n' "$work/started" >"$work/src/build/game/zefowin"
    chmod +x "$work/src/build/game/zefowin"
}
for missing in build build/game/zefowin build/sync/zefosync; do
    rm -rf "$work/src/build"
    [ $missing = build ] || { install_build; rm "$work/src/$missing"; }
    for mode in "" --sync-only; do
        [ "$mode/$missing" != --sync-only/build/game/zefowin ] || continue # not needed to sync
        status=0
        bash "$work/src/tools/run.sh" $mode >/dev/null 2>"$work/stderr" || status=$?
        [ $status != 0 ] || fail "a start without $missing ended with 0"
        { [ "$(wc -l <"$work/stderr")" = 1 ] && grep -q "run bash tools/play.sh" "$work/stderr"; } ||
            { cat "$work/stderr" >&2; fail "a start without $missing did not say what to run"; }
        [ ! -e "$work/player" ] || fail "a start without $missing made the player's folder"
    done
done
install_build

# The first start copies the whole bundle and records it as earlier starts did: "SHA1 NAME".
sync
diff -r -x .bundled -x .bundled-index -x .zefo-lock "$work/src/data" "$work/player" >&2 || fail "the first start did not copy the bundle"
(cd "$work/src/data" && find . -type f -printf '%P\0' | xargs -0 sha1sum | sed 's/  / /' | sort) >"$work/expected"
sort "$work/player/.bundled" | diff "$work/expected" - >&2 || fail "the record is not as earlier starts wrote it"

# A pull changes files, one of them made private by the player (600) and one shared with the
# group (640): a start brings both, each keeping its mode, and then the game starts in the folder.
chmod 600 "$work/player/config.ini"
chmod 640 "$work/player/voice/MSG001.wav"
echo cfg2 >"$work/src/data/config.ini"
echo voice2 >"$work/src/data/voice/MSG001.wav"
bash "$work/src/tools/run.sh" 2>"$work/stderr" || { cat "$work/stderr" >&2; fail "a start failed"; }
[ ! -s "$work/stderr" ] || { cat "$work/stderr" >&2; fail "a start with nothing left said something"; }
[ "$(cat "$work/started")" = "$work/player" ] || fail "the game did not start in the player's folder"
[ "$(cat "$work/player/config.ini")" = cfg2 ] || fail "an update did not arrive before the game started"
[ "$(stat -c %a "$work/player/config.ini")" = 600 ] || fail "a private file became $(stat -c %a "$work/player/config.ini")"
[ "$(stat -c %a "$work/player/voice/MSG001.wav")" = 640 ] ||
    fail "a file shared with the group became $(stat -c %a "$work/player/voice/MSG001.wav")"

# A player's folder that cannot be written (a locked school account: here the folder mounted
# again read-only) with a change brought by a pull: one line says the folder could not be brought
# up to date, and the game starts with the files the folder holds; --sync-only ends with 1.
rm -f "$work/started"
echo voice5 >"$work/src/data/voice/MSG001.wav"
if mount --bind "$work/player" "$work/player" 2>/dev/null; then
    if mount -o remount,bind,ro "$work/player"; then
        status=0 sync_status=0
        bash "$work/src/tools/run.sh" 2>"$work/stderr" || status=$?
        sync 2>/dev/null || sync_status=$?
        umount "$work/player"
        [ $status = 0 ] || { cat "$work/stderr" >&2; fail "a start in a read-only folder failed"; }
        [ $sync_status = 1 ] || fail "--sync-only in a read-only folder ended with $sync_status"
        [ "$(cat "$work/started" 2>/dev/null)" = "$work/player" ] ||
            fail "the game did not start in a read-only folder"
        { [ "$(wc -l <"$work/stderr")" = 1 ] && grep -q "could not be brought up to date" "$work/stderr"; } ||
            { cat "$work/stderr" >&2; fail "a read-only folder was not named in one line"; }
        [ "$(cat "$work/player/voice/MSG001.wav")" = voice2 ] || fail "a read-only folder was changed"
        sync
        [ "$(cat "$work/player/voice/MSG001.wav")" = voice5 ] || fail "the folder, writable again, got no update"
    else
        umount "$work/player"
        echo "player data: read-only folder skipped (no remount here)" >&2
    fi
else
    echo "player data: read-only folder skipped (a bind mount needs root)" >&2
fi

# A folder path holding a backslash and a blank works as any other.
odd="$work/odd\\folder name"
ZEFO_DATA_DIR=$odd bash "$work/src/tools/run.sh" --sync-only
[ "$(cat "$odd/voice/MSG001.wav")" = voice5 ] || fail "a folder with a backslash in its path was not made"

# With HOME unset (and no other folder named) the start says in one line what to set, and ends.
status=0
env -u HOME -u XDG_DATA_HOME -u ZEFO_DATA_DIR bash "$work/src/tools/run.sh" 2>"$work/stderr" || status=$?
[ $status = 1 ] || fail "a start without HOME ended with code $status"
{ [ "$(wc -l <"$work/stderr")" = 1 ] && grep -q "set HOME" "$work/stderr"; } ||
    { cat "$work/stderr" >&2; fail "a start without HOME did not say what to set"; }

# Another user (nobody) and a shared class folder where anyone may make names (not sticky). His
# own folder holds the register and a child's name. A player's folder named at his link, or
# beyond it: the start ends with its own code and one line naming the link, the game does not
# start, and nothing is made, read or written there. So ends one whose way cannot be made: a link
# of the player's own that leads nowhere, a file on the way, a folder the player cannot enter
# (a start made as nobody).
chmod 755 "$work"
mkdir -p "$work/other/zefowin/ESERCIZI" "$work/other/home/share/zefowin" "$work/other/empty" "$work/class"
echo "Giulia" >"$work/other/zefowin/UTENTI.ANA"
chown -R 65534:65534 "$work/other"
chmod 777 "$work/class"
ln -s "$work/other/zefowin" "$work/class/luca"
ln -s "$work/other/home" "$work/class/anna"
ln -s "$work/other/empty" "$work/class/marco"
chown -h 65534:65534 "$work/class/luca" "$work/class/anna" "$work/class/marco"
ln -s "$work/nowhere/zefowin" "$work/class/stick"
echo notes >"$work/class/notes"
mkdir -m 700 "$work/private"
# Every name with its kind, size and change, and a file's last read.
snapshot() {
    find "$work/other" "$work/class" "$work/private" \( -type f -printf '%p f %s %T@ %A@\n' \) -o \
        -printf '%p %y %s %T@\n' | sort
}
snapshot >/dev/null # the folders' own read by this look, once
snapshot >"$work/before"
as_nobody=(setpriv --reuid=65534 --regid=65534 --clear-groups)
while IFS='|' read -r variable value runner code said; do
    for mode in "" --sync-only; do
        rm -f "$work/started"
        status=0
        env -u ZEFO_DATA_DIR -u XDG_DATA_HOME "$variable=$value" ${runner:+"${as_nobody[@]}"} \
            bash "$work/src/tools/run.sh" $mode >/dev/null 2>"$work/stderr" || status=$?
        what="a start${mode:+ $mode} with $variable=$value"
        [ "$status" = "${!code}" ] || { cat "$work/stderr" >&2; fail "$what ended with $status"; }
        { [ "$(wc -l <"$work/stderr")" = 1 ] && grep -q "^zefowin: .*$said" "$work/stderr"; } ||
            { cat "$work/stderr" >&2; fail "$what did not say \"$said\" in one line"; }
        [ ! -e "$work/started" ] || fail "$what started the game"
        snapshot | diff "$work/before" - >&2 || fail "$what changed or read what lies beyond"
        [ ! -e "$work/nowhere" ] || fail "$what made a folder where a link leads nowhere"
    done
done <<CASES
ZEFO_DATA_DIR|$work/class/luca||foreign_code|$work/class/luca is a link of another user
XDG_DATA_HOME|$work/class/anna/share||foreign_code|lies beyond $work/class/anna, a link of another user
ZEFO_DATA_DIR|$work/class/marco/zefowin||foreign_code|lies beyond $work/class/marco, a link of another user
ZEFO_DATA_DIR|$work/class/stick||unusable_code|could not be made (a link that leads to no folder)
ZEFO_DATA_DIR|$work/class/notes/zefowin||unusable_code|could not be made ($work/class/notes: not a folder)
ZEFO_DATA_DIR|$work/private/zefowin|nobody|unusable_code|private/zefowin could not be reached (Permission denied)
CASES

# A bundle named from where the start was made is read from there, and a missing one is named as
# the bundle's.
status=0
(cd "$work/src" && build/sync/zefosync data "$work/player") || fail "a relative bundle was not read"
(cd "$work" && "$work/src/build/sync/zefosync" missing "$work/player") 2>"$work/stderr" || status=$?
{ [ $status = 1 ] && [ "$(wc -l <"$work/stderr")" = 1 ] &&
    grep -q "^zefowin: the bundled data missing could not be read" "$work/stderr"; } ||
    { cat "$work/stderr" >&2; fail "a missing bundle was not named ($status)"; }

# Another user (nobody) who can read the player's folder (made 755, as homes are) holds a lock on
# everything he can open in it: the start does not wait for him.
mkdir -m 777 "$work/signals"
"${as_nobody[@]}" bash -c '
    n=0
    while IFS= read -r -d "" f; do
        exec {fd}<"$f" 2>/dev/null || continue
        flock -n "$fd" && n=$((n + 1))
    done < <(find "$1" -print0)
    echo "$n" >"$2"
    exec sleep 600' _ "$work/player" "$work/signals/nobody" &
holder=$!
await test -s "$work/signals/nobody" || fail "nobody's locks were not taken"
[ "$(cat "$work/signals/nobody")" -gt 1 ] || fail "nobody could lock nothing in the player's folder"
rm -f "$work/started"
status=0
timeout 60 bash "$work/src/tools/run.sh" 2>"$work/stderr" || status=$?
kill "$holder"
wait "$holder" 2>/dev/null || true
[ $status = 0 ] || { cat "$work/stderr" >&2; fail "another user's locks held the start ($status)"; }
[ ! -s "$work/stderr" ] || { cat "$work/stderr" >&2; fail "another user's locks were waited for"; }
[ "$(cat "$work/started")" = "$work/player" ] || fail "the game did not start beside another user's locks"

# Another start of the same player holds the folder: the start says in one line that it waits,
# and starts the game once the other is done; with a bounded wait that runs out it says so in a
# second line and the game does not start.
hold_lock "$work/player/.zefo-lock" "$work/signals/own"
await test -s "$work/signals/own" || fail "the other start's lock was not taken"
rm -f "$work/started"
status=0
"$work/src/build/sync/zefosync" --wait=1 "$work/src/data" "$work/player" "$work/src/build/game/zefowin" \
    2>"$work/stderr" || status=$?
{ [ $status = "$busy_code" ] && [ "$(wc -l <"$work/stderr")" = 2 ] &&
    grep -q "^zefowin: another start of the game is bringing $work/player up to date; this one waits for it (1 second at most)" "$work/stderr" &&
    grep -q "^zefowin: another start of the game has held $work/player/.zefo-lock for 1 second; the game does not start" "$work/stderr"; } ||
    { cat "$work/stderr" >&2; fail "a wait that ran out was not said so ($status)"; }
[ ! -e "$work/started" ] || fail "the game started after a wait that ran out"
rm "$work/stderr" # the line awaited is this start's, not the one before's
bash "$work/src/tools/run.sh" 2>"$work/stderr" &
start=$!
await grep -qs "this one waits for it" "$work/stderr" || fail "a waiting start did not say so"
[ ! -e "$work/started" ] || fail "the game started while another start held the folder"
kill "$holder"
wait "$holder" 2>/dev/null || true
wait "$start" || { cat "$work/stderr" >&2; fail "a start that waited failed"; }
[ "$(wc -l <"$work/stderr")" = 1 ] || { cat "$work/stderr" >&2; fail "a start that waited said more than one line"; }
[ "$(cat "$work/started")" = "$work/player" ] || fail "the game did not start after the wait"

# Starts that meet: several first starts at once all succeed, leave no file of their own
# behind, and leave the folder as one start alone would.
for _ in 1 2 3; do
    rm -rf "$work/player"
    pids=()
    for _ in 1 2 3 4; do
        sync 2>>"$work/race-stderr" &
        pids+=($!)
    done
    for pid in "${pids[@]}"; do wait "$pid" || { cat "$work/race-stderr" >&2; fail "a start that met another failed"; }; done
    # A start that waits for another says so, and says nothing else.
    ! grep -v "another start of the game is bringing $work/player up to date; this one waits" \
        "$work/race-stderr" >&2 || fail "starts that met wrote to stderr"
    rm -f "$work/race-stderr"
    diff -r -x .bundled -x .bundled-index -x .zefo-lock "$work/src/data" "$work/player" >&2 || fail "starts that met left the folder unlike the bundle"
    [ "$(wc -l <"$work/player/.bundled")" = "$(find "$work/src/data" -type f | wc -l)" ] ||
        fail "starts that met left the record of bundled files incomplete"
done
echo "player data: ok"
