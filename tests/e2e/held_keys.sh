#!/usr/bin/env bash
# Keys held as long as a child holds a switch, in a real window, through the X server's own
# keyboard with its autorepeat on and fast (a repeat every 10 ms after 0.1 s, where a server
# that sends a release before each repeated press shows it at once). A key held for any time
# acts once: a key still down when a screen opens does nothing there until it is let go and
# pressed again. In three starts, with Enter and with the space bar held 0.7 to 2 s:
#   - on the title screen: the main menu, and not its help (its focused "F1 Aiuto");
#   - on the top ten's OK: the menu, and not the top ten again (its focused "F2 Classifica");
#   - on "Sì" of the game's quit question: the menu after the game, and not its help;
#   - on OK of the notice "Scrivi prima il tuo nome.": the menu, and not its help.
# Each step after a release shows that the screen took no key meanwhile: the next key does what
# that screen says. The program's own repeat still runs: Backspace held in the name field
# deletes the name letter after letter (the start that follows finds no name).
# Usage: held_keys.sh ZEFOWIN DATA-FOLDER XCLOSE ZEFOSYNC
set -euo pipefail
. "$(dirname "$0")/lib.sh"
e2e_begin "$@"
e2e_sync # the player's folder, for the files written there before the first start

xset r on
xset r rate 100 100
xset q | grep -q 'auto repeat delay: *100 *repeat rate: *100' ||
    e2e_fail "the X server's autorepeat could not be set: $(xset q | grep -i repeat)"

# The boxes (width x height + left + top, window pixels) the focus frame covers around the
# focused control of each screen.
TITLE_CONTINUE=216x42+398+336 # "Invio Avanti"
MENU_HELP=206x42+26+22        # "F1 Aiuto", focused when the main menu opens
MENU_DEMO=266x42+308+22       # "Dimostrazione", the next one
MENU_NAME=286x42+96+76        # the name field
NAME_PAST_FIRST=240x20+125+86 # its well past the first letter's cell
MENU_TOP_TEN=206x42+408+76    # "F2 Classifica", focused once F2 has opened the top ten
MENU_SWITCHES=206x42+408+128  # "F6 Sensori", the next one
TOP_TEN_OK=166x42+238+330     # the top ten's OK
GAME_YES=74x46+236+198        # "Sì" of the game's quit question
NOTICE_OK=166x42+238+214      # OK of a notice over the menu

# hold KEY SECONDS: the key down for that long, as a child holds a switch. It goes through the
# X server's keyboard (XTEST) to the window under the pointer, so the server repeats it as it
# repeats a real key; a key sent to the window itself would not be repeated.
hold() {
    xdotool keydown "$1"
    sleep "$2"
    xdotool keyup "$1"
}

# play START KEY TITLE TOP-TEN QUESTION NOTICE: one start of the program, KEY held on each
# screen for the seconds given.
play() {
    local start=$1 key=$2
    rm -f "$E2E_DIR/exit-code"
    e2e_menu_cfg "$E2E_PLAYER/MENU.CFG"
    e2e_start_game
    e2e_find_window
    # The pointer in the window's corner, away from every control: the window has the keyboard.
    xdotool mousemove --window "$E2E_WID" 636 396
    e2e_wait_focus "$start-01-title" "$TITLE_CONTINUE"

    hold "$key" "$3"
    e2e_wait_focus "$start-02-menu" "$MENU_HELP"
    e2e_key F2
    e2e_wait_focus "$start-03-top-ten" "$TOP_TEN_OK"

    hold "$key" "$4"
    e2e_wait_focus "$start-04-menu" "$MENU_TOP_TEN"
    e2e_key Tab
    e2e_wait_focus "$start-05-menu-tab" "$MENU_SWITCHES"

    # A game with the name and exercise of MENU.CFG, left at once through its quit question.
    e2e_key F10
    e2e_wait_screen "$start-06-game" 5 5 84,148,240 5 395 68,160,40
    e2e_key Escape
    e2e_wait_focus "$start-07-game-question" "$GAME_YES"
    hold "$key" "$5"
    e2e_wait_focus "$start-08-menu" "$MENU_HELP"

    # Backspace held at the end of the name "Anna" deletes it all; F10 then says that a name
    # is missing.
    e2e_key alt+n
    e2e_wait_focus "$start-09-name" "$MENU_NAME"
    e2e_type End
    hold BackSpace 1
    # The field empty (its well dark past the caret's cell) before the next key.
    e2e_wait_plain "$start-09-name-empty" "$NAME_PAST_FIRST" 0,0,0
    e2e_key F10
    e2e_wait_focus "$start-10-notice" "$NOTICE_OK"
    hold "$key" "$6"
    e2e_wait_focus "$start-11-menu" "$MENU_HELP"
    e2e_key Tab
    e2e_wait_focus "$start-12-menu-tab" "$MENU_DEMO"

    e2e_key Escape
    e2e_wait_screen "$start-13-menu-quit" 420 320 168,168,168 320 365 168,168,168
    e2e_key s
    e2e_wait_exit 0
}

play 1 Return 0.7 1.0 1.3 2.0
play 2 space 1.3 2.0 0.7 1.0
play 3 Return 2.0 0.7 1.0 1.3

echo "e2e: held keys passed"
if [ "${E2E_KEEP:-0}" = 1 ]; then echo "screenshots in $E2E_DIR"; else rm -rf "$E2E_DIR"; fi
