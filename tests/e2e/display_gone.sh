#!/usr/bin/env bash
# An X server that goes away while the program is connected, in a real window: the test's own
# Xvfb is ended (by its process id) at the title, at the main menu, in the switch set-up dialog
# and in a balloon game, by SIGTERM (a server shut down) or SIGKILL (a server that dies). Each
# time the program ends with one line of its own on standard error, naming the display, and the
# code 258 (2 as the parent sees it, cut to 8 bits): no line of Xlib's, no code 1.
# Usage: display_gone.sh ZEFOWIN DATA-FOLDER XCLOSE ZEFOSYNC
set -euo pipefail
. "$(dirname "$0")/lib.sh"
e2e_begin "$@"
e2e_sync

DESKTOP=0,0,168 FACE=168,168,168 SKY=224,236,252
TITLE="5 5 $DESKTOP 300 120 $SKY"
MENU="5 5 $DESKTOP 300 120 $FACE"

# end_x_and_expect NAME SIGNAL: ends the X server with SIGNAL and awaits the program's end; the
# lines that standard error got from then on must be the program's one line.
end_x_and_expect() {
    local before display=$DISPLAY got
    before=$(wc -l <"$E2E_DIR/stderr")
    kill -s "$2" "$E2E_XVFB_PID"
    wait "$E2E_XVFB_PID" 2>/dev/null || true
    E2E_XVFB_PID=
    e2e_wait_exit 2
    got=$(tail -n +"$((before + 1))" "$E2E_DIR/stderr")
    [ "$got" = "zefowin: the X display $display went away, exit code 258 (video mode failed)" ] ||
        { cat "$E2E_DIR/stderr" >&2; e2e_fail "$1: the display's end told otherwise"; }
    rm -f "$E2E_DIR/exit-code"
    e2e_start_x
}

# Anna, the balloon game on ANIMALI: F10 at the menu starts it.
e2e_menu_cfg "$E2E_PLAYER/MENU.CFG"

# The program is started without errexit, so that its end with a code other than 0 is
# recorded.
# 1. At the title.
set +e
e2e_start_game
set -e
e2e_find_window
e2e_wait_screen 01-title $TITLE
end_x_and_expect title TERM

# 2. At the main menu.
set +e
e2e_start_to_menu 02
set -e
end_x_and_expect menu KILL

# 3. In the switch set-up dialog (F6), a modal dialog's own loop.
set +e
e2e_start_to_menu 03
set -e
e2e_key F6
e2e_wait_screen 03-switches 450 230 0,0,0 300 178 168,0,0
end_x_and_expect dialog TERM

# 4. In a balloon game.
set +e
e2e_start_to_menu 04
set -e
e2e_key F10
e2e_wait_screen 04-balloons 5 5 84,148,240 5 395 68,160,40
end_x_and_expect game KILL

echo "e2e: display gone passed"
if [ "${E2E_KEEP:-0}" = 1 ]; then echo "screenshots in $E2E_DIR"; else rm -rf "$E2E_DIR"; fi
