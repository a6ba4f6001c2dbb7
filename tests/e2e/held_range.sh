#!/usr/bin/env bash
# A switch child on the shooting range and at the top ten, in a real window, with the X server's
# own autorepeat on (its default delay and rate) and keys held through its keyboard (XTEST):
#   - Enter held for 6 s once the first answer is in the sight, with the keyboard and in switch
#     mode (where Enter fires too): one shot, however long the hold and whatever answer comes
#     next (the log holds one hit or miss);
#   - the question "Come ti chiami?" after a game that places, in switch mode with the space bar
#     as the switch: the switch pressed (held for 1 s) confirms the name shown, "Anna", and the
#     top ten opens with it in its first row; pressed again, it closes the table;
#   - Enter held for 2 s at the title while the program is kept busy for half a second: the
#     main menu opens with nothing done, not its help.
# Usage: held_range.sh ZEFOWIN DATA-FOLDER XCLOSE ZEFOSYNC
set -euo pipefail
. "$(dirname "$0")/lib.sh"
e2e_begin "$@"
e2e_sync # the player's folder, for the files written there before the first start

xset r on
xset r rate 660 25

CFG=$E2E_PLAYER/MENU.CFG
LOG=$E2E_PLAYER/utenti.dat
TITLE_CONTINUE=216x42+398+336 # "Invio Avanti"
MENU_HELP=206x42+26+22        # "F1 Aiuto", focused when the main menu opens
MENU_DEMO=266x42+308+22       # "Dimostrazione", the next one
TOP_TEN_OK=166x42+238+330     # the top ten's OK
GAME_YES=74x46+236+198        # "Sì" of the game's quit question
NAME_FIELD=280x42+216+180     # the name field of the top ten's question

# cfg_bytes OFFSET BYTES: writes the printf-style BYTES into MENU.CFG at OFFSET.
cfg_bytes() {
    # shellcheck disable=SC2059 # the bytes are a printf format of escapes
    printf "$2" | dd of="$CFG" bs=1 seek="$1" conv=notrunc status=none
}

# range_cfg INPUT-MODE: Anna on the shooting range with the exercise PROVA, each answer in the
# sight for a minute, no top ten; INPUT-MODE 1 keyboard and mouse, 2 the space-bar switch.
range_cfg() {
    e2e_menu_cfg "$CFG"
    cfg_bytes 30 '\005PROVA\000\000\000' # the range's exercise
    cfg_bytes 39 '\002\000'              # the shooting range
    cfg_bytes 50 '\000'                  # no top ten
    cfg_bytes 57 "\\00$1\\000"           # input mode
    cfg_bytes 61 '\010SKEY.DRV'          # the space bar as the switch
    cfg_bytes 577 '\130\002\000\000'     # word time: 600 tenths of a second
}

# The kinds of the log's records (UTENTI.DAT: a 4-byte header, then entries of a 2-byte user id,
# a 2-byte length and the record, whose first byte is its kind), one a line.
log_kinds() {
    local bytes p len
    read -ra bytes <<<"$(od -An -v -tu1 "$LOG" | tr -s ' \n' ' ')"
    p=4
    while [ $((p + 4)) -lt ${#bytes[@]} ]; do
        len=$((bytes[p + 2] + 256 * bytes[p + 3]))
        echo "${bytes[p + 4]}"
        p=$((p + 4 + len))
    done
}

# hold KEY SECONDS: the key down for that long through the X server's keyboard, which repeats it
# as it repeats a real key.
hold() {
    xdotool keydown "$1"
    sleep "$2"
    xdotool keyup "$1"
}

# quit SHOT: the program ended from the main menu through its quit question.
quit() {
    e2e_key Escape
    e2e_wait_screen "$1-menu-quit" 420 320 168,168,168 320 365 168,168,168
    e2e_key s
    e2e_wait_exit 0
}

# The first answer in the sight: its word box white at the sight's centre.
wait_answer_in_sight() {
    e2e_wait_screen "$1" 5 5 172,120,16 310 188 252,252,252 330 211 252,252,252
}

# The title on a busy machine: Enter held for 2 s; just after its press has reached the program
# (a tenth of a second), the program is held still for half a second, as a loaded machine holds
# it between the continue button's pressed look and the title's end. The main menu then opens
# with nothing done (the focus on its "F1 Aiuto", no help over it), and Tab moves on from there.
e2e_menu_cfg "$CFG"
rm -f "$E2E_DIR/exit-code"
e2e_start_game
e2e_find_window
xdotool mousemove --window "$E2E_WID" 636 396
e2e_wait_focus busy-title "$TITLE_CONTINUE"
program=$(e2e_game_pid)
[ -n "$program" ] || e2e_fail "the game's process is not found"
xdotool keydown Return
sleep 0.1
kill -STOP "$program"
sleep 0.5
kill -CONT "$program"
sleep 1.4
xdotool keyup Return
e2e_wait_focus busy-menu "$MENU_HELP"
e2e_key Tab
e2e_wait_focus busy-menu-tab "$MENU_DEMO"
quit busy

printf 'gatto\r\ncane\r\ntopo\r\nmela\r\nrosso\r\nverde\r\nblu\r\ngiallo\r\n' \
    >"$E2E_PLAYER/ESERCIZI/PROVA.PIA"

for mode in 1 2; do
    range_cfg "$mode"
    rm -f "$LOG"
    e2e_start_to_menu "range$mode"
    xdotool mousemove --window "$E2E_WID" 636 396
    e2e_key F10
    wait_answer_in_sight "range$mode-sight"
    hold Return 6
    # Left through the quit question; the log then holds what the hold did.
    e2e_key Escape
    e2e_wait_focus "range$mode-question" "$GAME_YES"
    e2e_key s
    e2e_wait_focus "range$mode-menu" "$MENU_HELP"
    kinds=$(log_kinds | tr '\n' ' ')
    shots=$(log_kinds | grep -c '^[23]$' || true)
    [ "$shots" = 1 ] || e2e_fail "input mode $mode: Enter held 6 s fired $shots shots (log kinds: $kinds)"
    quit "range$mode"

done

# The top ten: every row of the table holds -1, so the game's score (0, no answer given) places
# first. Each answer is in the sight for a tenth of a second: the game ends by itself.
range_cfg 2
cfg_bytes 50 '\001'              # the top ten on
cfg_bytes 577 '\001\000\000\000' # word time: a tenth of a second
for _ in 1 2 3 4 5 6 7 8 9 10; do
    head -c 21 /dev/zero
    printf '\377\377\377\377'
done >"$E2E_PLAYER/zefo.hit"
printf 'gatto\r\ncane\r\ntopo\r\nmela\r\n' >"$E2E_PLAYER/ESERCIZI/PROVA.PIA"
e2e_start_to_menu topten
xdotool mousemove --window "$E2E_WID" 636 396
e2e_key F10
# The question shows the player's name in its field, which has the focus.
e2e_wait_focus topten-question "$NAME_FIELD"
hold space 1
e2e_wait_focus topten-table "$TOP_TEN_OK"
# The first row: "Anna", stored with the halves of each byte exchanged.
first=$(od -An -tx1 -N5 "$E2E_PLAYER/zefo.hit" | tr -d ' \n')
[ "$first" = 0414e6e616 ] || e2e_fail "the top ten's first row holds $first, not Anna's name"
e2e_key space
e2e_wait_focus topten-menu "$MENU_HELP"
quit topten

echo "e2e: held range passed"
if [ "${E2E_KEEP:-0}" = 1 ]; then echo "screenshots in $E2E_DIR"; else rm -rf "$E2E_DIR"; fi
