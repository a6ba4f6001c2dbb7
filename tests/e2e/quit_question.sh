#!/usr/bin/env bash
# The quit question in a real window, with real keys: Esc operates the close box, and once the
# question is answered "No" (or closed with Esc) the focus is back on the control that had it
# before, so Enter does what the screen says. On the title screen Esc, N, Enter, Enter goes on to
# the main menu and opens its help (its focused button) instead of asking again and ending the
# program on the question's "Sì"; the main menu does the same after "No" and after Esc.
# Every step waits for the focus frame to stand where it should, never for a fixed time.
# Usage: quit_question.sh ZEFOWIN DATA-FOLDER XCLOSE ZEFOSYNC
set -euo pipefail
. "$(dirname "$0")/lib.sh"
e2e_begin "$@"

# The boxes (width x height + left + top, window pixels) the focus frame covers around the
# focused control of each screen.
TITLE_CONTINUE=216x42+398+336 # "Invio Avanti"
TITLE_YES=74x46+46+328        # "Sì" of the title screen's question
MENU_HELP=206x42+26+22        # "F1 Aiuto", focused when the main menu opens
MENU_YES=74x46+236+328        # "Sì" of the main menu's question
HELP_VIEWER=566x306+38+58     # the text of the menu's help

e2e_start_game
e2e_find_window
e2e_wait_focus 01-title "$TITLE_CONTINUE"

# Title screen: Esc, N, Enter, Enter.
e2e_key Escape
e2e_wait_focus 02-title-question "$TITLE_YES"
e2e_key n
e2e_wait_focus 03-title-after-no "$TITLE_CONTINUE"
e2e_key Return
e2e_wait_focus 04-menu "$MENU_HELP"
e2e_key Return
e2e_wait_focus 05-menu-help "$HELP_VIEWER"
e2e_key Escape
e2e_wait_focus 06-menu "$MENU_HELP"

# Main menu: the question answered "No", then closed with Esc; Enter opens the help each time.
for answer in n Escape; do
    e2e_key Escape
    e2e_wait_focus "07-menu-question-$answer" "$MENU_YES"
    e2e_key "$answer"
    e2e_wait_focus "08-menu-after-$answer" "$MENU_HELP"
    e2e_key Return
    e2e_wait_focus "09-menu-help-$answer" "$HELP_VIEWER"
    e2e_key Escape
    e2e_wait_focus "10-menu-$answer" "$MENU_HELP"
done

# Still running: the window closes it with code 0.
e2e_close_window
e2e_wait_exit 0

echo "e2e: quit question passed"
# E2E_KEEP=1 keeps the screenshots to look at.
if [ "${E2E_KEEP:-0}" = 1 ]; then echo "screenshots in $E2E_DIR"; else rm -rf "$E2E_DIR"; fi
