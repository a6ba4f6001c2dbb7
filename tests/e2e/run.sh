#!/usr/bin/env bash
# The smoke path: the real program in a real X window, started with tools/run.sh for a player
# who has never played (the first start makes the player's folder from the bundled data), driven
# with real keys and clicks. Each stage is checked on a screenshot by colours only that screen
# has.
# Usage: run.sh ZEFOWIN DATA-FOLDER XCLOSE ZEFOSYNC
set -euo pipefail
. "$(dirname "$0")/lib.sh"
e2e_begin "$@"
[ ! -e "$E2E_PLAYER" ] || e2e_fail "the player's folder is there before the first start"

DESKTOP=0,0,168 FACE=168,168,168 DIMMED=84,84,84 SKY=224,236,252 SELECTED=252,84,84
MENU="5 5 $DESKTOP 300 120 $FACE"
# The quit question's face on both sides and the yellow frame of its focused "yes" button, in a
# game and over the menu.
QUIT="225 200 $FACE 410 200 $FACE 237 220 252,252,84"
MENU_QUIT="420 320 $FACE 320 365 $FACE 237 350 252,252,84"
# The chosen game kind: the dot of its radio button.
KIND1="62 158 0,0,0 62 188 $FACE" KIND2="62 158 $FACE 62 188 0,0,0"
# The first row of the exercise list, chosen.
FIRST_ROW="36 248 $SELECTED 150 248 $SELECTED"

# Title screen: the framed picture's sky inside the blue desktop.
e2e_start_game
e2e_find_window
e2e_wait_screen 01-title 5 5 $DESKTOP 300 120 $SKY
# The game plays in the player's folder, made from the bundled data and recorded.
[ -s "$E2E_PLAYER/.bundled" ] || e2e_fail "the player's folder holds no record of the bundle"
cmp -s "$E2E_DIR/data/zefo.str" "$E2E_PLAYER/zefo.str" || e2e_fail "ZEFO.STR was not installed"

# Main menu.
e2e_key Return
e2e_wait_screen 02-menu $MENU $KIND1

# A start without a name is refused with a notice over the dimmed menu.
e2e_key F10
e2e_wait_screen 03-no-name 300 120 $DIMMED 320 180 $FACE
e2e_key Return
e2e_wait_screen 03-menu $MENU

# A name (Alt+N goes to the name field), the first exercise of the balloon game, then play.
e2e_type alt+n A n n a
e2e_click 90 248
e2e_wait_screen 03-chosen $FIRST_ROW
e2e_key F10
e2e_wait_screen 04-balloons 5 5 84,148,240 5 395 68,160,40
# Esc asks the quit question; "s" (yes) ends the game and the menu comes back.
e2e_key Escape
e2e_wait_screen 05-quit-question $QUIT
e2e_key s
e2e_wait_screen 06-menu $MENU

# The shooting range: game kind 2, its first exercise.
e2e_key 2
e2e_wait_screen 07-kind $KIND2
e2e_click 90 248
e2e_wait_screen 07-chosen $FIRST_ROW
e2e_key F10
e2e_wait_screen 07-range 20 340 204,40,56
e2e_key Escape
e2e_wait_screen 07-quit-question $QUIT
e2e_key s
e2e_wait_screen 07-menu $MENU

# The demonstration of the balloon game.
e2e_key 1
e2e_wait_screen 08-kind $KIND1
e2e_key d
e2e_wait_screen 08-demonstration 5 395 68,160,40
e2e_key Escape
e2e_wait_screen 08-quit-question $QUIT
e2e_key s
e2e_wait_screen 09-menu $MENU

# Quit from the menu: exit code 0 and MENU.CFG written with the choices made.
e2e_key Escape
e2e_wait_screen 09-quit-question $MENU_QUIT
e2e_key s
e2e_wait_exit 0
cfg="$E2E_PLAYER/MENU.CFG"
[ "$(stat -c %s "$cfg")" = 589 ] || e2e_fail "MENU.CFG not written"
[ ! -e "$E2E_DIR/data/MENU.CFG" ] || e2e_fail "MENU.CFG was written into the checkout's data"
[ "$(head -c 5 "$cfg" | od -An -c | tr -d ' ')" = '004Anna' ] || e2e_fail "MENU.CFG: name not kept"
[ "$(od -An -tu1 -j 39 -N 1 "$cfg" | tr -d ' ')" = 1 ] || e2e_fail "MENU.CFG: game kind not kept"

# Closing the window at any stage ends the program with code 0 and writes MENU.CFG as the
# program's own quit does: nothing changed in these sessions, so it stays as it was.
before=$(md5sum <"$cfg")
for stage in title menu game; do
    rm -f "$E2E_DIR/exit-code"
    e2e_start_game
    e2e_find_window
    e2e_wait_screen "10-close-$stage" 5 5 $DESKTOP 300 120 $SKY
    if [ $stage != title ]; then
        e2e_key Return
        e2e_wait_screen "10-close-$stage" $MENU
    fi
    if [ $stage = game ]; then
        e2e_key F10
        e2e_wait_screen "10-close-$stage" 5 5 84,148,240 5 395 68,160,40
    fi
    e2e_close_window
    e2e_wait_exit 0
    [ "$(md5sum <"$cfg")" = "$before" ] || e2e_fail "MENU.CFG changed when the window closed ($stage)"
done

# A session's choices survive a window close. Keys as X sends them: Delete (character 127)
# deletes, Alt+2 chooses the shooting range from inside the name field.
rm -f "$E2E_DIR/exit-code"
e2e_start_game
e2e_find_window
e2e_wait_screen 11-title 5 5 $DESKTOP 300 120 $SKY
e2e_key Return
e2e_wait_screen 11-menu $MENU
e2e_type alt+n End BackSpace BackSpace BackSpace BackSpace x B r u n o Home Delete alt+2
e2e_wait_screen 11-name-and-kind $KIND2
e2e_close_window
e2e_wait_exit 0
[ "$(head -c 6 "$cfg" | od -An -c | tr -d ' ')" = '005Bruno' ] || e2e_fail "MENU.CFG: name typed before the close not kept"
[ "$(od -An -tu1 -j 39 -N 1 "$cfg" | tr -d ' ')" = 2 ] || e2e_fail "MENU.CFG: Alt+2 did not choose the shooting range"

# A click with no delay between press and release (a touch screen, a switch interface)
# chooses the balloon game again.
rm -f "$E2E_DIR/exit-code"
e2e_start_game
e2e_find_window
e2e_wait_screen 12-title 5 5 $DESKTOP 300 120 $SKY
e2e_key Return
e2e_wait_screen 12-menu $MENU $KIND2
xdotool mousemove --window "$E2E_WID" 120 158 click 1
e2e_wait_screen 12-quick-click $KIND1
e2e_close_window
e2e_wait_exit 0
[ "$(od -An -tu1 -j 39 -N 1 "$cfg" | tr -d ' ')" = 1 ] || e2e_fail "a click with no delay was lost"

echo "e2e: smoke path passed"
# E2E_KEEP=1 keeps the screenshots to look at.
if [ "${E2E_KEEP:-0}" = 1 ]; then echo "screenshots in $E2E_DIR"; else rm -rf "$E2E_DIR"; fi
