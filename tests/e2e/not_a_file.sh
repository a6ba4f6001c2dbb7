#!/usr/bin/env bash
# Entries that are no regular file, in a real window: a FIFO where the program reads a file never
# holds it (an open of it would wait for a writer for good, and the window could not be closed),
# and a hard link at the name of the writability probe never empties the file it shares.
#   1. MENU.CFG a FIFO: the start ends at once with code 1, naming MENU.CFG.
#   2. config.ini a FIFO: unreadable, so every key takes its default; the window comes and
#      closes with code 0.
#   3. TMP.$$$ a hard link to another file: F10 starts the game, and the other file keeps every
#      byte.
#   4. ZEFO.STR a FIFO, then a link to a device, then a folder (the update leaves each as the
#      player's): the start ends at once with code 21, saying that it is not a regular file (not
#      that it is a folder) and to remove it, naming what it is; removed, the next start brings
#      the bundled copy back.
#   5. rom8.fon a FIFO, then a link to /dev/zero: the same code, and the line tells to remove it.
# Usage: not_a_file.sh ZEFOWIN DATA-FOLDER XCLOSE ZEFOSYNC
set -euo pipefail
. "$(dirname "$0")/lib.sh"
e2e_begin "$@"
e2e_sync # the player's folder, for the entries planted there before the first start

DESKTOP=0,0,168 FACE=168,168,168 SKY=224,236,252
MENU="5 5 $DESKTOP 300 120 $FACE"

# 1. MENU.CFG a FIFO.
mkfifo "$E2E_PLAYER/MENU.CFG"
set +e # the program's start runs without errexit, so that its code 1 is recorded
e2e_start_game
set -e
e2e_wait_exit 1
grep -q "MENU\.CFG" "$E2E_DIR/stderr" || { cat "$E2E_DIR/stderr" >&2; e2e_fail "MENU.CFG not named"; }
[ -p "$E2E_PLAYER/MENU.CFG" ] || e2e_fail "the FIFO at MENU.CFG was touched"
rm "$E2E_PLAYER/MENU.CFG" "$E2E_DIR/exit-code"

# 2. config.ini a FIFO: the defaults (full screen at the picture's size); config.ini is read
# before the window is made, so the window shows the start went past it.
mv "$E2E_PLAYER/config.ini" "$E2E_DIR/config.ini"
mkfifo "$E2E_PLAYER/config.ini"
e2e_start_game
e2e_find_window
e2e_close_window
e2e_wait_exit 0
rm "$E2E_PLAYER/config.ini" "$E2E_DIR/exit-code"
mv "$E2E_DIR/config.ini" "$E2E_PLAYER/config.ini"

# 3. TMP.$$$ a hard link to another file, then F10.
printf 'keep every byte of this file\r\n' >"$E2E_PLAYER/kept.txt"
cp "$E2E_PLAYER/kept.txt" "$E2E_DIR/kept.copy"
ln "$E2E_PLAYER/kept.txt" "$E2E_PLAYER/TMP.\$\$\$"
e2e_start_game
e2e_find_window
e2e_wait_screen 03-title 5 5 $DESKTOP 300 120 $SKY
e2e_key Return
e2e_wait_screen 03-menu $MENU
e2e_type alt+n A n n a
e2e_click 90 248
e2e_wait_screen 03-chosen 36 248 252,84,84 150 248 252,84,84
e2e_key F10
e2e_wait_screen 03-balloons 5 5 84,148,240 5 395 68,160,40
cmp -s "$E2E_PLAYER/kept.txt" "$E2E_DIR/kept.copy" || e2e_fail "the linked file was changed"
e2e_close_window
e2e_wait_exit 0
cmp -s "$E2E_PLAYER/kept.txt" "$E2E_DIR/kept.copy" || e2e_fail "the linked file was changed"

rm "$E2E_DIR/exit-code"

# 4. ZEFO.STR a FIFO, then a link to a device, then a folder.
rm "$E2E_PLAYER/zefo.str"
for plant in "mkfifo:a FIFO" "ln -s /dev/null:a link to a device" "mkdir:a folder"; do
    ${plant%%:*} "$E2E_PLAYER/zefo.str"
    set +e
    e2e_start_game
    set -e
    e2e_wait_exit 21
    grep -qx "zefowin: fatal error in ZEFO.STR, exit code 21 (not a regular file); remove $E2E_PLAYER/zefo.str (${plant#*:}): the next start brings the bundled copy back" \
        "$E2E_DIR/stderr" || { cat "$E2E_DIR/stderr" >&2; e2e_fail "$plant: not told as no file"; }
    rm -d "$E2E_PLAYER/zefo.str"
    rm "$E2E_DIR/exit-code"
done
e2e_sync
cmp -s "$E2E_DIR/data/zefo.str" "$E2E_PLAYER/zefo.str" || e2e_fail "ZEFO.STR deleted did not come back"

# 5. rom8.fon, the system font read at the start, a FIFO, then a link to /dev/zero: code 21
# too, with the remedy.
rm "$E2E_PLAYER/rom8.fon"
for plant in "mkfifo:a FIFO" "ln -s /dev/zero:a link to a device"; do
    ${plant%%:*} "$E2E_PLAYER/rom8.fon"
    set +e
    e2e_start_game
    set -e
    e2e_wait_exit 21
    grep -qx "zefowin: fatal error in ROM8.fon, exit code 21 (not a regular file); remove $E2E_PLAYER/rom8.fon (${plant#*:}): the next start brings the bundled copy back" \
        "$E2E_DIR/stderr" || { cat "$E2E_DIR/stderr" >&2; e2e_fail "$plant: not told with its remedy"; }
    rm "$E2E_PLAYER/rom8.fon" "$E2E_DIR/exit-code"
done
e2e_sync
cmp -s "$E2E_DIR/data/rom8.fon" "$E2E_PLAYER/rom8.fon" || e2e_fail "rom8.fon deleted did not come back"

echo "e2e: entries that are no file passed"
if [ "${E2E_KEEP:-0}" = 1 ]; then echo "screenshots in $E2E_DIR"; else rm -rf "$E2E_DIR"; fi
