#!/usr/bin/env bash
# The player's files on a disk that fails, in a real window: the player's folder is a small tmpfs
# of its own, which a first update fills with the bundled data (mounting needs root; without it
# the test is skipped with exit code 77). Every start goes through tools/run.sh, whose update
# finds nothing to bring and so writes nothing, on the full and the read-only disk alike.
#   1. A full disk: the game's register cannot be written. The game says so with a notice and
#      plays on; quitting says that the settings were not saved; MENU.CFG keeps what it held, no
#      register file is left empty, and stderr names each file once. Exit code 0.
#   2. The space given back, with links planted at the probe's name and at the old temporary
#      name of MENU.CFG pointing at files outside: the next game starts (no "fatal error in
#      UTENTI.ANA"), its results are recorded, MENU.CFG is saved, the files outside stay as
#      they were.
#   3. A read-only disk: the session's settings cannot be saved, and quitting says so.
#   4. Six players fill the register's page; the disk full, a new player's game: the record
#      cannot be added, so the game records nothing (no results under the id the next new
#      player will get) and stderr names UTENTI.ANA alone.
#   5. The results report on the full disk, viewed and printed: each time the notice with the
#      reason over the list, which stays; the program ends only when the player quits.
#   6. A folder named TEMP.$$$ with space enough: the same notice; the settings are saved at
#      quitting as usual.
#   7. Deletions while the disk fills and frees: a failed one is told; one cut short after the
#      results says that they were deleted and the name is still listed; with the space back
#      the same deletions succeed, and the end names no file as not saved.
# Usage: disk_writes.sh ZEFOWIN DATA-FOLDER XCLOSE ZEFOSYNC
set -euo pipefail
program=$1 data=$2 sync=$4
E2E_XCLOSE=$3
. "$(dirname "$0")/lib.sh"

E2E_DISK=""
cleanup() {
    e2e_stop_x
    if [ -n "$E2E_DISK" ]; then
        cd /
        umount -l "$E2E_DISK" 2>/dev/null || true
    fi
}
trap cleanup EXIT

e2e_install "$program" "$data" "$sync"
E2E_DISK="$E2E_PLAYER"
mkdir "$E2E_DISK"
if ! mount -t tmpfs -o size=4m tmpfs "$E2E_DISK" 2>/dev/null; then
    E2E_DISK=""
    echo "e2e: skipped: a tmpfs cannot be mounted here (the test needs root)"
    rm -rf "$E2E_DIR"
    exit 77
fi
e2e_sync
e2e_start_x

DESKTOP=0,0,168 FACE=168,168,168 DIMMED=84,84,84 SKY=84,148,240 GRASS=68,160,40
GAME_BACK=48,48,96 # the game palette's entry 7, behind a notice before the first picture


e2e_menu_cfg "$E2E_DISK/MENU.CFG"
cp "$E2E_DISK/MENU.CFG" "$E2E_DIR/menu.cfg.before"

# quit_from_menu N: back in the main menu, Esc and yes to the quit question.
quit_from_menu() {
    e2e_wait_screen "$1-menu-again" 5 5 $DESKTOP 300 120 $FACE
    e2e_key Escape
    e2e_wait_screen "$1-menu-quit" 300 120 $DIMMED 230 300 $FACE
    e2e_key s
}

# full_disk_game N: on the full disk, a game that cannot record its results, then quitting.
full_disk_game() {
    e2e_start_to_menu "$1"
    e2e_key F10
    # The notice as the game starts, before its first picture.
    e2e_wait_screen "$1-game-notice" 150 250 $FACE 320 200 $FACE 5 5 $GAME_BACK
    e2e_key Return
    e2e_wait_screen "$1-game" 5 5 $SKY 5 395 $GRASS
    e2e_key Escape
    e2e_wait_screen "$1-game-quit" 230 165 $FACE
    e2e_key s
    quit_from_menu "$1"
    # Quitting: the notice that the settings were not saved, over the last picture.
    e2e_wait_screen "$1-settings-notice" 120 250 $FACE 320 200 $FACE
    e2e_key Return
    e2e_wait_exit 0
}

# 1. The full disk.
head -c 8m /dev/zero >"$E2E_DISK/.filler" 2>/dev/null || true
full_disk_game 1
cmp -s "$E2E_DISK/MENU.CFG" "$E2E_DIR/menu.cfg.before" || e2e_fail "MENU.CFG was changed"
for f in UTENTI.ANA UTENTI.DAT utenti.ana utenti.dat; do
    [ -e "$E2E_DISK/$f" ] && [ ! -s "$E2E_DISK/$f" ] && e2e_fail "$f was left empty"
done
# named_once FILE REASON: stderr names the file that was not saved once.
named_once() {
    [ "$(grep -c "^zefowin: $1 was not saved ($2)$" "$E2E_DIR/stderr")" = 1 ] ||
        { cat "$E2E_DIR/stderr" >&2; e2e_fail "stderr does not name $1 once"; }
}
for f in UTENTI.ANA MENU.CFG; do named_once $f "No space left on device"; done
# The player's record failed first: the game wrote no results after it.
grep -q "UTENTI.DAT" "$E2E_DIR/stderr" && e2e_fail "the game went on writing its results"

# 2. The space given back; links planted in the data folder.
rm "$E2E_DISK/.filler"
mkdir -p "$E2E_DIR/outside"
for f in probe cfg; do echo "keep me" >"$E2E_DIR/outside/$f"; done
ln -s "$E2E_DIR/outside/probe" "$E2E_DISK/TMP.\$\$\$"
ln -s "$E2E_DIR/outside/cfg" "$E2E_DISK/.MENU.CFG.zefo-tmp"
e2e_start_to_menu 2
e2e_key F10
e2e_wait_screen 2-game 5 5 $SKY 5 395 $GRASS
e2e_key Escape
e2e_wait_screen 2-game-quit 230 165 $FACE
e2e_key s
e2e_wait_screen 2-menu-again 5 5 $DESKTOP 300 120 $FACE
e2e_key Escape
e2e_wait_screen 2-menu-quit 300 120 $DIMMED 230 300 $FACE
e2e_key s
e2e_wait_exit 0
for f in probe cfg; do
    [ "$(cat "$E2E_DIR/outside/$f")" = "keep me" ] || e2e_fail "the file outside ($f) was written"
done
[ -f "$E2E_DISK/MENU.CFG" ] && [ ! -L "$E2E_DISK/MENU.CFG" ] || e2e_fail "MENU.CFG is not a file"
[ "$(stat -c %s "$E2E_DISK/MENU.CFG")" = 589 ] || e2e_fail "MENU.CFG not saved"
ana=$(ls "$E2E_DISK" | grep -ix utenti.ana)
[ "$(stat -c %s "$E2E_DISK/$ana")" = $((6 + 591)) ] || e2e_fail "Anna is not in the register"
dat=$(ls "$E2E_DISK" | grep -ix utenti.dat)
[ "$(stat -c %s "$E2E_DISK/$dat")" -gt 4 ] || e2e_fail "the results were not recorded"
grep -v "^zefowin: sound is off: " "$E2E_DIR/stderr" >"$E2E_DIR/stderr.rest" || true
[ -s "$E2E_DIR/stderr.rest" ] && { cat "$E2E_DIR/stderr.rest" >&2; e2e_fail "the program wrote to stderr"; }

# 3. The read-only disk: a name typed in this session cannot be kept.
mount -o remount,ro "$E2E_DISK"
e2e_start_to_menu 3
e2e_type alt+n L u c a
e2e_key Escape
e2e_wait_screen 3-menu-quit 300 120 $DIMMED 230 300 $FACE
e2e_key s
e2e_wait_screen 3-settings-notice 120 250 $FACE 320 200 $FACE
e2e_key Return
e2e_wait_exit 0
grep -qx "zefowin: MENU.CFG was not saved (Read-only file system)" "$E2E_DIR/stderr" ||
    { cat "$E2E_DIR/stderr" >&2; e2e_fail "stderr does not name MENU.CFG"; }

# 4. Six players in the register; the disk full; a new player.
mount -o remount,rw "$E2E_DISK"
rm -f "$E2E_DISK"/[Uu][Tt][Ee][Nn][Tt][Ii].*
# user ID NAME: a record of the register, with the settings of the test's MENU.CFG.
user() {
    printf "\\$(printf %03o "$1")\\000"
    printf "\\$(printf %03o ${#2})%s" "$2"
    head -c $((20 - ${#2})) /dev/zero
    tail -c 568 "$E2E_DIR/menu.cfg.before"
}
{
    printf 'ANA\032\070\002'
    id=0
    for name in Anna Luca Sara Paolo Giulia Marta; do
        id=$((id + 1))
        user $id $name
    done
} >"$E2E_DISK/UTENTI.ANA"
[ "$(stat -c %s "$E2E_DISK/UTENTI.ANA")" = $((6 + 6 * 591)) ] || e2e_fail "the test's register"
printf 'DAT\032\001\000\001\000\000' >"$E2E_DISK/UTENTI.DAT" # Anna: an aborted game
{ printf "\005Nuovo"; tail -c +7 "$E2E_DIR/menu.cfg.before"; } >"$E2E_DISK/MENU.CFG"
cp "$E2E_DISK/UTENTI.ANA" "$E2E_DISK/UTENTI.DAT" "$E2E_DIR/"
head -c 8m /dev/zero >"$E2E_DISK/.filler" 2>/dev/null || true
full_disk_game 4
for f in UTENTI.ANA UTENTI.DAT; do
    cmp -s "$E2E_DISK/$f" "$E2E_DIR/$f" || e2e_fail "$f was changed"
done
named_once UTENTI.ANA "No space left on device"
grep -q "UTENTI.DAT" "$E2E_DIR/stderr" && e2e_fail "the game went on writing its results"

# 5. The results report on the full disk (an empty file can still be made, so the data folder
# counts as writable): Anna's report viewed, then printed.
LIST=0,0,0 FOCUSED_ROW=252,84,84
# report_fails N: Enter on the list's first player gives the notice; OK gives the list back.
report_fails() {
    e2e_wait_screen "$1-list" 60 150 $LIST 200 75 $FOCUSED_ROW
    e2e_key Return
    e2e_wait_screen "$1-report-notice" 60 150 $FACE 320 200 $FACE
    e2e_key Return
    e2e_wait_screen "$1-list-again" 60 150 $LIST 200 75 $FOCUSED_ROW
    e2e_key Escape
    e2e_wait_screen "$1-results-again" 500 250 $FACE 320 200 $DIMMED
}
e2e_start_to_menu 5
e2e_key F9
e2e_wait_screen 5-results 500 250 $FACE 320 200 $DIMMED
e2e_key v
report_fails 5-view
e2e_key s
report_fails 5-print
e2e_key Escape
quit_from_menu 5
e2e_wait_screen 5-settings-notice 120 250 $FACE 320 200 $FACE
e2e_key Return
e2e_wait_exit 0
named_once 'TEMP.\$\$\$' "No space left on device"
named_once MENU.CFG "No space left on device"
[ -e "$E2E_DISK/TEMP.\$\$\$" ] && e2e_fail "the report's file was left"

# 6. The space back, and a folder named TEMP.$$$: a name typed in this session is kept.
rm "$E2E_DISK/.filler"
mkdir "$E2E_DISK/TEMP.\$\$\$"
e2e_start_to_menu 6
e2e_type alt+n L u c a
e2e_key F9
e2e_wait_screen 6-results 500 250 $FACE 320 200 $DIMMED
e2e_key v
report_fails 6-view
e2e_key Escape
quit_from_menu 6
e2e_wait_exit 0
named_once 'TEMP.\$\$\$' "not a regular file"
grep -q "MENU.CFG" "$E2E_DIR/stderr" && e2e_fail "MENU.CFG was not saved"
[ "$(head -c 10 "$E2E_DISK/MENU.CFG")" = "$(printf '\011LucaNuovo')" ] || # typed before the name
    e2e_fail "the name was not saved"
[ -d "$E2E_DISK/TEMP.\$\$\$" ] || e2e_fail "the folder TEMP.\$\$\$ is gone"

# 7. Deletions on a disk that fills and frees while the game runs. Eight players, results of
# Anna and Luca. (a) The disk full: deleting Luca's results fails, with the notice. (b) One page
# of the disk free: deleting Anna removes her results, but the register (two pages without her)
# cannot be written: the notice says that the results were deleted and the name is still
# listed, and it is. (c) The space back: the same deletions succeed. At the end no file is
# named as not saved: the last write of each succeeded.
rmdir "$E2E_DISK/TEMP.\$\$\$"
rm -f "$E2E_DISK"/[Uu][Tt][Ee][Nn][Tt][Ii].*
{
    printf 'ANA\032\070\002'
    id=0
    for name in Anna Luca Sara Paolo Giulia Marta Piero Bruno; do
        id=$((id + 1))
        user $id $name
    done
} >"$E2E_DISK/UTENTI.ANA"
printf 'DAT\032\001\000\001\000\000\002\000\001\000\000' >"$E2E_DISK/UTENTI.DAT" # two aborted games
MENU_PANEL="385 172 $FACE 320 200 $DIMMED" # the results or users menu
QUESTION="480 160 $FACE 590 240 $FACE" NOTICE="140 150 $FACE 320 200 $FACE"
EIGHTH_ROW="64 226" # a pixel of the list's eighth name, light while there is one
# delete_focused N: Enter on the list's focused row, yes to the question.
delete_focused() {
    e2e_key Return
    e2e_wait_screen "$1-question" $QUESTION
    e2e_key s
}
head -c 8m /dev/zero >"$E2E_DISK/.filler" 2>/dev/null || true
e2e_start_to_menu 7
e2e_key F9
e2e_wait_screen 7a-results $MENU_PANEL
e2e_key c
e2e_wait_screen 7a-list 60 150 $LIST 200 75 $FOCUSED_ROW
e2e_key Down
e2e_wait_screen 7a-luca 60 150 $LIST 200 75 $LIST 200 95 $FOCUSED_ROW
delete_focused 7a
e2e_wait_screen 7a-notice $NOTICE
e2e_key Return
e2e_wait_screen 7a-list-again 60 150 $LIST 200 95 $FOCUSED_ROW
e2e_key Escape
e2e_wait_screen 7a-results-again $MENU_PANEL
e2e_key Escape
e2e_wait_screen 7a-menu-again 5 5 $DESKTOP 300 120 $FACE
filler=$(stat -c %s "$E2E_DISK/.filler")
truncate -s $(((filler + 4095) / 4096 * 4096 - 4096)) "$E2E_DISK/.filler"
e2e_key F7
e2e_wait_screen 7b-users $MENU_PANEL
e2e_key l # "Elimina utente"
e2e_wait_screen 7b-list 60 150 $LIST 200 75 $FOCUSED_ROW
delete_focused 7b
# The notice of a deletion cut short: its line, that the results were deleted and the name is
# still listed, is the longest of these notices and widens it over the list's left side.
e2e_wait_screen 7b-notice $NOTICE 60 150 $FACE
e2e_key Return
e2e_wait_screen 7b-list-again 60 150 $LIST 200 75 $FOCUSED_ROW $EIGHTH_ROW $FACE
[ "$(stat -c %s "$E2E_DISK/UTENTI.DAT")" = 9 ] || e2e_fail "Anna's results were not deleted"
[ "$(stat -c %s "$E2E_DISK/UTENTI.ANA")" = $((6 + 8 * 591)) ] || e2e_fail "the register changed"
rm "$E2E_DISK/.filler"
delete_focused 7c
e2e_wait_screen 7c-list-again 60 150 $LIST 200 75 $FOCUSED_ROW $EIGHTH_ROW $LIST
e2e_key Escape
e2e_wait_screen 7c-users-again $MENU_PANEL
e2e_key Escape
e2e_wait_screen 7c-menu-again 5 5 $DESKTOP 300 120 $FACE
e2e_key F9
e2e_wait_screen 7c-results $MENU_PANEL
e2e_key c
e2e_wait_screen 7c-list 60 150 $LIST 200 75 $FOCUSED_ROW # Luca now first
delete_focused 7c-results
e2e_wait_screen 7c-results-list-again 370 170 $LIST 200 75 $FOCUSED_ROW # the question gone
e2e_key Escape
e2e_wait_screen 7c-results-again $MENU_PANEL
e2e_key Escape
quit_from_menu 7c
e2e_wait_exit 0
[ "$(stat -c %s "$E2E_DISK/UTENTI.ANA")" = $((6 + 7 * 591)) ] || e2e_fail "Anna is still registered"
[ "$(stat -c %s "$E2E_DISK/UTENTI.DAT")" = 4 ] || e2e_fail "Luca's results were not deleted"
grep "was not saved" "$E2E_DIR/stderr" && e2e_fail "a file saved at last is named as not saved"

echo "e2e: disk writes passed"
cd /
umount -l "$E2E_DISK"
E2E_DISK=""
if [ "${E2E_KEEP:-0}" = 1 ]; then echo "screenshots in $E2E_DIR"; else rm -rf "$E2E_DIR"; fi

