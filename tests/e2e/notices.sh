#!/usr/bin/env bash
# What a teacher and a switch child meet is told right, in a real window:
#   1. MENU.CFG in switch mode with a driver the game does not know (XYZ.DRV): F10 brings the
#      notice of a sensor that is not ready and no game; the switch set-up (F6) shows the driver
#      in a row of its own, chosen, after the eight lines of SWITCHES.INI.
#   2. The chosen exercise made immutable (chattr +i) in a folder that can be written: "Elimina
#      esercizio" leaves it, and the end names it as not deleted, "ESERCIZI/ANIMALI.PAC" (the
#      part is skipped where no file can be made immutable).
# Usage: notices.sh ZEFOWIN DATA-FOLDER XCLOSE ZEFOSYNC
set -euo pipefail
. "$(dirname "$0")/lib.sh"
e2e_begin "$@"
e2e_sync
PROTECTED="$E2E_PLAYER/ESERCIZI/ANIMALI.PAC"
trap 'chattr -i "$PROTECTED" 2>/dev/null || true; e2e_stop_x' EXIT

FACE=168,168,168 CHOSEN=252,84,84 ROWS=0,0,0
NOTICE_OK=166x42+238+214 # the focus frame on the notice's OK

# Anna, the balloon game on ANIMALI; then switch mode (input mode 2) and the driver XYZ.DRV.
e2e_menu_cfg "$E2E_PLAYER/MENU.CFG"
printf '\002' | dd of="$E2E_PLAYER/MENU.CFG" bs=1 seek=57 conv=notrunc status=none
printf '\007XYZ.DRV' | dd of="$E2E_PLAYER/MENU.CFG" bs=1 seek=61 conv=notrunc status=none

# 1. F10: the notice over the menu, no game.
e2e_start_to_menu 01
e2e_key F10
e2e_wait_focus 01-not-ready "$NOTICE_OK"
e2e_key Return
e2e_wait_screen 01-menu-again 5 5 0,0,168 300 120 $FACE
# F6: the ninth row, the unknown driver, chosen at the list's last visible row.
e2e_key F6
e2e_wait_screen 01-switches 450 230 $ROWS 500 265 $CHOSEN 500 178 $ROWS
e2e_key Escape
e2e_wait_screen 01-menu-after 5 5 0,0,168 300 120 $FACE
e2e_close_window
e2e_wait_exit 0
rm "$E2E_DIR/exit-code"

# 2. The exercise made immutable, then deleted from the exercises menu.
if ! chattr +i "$PROTECTED" 2>/dev/null; then
    echo "e2e: no file can be made immutable here: the deletion's part is skipped"
else
    e2e_start_to_menu 02
    e2e_key alt+e # Esercizi: its menu, the first row lit
    e2e_wait_screen 02-exercises 560 275 $ROWS
    e2e_key l # Elimina esercizio: the question, "Sì" chosen
    e2e_wait_focus 02-question 74x46+286+298
    e2e_key Return # the notice: "Esercizio non eliminato: ANIMALI.PAC", "Il file è protetto."
    e2e_wait_focus 02-not-deleted "$NOTICE_OK"
    e2e_key Return
    e2e_wait_screen 02-exercises-again 560 335 $ROWS
    e2e_close_window
    e2e_wait_exit 0
    [ -f "$PROTECTED" ] || e2e_fail "the protected exercise went"
    grep -qx "zefowin: ESERCIZI/ANIMALI.PAC was not deleted (Operation not permitted)" \
        "$E2E_DIR/stderr" || { cat "$E2E_DIR/stderr" >&2; e2e_fail "the end does not name it"; }
    chattr -i "$PROTECTED"
fi

echo "e2e: notices passed"
if [ "${E2E_KEEP:-0}" = 1 ]; then echo "screenshots in $E2E_DIR"; else rm -rf "$E2E_DIR"; fi
