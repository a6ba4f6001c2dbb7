#!/usr/bin/env bash
# The player's folder on a memory stick's file system (exFAT; FAT where exFAT cannot be mounted),
# mounted for the player (uid=), where every file shows the same mode bits (0755): the player's
# own lock file is kept, and two starts of the player take turns as anywhere else.
# Needs root and a loop-mounted exFAT (kernel or exfat-fuse) or FAT image: skipped with code 77
# and the reason without them.
# Arguments: tools/run.sh and the built update program.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
run_sh=$1
sync_program=$2
skip() { echo "exfat lock: skipped: $*" >&2; exit 77; }
[ "$(id -u)" = 0 ] || skip "the test needs root (useradd, mount)"
work=$(mktemp -d /tmp/zefo-exfat-XXXXXX)
anna=zfe$$
holder=
start_pid=
device=
cleanup() {
    [ -z "$holder" ] || { kill "$holder"; wait "$holder" 2>/dev/null || true; }
    [ -z "$start_pid" ] || { kill "$start_pid" 2>/dev/null; wait "$start_pid" 2>/dev/null || true; }
    mountpoint -q "$work/stick" 2>/dev/null && umount "$work/stick"
    [ -z "$device" ] || losetup -d "$device"
    userdel "$anna" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "exfat lock: FAIL: $*" >&2; exit 1; }
busy_code=$(sed -n "s/^ *PlayerFolderBusy = \([0-9]*\),.*/\1/p" "${run_sh%/*}/../base/liberror.h")
[ -n "$busy_code" ] || fail "no PlayerFolderBusy in liberror.h"
useradd -M -N -s /usr/sbin/nologin "$anna"
uid=$(id -u "$anna")
chmod 755 "$work"
mkdir "$work/stick"
truncate -s 16M "$work/stick.img"

# The stick: exFAT through the kernel, exFAT through FUSE (on a loop device), or FAT.
options="uid=$uid,gid=$(id -g "$anna"),umask=022"
mounted=
if command -v mkfs.exfat >/dev/null && mkfs.exfat "$work/stick.img" >/dev/null 2>&1; then
    if mount -t exfat -o "loop,$options" "$work/stick.img" "$work/stick" 2>/dev/null; then
        mounted="exFAT"
    elif command -v mount.exfat-fuse >/dev/null && device=$(losetup -f --show "$work/stick.img" 2>/dev/null); then
        if mount.exfat-fuse -o "$options,allow_other" "$device" "$work/stick" >/dev/null 2>&1; then
            mounted="exFAT (FUSE)"
        else
            losetup -d "$device"
            device=
        fi
    fi
fi
if [ -z "$mounted" ] && command -v mkfs.vfat >/dev/null && mkfs.vfat "$work/stick.img" >/dev/null 2>&1 &&
    mount -t vfat -o "loop,$options" "$work/stick.img" "$work/stick" 2>/dev/null; then
    mounted="FAT"
fi
[ -n "$mounted" ] || skip "neither an exFAT nor a FAT image can be mounted here"

# A checkout in miniature; the stand-in game notes where it ran.
mkdir -p "$work/src/tools" "$work/src/data/ESERCIZI" "$work/src/build/sync" "$work/src/build/game"
mkdir -m 1777 "$work/signals"
cp "$run_sh" "$work/src/tools/run.sh"
cp "$sync_program" "$work/src/build/sync/zefosync"
printf '#!/bin/sh\npwd >"%s"\n' "$work/signals/started" >"$work/src/build/game/zefowin"
echo words >"$work/src/data/ESERCIZI/ANIMALI.PAC"
echo strings >"$work/src/data/zefo.str"
chmod -R a+rX "$work/src"
chmod 755 "$work/src/build/game/zefowin"
player=$work/stick/zefowin
as_anna=(runuser -u "$anna" -- env ZEFO_DATA_DIR="$player")

"${as_anna[@]}" bash "$work/src/tools/run.sh" --sync-only || fail "the first start on $mounted failed"
lock=$player/.zefo-lock
[ -f "$lock" ] || fail "no lock file on $mounted"
echo mark >"$lock"

# Another start holds the lock: a start waits for it (here one second, then says so).
hold_lock "$lock" "$work/held"
await test -s "$work/held" || fail "the other start's lock was not taken"
status=0
"${as_anna[@]}" "$work/src/build/sync/zefosync" --wait=1 "$work/src/data" "$player" \
    2>"$work/signals/stderr" || status=$?
{ [ $status = "$busy_code" ] && [ "$(wc -l <"$work/signals/stderr")" = 2 ] &&
    grep -q "this one waits for it (1 second at most)" "$work/signals/stderr"; } ||
    { cat "$work/signals/stderr" >&2; fail "a start on $mounted did not wait for another ($status)"; }

# A start that waits, through tools/run.sh, starts the game once the other is done.
rm "$work/signals/stderr"
"${as_anna[@]}" bash "$work/src/tools/run.sh" 2>"$work/signals/stderr" &
start_pid=$!
await grep -qs "this one waits for it" "$work/signals/stderr" || fail "a waiting start on $mounted did not say so"
[ ! -e "$work/signals/started" ] || fail "the game started while another start held the folder"
kill "$holder"
wait "$holder" 2>/dev/null || true
holder=
wait "$start_pid" || { cat "$work/signals/stderr" >&2; fail "a start that waited on $mounted failed"; }
start_pid=
[ "$(wc -l <"$work/signals/stderr")" = 1 ] || { cat "$work/signals/stderr" >&2; fail "a start that waited said more than one line"; }
[ "$(cat "$work/signals/started")" = "$player" ] || fail "the game did not start on $mounted"
[ "$(cat "$lock")" = mark ] || fail "the player's own lock file on $mounted was replaced"
echo "exfat lock: ok on $mounted"
