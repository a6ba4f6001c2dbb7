#!/usr/bin/env bash
# Starting on damaged or odd files, in a real window with real keys:
# - an empty MENU.CFG counts as missing: the game starts with the defaults and its end writes the
#   file whole; a SWITCHES.INI that ends with a blank line opens the switch set-up at F6;
# - a damaged ZEFO.STR (cut short, a section renamed), which the update keeps as the player's own
#   change, ends the start with code 1 naming the file, the section and the entry, before the
#   screen that needs the lost text is drawn;
# - a DISPLAY that no X server answers ends the start with one line naming it (code 258, which
#   reaches the shell as 2) instead of a game drawn as text in the terminal.
# Usage: odd_start.sh ZEFOWIN DATA-FOLDER XCLOSE ZEFOSYNC
set -euo pipefail
program=$1 data=$2 sync=$4
E2E_XCLOSE=$3
. "$(dirname "$0")/lib.sh"
folders=()
cleanup() {
    e2e_stop_x
    if [ "${E2E_KEEP:-0}" = 1 ]; then echo "screenshots in ${folders[*]}"; else rm -rf "${folders[@]}"; fi
}
trap cleanup EXIT
e2e_start_x

# The boxes (width x height + left + top, window pixels) the focus frame covers.
TITLE_CONTINUE=216x42+398+336 # "Invio Avanti" of the title screen
MENU_HELP=206x42+26+22        # "F1 Aiuto", focused when the main menu opens
SETUP_CLOSE=22x22+574+46      # the switch set-up's close box
MENU_SWITCHES=206x42+408+128  # "F6 Sensori", focused again after the set-up

# A fresh checkout, its player's folder made by a first update: the player's changes to bundled
# files made after it are kept by every start.
install() {
    e2e_install "$program" "$data" "$sync"
    folders+=("$E2E_DIR")
    e2e_sync
}

# Empty MENU.CFG and SWITCHES.INI ending with a blank line.
install
: >"$E2E_PLAYER/MENU.CFG"
printf '\r\n' >>"$E2E_PLAYER/SWITCHES.INI"
e2e_start_game
e2e_find_window
e2e_wait_focus 01-title "$TITLE_CONTINUE"
e2e_key Return
e2e_wait_focus 02-menu "$MENU_HELP"
e2e_key F6
e2e_wait_focus 03-switch-setup "$SETUP_CLOSE"
e2e_key Escape
e2e_wait_focus 04-menu "$MENU_SWITCHES"
e2e_close_window
e2e_wait_exit 0
[ "$(stat -c %s "$E2E_PLAYER/MENU.CFG")" = 589 ] || e2e_fail "MENU.CFG not written whole"

# A damaged ZEFO.STR. A file cut short or without its PROJECT section ends at the title screen;
# one without its MENU section gets through the title screen and ends before the main menu.
damaged_start() {
    local how=$1 said=$2
    install
    local str="$E2E_PLAYER/zefo.str" size
    size=$(stat -c %s "$str")
    case $how in
    cut-70 | cut-90)
        head -c $((size * ${how#cut-} / 100)) "$data/zefo.str" >"$str"
        ;;
    project) sed -i 's/^\[PROJECT&\]/[Project\&]/' "$str" ;;
    menu) sed -i 's/^\[MENU&\]/[Menu\&]/' "$str" ;;
    esac
    # The program's subshell must not take on -e, or it ends with the program before it notes
    # the exit code.
    set +e
    e2e_start_game
    set -e
    if [ "$how" = menu ]; then
        e2e_find_window
        e2e_wait_focus "05-title-$how" "$TITLE_CONTINUE"
        e2e_key Return
    fi
    e2e_wait_exit 1
    grep -q "fatal error in ZEFO.STR (no text for entry $said), exit code 1" "$E2E_DIR/stderr" ||
        { cat "$E2E_DIR/stderr" >&2; e2e_fail "ZEFO.STR $how: the entry is not named"; }
}
damaged_start cut-70 "6 of section PROJECT"
damaged_start cut-90 "6 of section PROJECT"
damaged_start project "6 of section PROJECT"
damaged_start menu "1 of section MENU"

# A display that no X server answers.
install
unused=1999
while [ -e "/tmp/.X11-unix/X$unused" ]; do unused=$((unused + 1)); done
(cd "$E2E_DIR" && DISPLAY=":$unused" ZEFO_DATA_DIR=$E2E_PLAYER timeout 60 bash tools/run.sh \
    >"$E2E_DIR/stdout" 2>"$E2E_DIR/stderr" && echo 0 >"$E2E_DIR/exit-code" ||
    echo $? >"$E2E_DIR/exit-code")
e2e_wait_exit 2
grep -q "^zefowin: no display found (the X display :$unused cannot be opened: .*), exit code 258" \
    "$E2E_DIR/stderr" || { cat "$E2E_DIR/stderr" >&2; e2e_fail "the display is not named"; }
[ ! -s "$E2E_DIR/stdout" ] || e2e_fail "the game wrote to the terminal"

echo "e2e: odd start passed"
