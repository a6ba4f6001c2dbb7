#!/usr/bin/env bash
# Exercise lists as teachers save them, in a real window:
#   1. A list saved by a spreadsheet as CSV (each row four cells in quotes between semicolons)
#      is not played: F10 brings the notice of three lines; Enter closes it, back to the menu.
#   2. The exercise editor shows that file as the game reads it: "Modifica" brings the same
#      notice instead of the editor, and the file stays as it was.
#   3. A list whose words hold a comma and a blank ("sì, grazie") is played.
#   4. A list of Windows-1252 with curly quotes brings the notice of two lines.
#   5. The exercise folder linked to a stick not plugged in, at a path of 120 letters: a click
#      on the list brings the notice of the missing folder (its line keeps the path's start and
#      end; the screenshot 5-notice shows it).
# Usage: exercise_lists.sh ZEFOWIN DATA-FOLDER XCLOSE ZEFOSYNC
set -euo pipefail
. "$(dirname "$0")/lib.sh"
e2e_begin "$@"
e2e_sync

e2e_menu_cfg "$E2E_PLAYER/MENU.CFG" # ANIMALI of the balloon game chosen
LIST="$E2E_PLAYER/ESERCIZI/ANIMALI.PAC"
rm "$E2E_PLAYER"/ESERCIZI/ANIMALI.*
printf '"cane";"topo";"gallo";"gatto"\r\n"sole";"mare";"luna";"stella"\r\n' >"$LIST"
printf '"rosa";"viola";"giglio";"tulipano"\r\n"uno";"due";"tre";"quattro"\r\n' >>"$LIST"
printf '"rosso";"blu";"verde";"giallo"\r\n"pane";"latte";"uova";"burro"\r\n' >>"$LIST"
cp "$LIST" "$E2E_DIR/csv"

DESKTOP=0,0,168 FACE=168,168,168 DIMMED=84,84,84 SKY=84,148,240 GRASS=68,160,40
MENU="5 5 $DESKTOP 300 120 $FACE"
NOTICE3_OK=166x42+238+244 # the OK of a notice of three lines
NOTICE2_OK=166x42+238+214 # the OK of a notice of two lines

# 1. The game: the notice, not the balloons.
e2e_start_to_menu 1
e2e_key F10
e2e_wait_focus 1-notice $NOTICE3_OK
e2e_key Return
e2e_wait_screen 1-menu-again $MENU

# 2. The editor: the same notice; the file untouched.
e2e_key alt+e
e2e_wait_screen 2-exercise-menu 400 276 0,0,0 300 340 0,0,0 300 120 $DIMMED
e2e_key m
e2e_wait_focus 2-notice $NOTICE3_OK
e2e_key Return
e2e_wait_screen 2-exercise-menu-again 400 276 0,0,0 300 340 0,0,0 300 120 $DIMMED
e2e_key Escape
e2e_wait_screen 2-menu $MENU
cmp -s "$LIST" "$E2E_DIR/csv" || e2e_fail "the spreadsheet's file was changed"

# 3. Words with a comma and a blank: played.
printf 's\354, grazie\r\nno, grazie\r\ngrazie, ciao\r\nciao, ciao\r\n' >"$LIST"
e2e_key F10
e2e_wait_screen 3-balloons 5 5 $SKY 5 395 $GRASS
e2e_close_window
e2e_wait_exit 0

# 4. Windows-1252 with curly quotes: named.
printf 'citt\340\r\n\223gatto\224\r\nc\r\nd\r\n' >"$LIST"
e2e_start_to_menu 4
e2e_key F10
e2e_wait_focus 4-notice $NOTICE2_OK
e2e_key Return
e2e_wait_screen 4-menu-again $MENU
e2e_close_window
e2e_wait_exit 0

# 5. A long path to a stick not plugged in.
stick="/media/maestra/KINGSTON-8GB/Scuola-Primaria-Manzoni/"
folder="/ESERCIZI-CLASSE-TERZA"
while [ $((${#stick} + ${#folder})) -lt 120 ]; do stick+="a"; done
rm -r "$E2E_PLAYER/ESERCIZI"
ln -s "$stick$folder" "$E2E_PLAYER/ESERCIZI"
set +e # the program's subshell must not take on -e, or it ends before noting the exit code
e2e_start_to_menu 5
set -e
e2e_click 90 248
e2e_wait_focus 5-notice $NOTICE2_OK
e2e_key Return
e2e_wait_focus 5-list 166x148+26+232
e2e_close_window
e2e_wait_exit 0

echo "e2e: exercise lists as teachers save them passed"
if [ "${E2E_KEEP:-0}" = 1 ]; then echo "screenshots in $E2E_DIR"; else rm -rf "$E2E_DIR"; fi
