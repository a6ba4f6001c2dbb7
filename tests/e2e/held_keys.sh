#!/usr/bin/env bash
# Keys held as long as a child holds a switch, in a real window: a key still down when a screen
# opens does nothing there until it is let go and pressed again. Enter held for 0.8 s on the
# title screen goes on to the main menu and no further (the menu's focused "F1 Aiuto" would open
# the help); the space bar held for 0.4 s on the top ten's OK closes the table and leaves the
# menu as it is (its focused "F2 Classifica" would open the table again). Each step after a
# release shows that the screen took no key meanwhile: the next key does what that screen says.
# Usage: held_keys.sh ZEFOWIN DATA-FOLDER XCLOSE
set -euo pipefail
. "$(dirname "$0")/lib.sh"
e2e_begin "$@"
rm -f "$E2E_DIR/data/MENU.CFG"

# The boxes (width x height + left + top, window pixels) the focus frame covers around the
# focused control of each screen.
TITLE_CONTINUE=216x42+398+336 # "Invio Avanti"
MENU_HELP=206x42+26+22        # "F1 Aiuto", focused when the main menu opens
MENU_TOP_TEN=206x42+408+76    # "F2 Classifica", focused once F2 has opened the top ten
MENU_SWITCHES=206x42+408+128  # "F6 Sensori", the next one
TOP_TEN_OK=166x42+238+330     # the top ten's OK

# hold KEY SECONDS: the key down for that long, as a child holds a switch.
hold() {
    xdotool keydown --window "$E2E_WID" "$1"
    sleep "$2"
    xdotool keyup --window "$E2E_WID" "$1"
}

e2e_start_game
e2e_find_window
e2e_wait_focus 01-title "$TITLE_CONTINUE"

# Enter held on the title screen: the main menu, and not its help.
hold Return 0.8
e2e_wait_focus 02-menu "$MENU_HELP"
e2e_key F2
e2e_wait_focus 03-top-ten "$TOP_TEN_OK"

# The space bar held on the top ten's OK: the menu, and not the top ten again.
hold space 0.4
e2e_wait_focus 04-menu "$MENU_TOP_TEN"
e2e_key Tab
e2e_wait_focus 05-menu-tab "$MENU_SWITCHES"

e2e_key Escape
e2e_wait_screen 07-menu-quit 420 320 168,168,168 320 365 168,168,168
e2e_key s
e2e_wait_exit 0
echo "e2e: held keys passed"
if [ "${E2E_KEEP:-0}" = 1 ]; then echo "screenshots in $E2E_DIR"; else rm -rf "$E2E_DIR"; fi
