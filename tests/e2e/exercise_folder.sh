#!/usr/bin/env bash
# The exercise folder kept on a memory stick through a link of the player's, in a real window,
# started with the stick not plugged in (nothing at the link's end):
#   1. The start's update leaves the folder as it is, and the game says so in one line on
#      standard error; the window opens; nothing is made at the link's name nor at its end.
#   2. A click on the empty exercise list shows the notice of the missing folder; Enter closes it.
#   3. The stick plugged in again (the link's end there): a click on the list reads it again and
#      chooses the first exercise, and F10 plays it.
# Usage: exercise_folder.sh ZEFOWIN DATA-FOLDER XCLOSE ZEFOSYNC
set -euo pipefail
. "$(dirname "$0")/lib.sh"
e2e_begin "$@"
e2e_sync # the player's folder, changed before the first start

STICK="$E2E_DIR/chiavetta"
e2e_menu_cfg "$E2E_PLAYER/MENU.CFG"
mv "$E2E_PLAYER/ESERCIZI" "$E2E_DIR/copia"
ln -s "$STICK/esercizi" "$E2E_PLAYER/ESERCIZI"

NOTICE_OK=166x42+238+214 # the notice's OK
LIST=166x148+26+232      # the exercise list, focused again after the notice

# 1. The start. The program's subshell must not take on -e, or it ends with the program before
# it notes the exit code.
set +e
e2e_start_to_menu 1
set -e
grep -qx "zefowin: ESERCIZI leads to $STICK/esercizi, which is not there: no exercises until it is" \
    "$E2E_DIR/stderr" || { cat "$E2E_DIR/stderr" >&2; e2e_fail "the start does not say it"; }
# Said once, by the game: the update says nothing of it.
! grep -q "ESERCIZI is a link that leads to no folder" "$E2E_DIR/stderr" ||
    { cat "$E2E_DIR/stderr" >&2; e2e_fail "the update says it too"; }
[ -L "$E2E_PLAYER/ESERCIZI" ] || e2e_fail "the link at ESERCIZI is gone"
[ ! -e "$STICK" ] || e2e_fail "something was made at the link's end"

# 2. The list chosen: the notice.
e2e_click 90 248
e2e_wait_focus 2-notice $NOTICE_OK
e2e_key Return
e2e_wait_focus 2-list $LIST
[ ! -e "$STICK" ] || e2e_fail "something was made at the link's end"

# 3. The stick back: the list is there again, and a game plays.
mkdir "$STICK"
mv "$E2E_DIR/copia" "$STICK/esercizi"
e2e_click 90 248
e2e_wait_screen 3-chosen 36 248 252,84,84 150 248 252,84,84
e2e_key F10
e2e_wait_screen 3-balloons 5 5 84,148,240 5 395 68,160,40
e2e_close_window
e2e_wait_exit 0

echo "e2e: exercise folder on a stick passed"
if [ "${E2E_KEEP:-0}" = 1 ]; then echo "screenshots in $E2E_DIR"; else rm -rf "$E2E_DIR"; fi
