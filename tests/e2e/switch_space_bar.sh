#!/usr/bin/env bash
# The space bar as the switch, in a real window with real keys: chosen with F6 ("Sensori", the
# space bar's line), then a balloon game with the dart ready. Esc, Tab, space answers "No" to
# the quit question; that space was the question's, so the game plays on without a throw: the
# balloons time out and the log's next record is "no answer", not an answer the child never
# gave. A tap made in the game afterwards still throws the dart: the record after is an answer.
# Usage: switch_space_bar.sh ZEFOWIN DATA-FOLDER XCLOSE ZEFOSYNC
set -euo pipefail
. "$(dirname "$0")/lib.sh"
e2e_begin "$@"
e2e_sync # the player's folder, for the files written there before the first start
e2e_menu_cfg "$E2E_PLAYER/MENU.CFG"

DESKTOP=0,0,168 FACE=168,168,168 SKY=84,148,240 GRASS=68,160,40 FOCUS=$E2E_FOCUS DOT=0,0,0
MENU="5 5 $DESKTOP 300 120 $FACE"
LABEL_HIGHLIGHT="rgb(48,48,96)" # the label of the balloon the scan stands on
QUIT="225 200 $FACE 410 200 $FACE"
RK_START=1 RK_CORRECT=2 RK_WRONG=3 RK_NO_ANSWER=4

# The kinds of the records in the player's log, in file order (after its 4-byte header: an
# entry is the player's id, the record's length, then the record, whose first byte is its kind).
log_kinds() {
    local file bytes p len
    file=$(find "$E2E_PLAYER" -maxdepth 1 -iname utenti.dat | head -1)
    [ -n "$file" ] || return 0
    read -ra bytes <<<"$(od -An -v -tu1 "$file" | tr -s ' \n' ' ')"
    p=4
    while [ $((p + 4)) -lt "${#bytes[@]}" ]; do
        len=$((bytes[p + 2] + 256 * bytes[p + 3]))
        printf '%s ' "${bytes[p + 4]}"
        p=$((p + 4 + len))
    done
}
# True once the log holds N records.
log_holds() {
    local kinds
    read -ra kinds <<<"$(log_kinds)"
    E2E_WHY="the log holds: ${kinds[*]:-nothing}"
    [ "${#kinds[@]}" -ge "$1" ]
}
# The kind of record N (1-based).
log_kind() {
    local kinds
    read -ra kinds <<<"$(log_kinds)"
    echo "${kinds[$1 - 1]}"
}

# True when the scan stands on a balloon (its label shows the highlight): the dart is ready.
scan_shown() {
    e2e_shot "$1" 2>/dev/null || return 1
    [ "$(convert "$E2E_DIR/$1.png" -fill black +opaque "$LABEL_HIGHLIGHT" -format '%@' info: \
        2>/dev/null)" != 0x0+640+400 ]
}

scan_gone() {
    e2e_shot "$1" 2>/dev/null && ! scan_shown "$1"
}

e2e_start_game
e2e_find_window
e2e_wait_screen 01-title 5 5 $DESKTOP 300 120 224,236,252
e2e_key Return
e2e_wait_screen 02-menu $MENU

# The switches: F6, "Sensori" (the space bar's line is the one chosen), closed with Esc.
e2e_key F6
e2e_wait_screen 03-switches 195 85 $DOT 195 113 $FACE
e2e_key s
e2e_wait_screen 04-switches-on 195 85 $FACE 195 113 $DOT
e2e_key Escape
e2e_wait_screen 05-menu $MENU

e2e_key F10
e2e_wait_screen 06-game 5 5 $SKY 5 395 $GRASS
e2e_wait_for "the scan on a balloon" scan_shown 07-dart-ready
log_holds 1 && [ "$(log_kind 1)" = $RK_START ] || e2e_fail "the game's start is not recorded"

# The quit question answered "No" with the space bar.
e2e_key Escape
e2e_wait_screen 08-quit-question $QUIT 237 220 $FOCUS
e2e_key Tab
e2e_wait_screen 09-quit-no $QUIT 333 220 $FOCUS
e2e_key space
# The game plays on untouched until the balloons time out.
e2e_wait_for "the log's next record" log_holds 2
e2e_shot 10-after-no
kind=$(log_kind 2)
[ "$kind" = $RK_NO_ANSWER ] ||
    e2e_fail "after \"No\" the log records kind $kind, not \"no answer\": the question's space was played in the game"

# A tap in the game throws the dart once the balloons have come back and the scan shows again.
e2e_wait_for "the balloons leaving" scan_gone 11-balloons-leaving
e2e_wait_for "the scan on a balloon again" scan_shown 11-dart-ready-again
e2e_key space
e2e_wait_for "the answer's record" log_holds 3
e2e_shot 12-thrown
kind=$(log_kind 3)
[ "$kind" = $RK_CORRECT ] || [ "$kind" = $RK_WRONG ] ||
    e2e_fail "the tap in the game recorded kind $kind, not an answer"

# Quit the game and the program.
e2e_key Escape
e2e_wait_screen 13-quit-question $QUIT
e2e_key s
e2e_wait_screen 14-menu $MENU
e2e_key Escape
e2e_wait_screen 15-menu-quit 420 320 $FACE 320 365 $FACE
e2e_key s
e2e_wait_exit 0
echo "e2e: the space bar as the switch passed"
if [ "${E2E_KEEP:-0}" = 1 ]; then echo "screenshots in $E2E_DIR"; else rm -rf "$E2E_DIR"; fi
