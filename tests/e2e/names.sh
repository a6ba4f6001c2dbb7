#!/usr/bin/env bash
# Names and the caret in a real window. After a game the top ten asks "Sei in classifica! Come ti
# chiami?" with the player's name; a switch on the space bar types a blank at each press, in
# front of the name. The table, the menu and MENU.CFG keep "Giulia", the same name as the row
# already in the table, never "   Giulia". In the question, in the editor's item number and in
# the save-as name the caret shows the lower half of the character under it on its block (insert
# mode); after Ins the block covers the whole character (overwrite mode), and after Ins again
# only its lower half. Blanks typed around the exercise's name are not part of it.
# Usage: names.sh ZEFOWIN DATA-FOLDER XCLOSE ZEFOSYNC
set -euo pipefail
. "$(dirname "$0")/lib.sh"
e2e_begin "$@"
# The player's folder made first: the bundled exercises deleted there stay deleted.
e2e_sync
rm -f "$E2E_PLAYER"/ESERCIZI/*.PAC "$E2E_PLAYER"/ESERCIZI/*.PIA
printf 'cane\r\ngatto\r\ntopo\r\nleone\r\n' >"$E2E_PLAYER/ESERCIZI/UNO.PAC"

# One row of ZEFO.HIT: the name's length, its characters with their halves exchanged, zeros to
# 20, then the score as 32 bits little-endian.
octal() { printf "\\$(printf %03o "$1")"; }
hit_row() {
    local name=$1 score=$2 i c
    octal ${#name}
    for ((i = 0; i < ${#name}; i++)); do
        c=$(printf %d "'${name:i:1}")
        octal $((((c << 4) & 0xF0) | (c >> 4)))
    done
    for ((i = ${#name}; i < 20; i++)); do octal 0; done
    for i in 0 8 16 24; do octal $(((score >> i) & 0xFF)); done
}
# The names of ZEFO.HIT, one a line between quotes.
hit_names() {
    local bytes row len i
    read -ra bytes <<<"$(od -An -v -tu1 "$E2E_PLAYER/ZEFO.HIT" | tr '\n' ' ')"
    for ((row = 0; row < 10; row++)); do
        len=${bytes[row * 25]}
        printf '"'
        for ((i = 1; i <= len; i++)); do
            c=${bytes[row * 25 + i]}
            octal $((((c << 4) & 0xF0) | (c >> 4)))
        done
        printf '"\n'
    done
}
# Giulia and Luca have played before; the other rows are below any score, so the game places.
{
    hit_row Giulia 100
    hit_row Luca 80
    for _ in 1 2 3 4 5 6 7 8; do hit_row -------------------- -1; done
} >"$E2E_PLAYER/ZEFO.HIT"

DESKTOP=0,0,168 FACE=168,168,168 DIMMED=84,84,84 WELL=0,0,0 CARET=252,84,84
MENU="5 5 $DESKTOP 300 120 $FACE"
# The top ten's name question over the game: its face and its name field's dark well.
QUESTION="130 150 $FACE 470 200 $WELL"

e2e_start_game
e2e_find_window
e2e_wait_screen 01-title 5 5 $DESKTOP 300 120 224,236,252
e2e_key Return
e2e_wait_screen 01-menu $MENU
e2e_type alt+n G i u l i a
e2e_click 90 248
e2e_wait_screen 01-chosen 36 248 $CARET
e2e_key F10
e2e_wait_screen 02-game 5 5 84,148,240 5 395 68,160,40

# Play: throw at the balloons in turn until one holds the word and the game ends.
KEYS=(F9 F10 F11 F12) THROWS=0
throw_until_asked() {
    e2e_screen_shows 03-question $QUESTION && return 0
    xdotool key --window "$E2E_WID" "${KEYS[THROWS++ % 4]}"
    sleep 0.5
    return 1
}
# A game takes a while (the balloons rise, a wrong throw sticks): three times the usual wait.
E2E_TIMEOUT=$((E2E_TIMEOUT * 3)) e2e_wait_for "the top ten's name question" throw_until_asked
# The caret stands on the "G". Insert mode: the block shows below the letter's middle row, the
# dark well above it. Overwrite mode: the block shows above it too.
e2e_wait_screen 03-question $QUESTION 240 190 $WELL 240 208 $CARET
e2e_key Insert
e2e_wait_screen 03-overwrite $QUESTION 240 190 $CARET 240 208 $CARET
e2e_key Insert
e2e_wait_screen 03-insert $QUESTION 240 190 $WELL 240 208 $CARET
e2e_type space space space
e2e_wait_screen 04-blanks $QUESTION 256 190 $WELL 256 208 $CARET
e2e_key Return
# The table, active again, the question gone.
e2e_wait_screen 05-table 130 150 $WELL 300 350 $FACE
hit_names >"$E2E_DIR/names.txt"
[ "$(sed -n 1,3p "$E2E_DIR/names.txt" | tr '\n' ' ')" = '"Giulia" "Luca" "Giulia" ' ] ||
    { cat "$E2E_DIR/names.txt" >&2; e2e_fail "ZEFO.HIT: the name was not kept as Giulia"; }
e2e_key Return
e2e_wait_screen 06-menu $MENU

# The editor's item number: it opens with the caret after the "1" (the number shown whole);
# Home puts the caret on the "1".
e2e_click 290 303
e2e_wait_screen 07-exercise-menu 400 276 0,0,0 300 340 0,0,0 300 120 $DIMMED
e2e_key v
e2e_wait_screen 07-editor 200 130 $FACE 140 300 $FACE 385 108 $WELL 208 322 $WELL
e2e_key Home
e2e_wait_screen 07-home 208 322 $WELL 208 336 $CARET
e2e_key Insert
e2e_wait_screen 07-overwrite 208 322 $CARET 208 336 $CARET
e2e_key Insert
e2e_wait_screen 07-insert 208 322 $WELL 208 336 $CARET
e2e_editor_group cane gatto topo leone
# The save-as name: "gatti", blanks typed in front, the caret on the "g".
SAVE_AS="300 120 $FACE 140 300 $DIMMED"
e2e_wait_screen 08-save-as $SAVE_AS
e2e_type g a t t i Home space space
e2e_wait_screen 08-caret $SAVE_AS 306 190 $WELL 306 210 $CARET
e2e_type End space Return
e2e_wait_screen 08-saved 150 200 $FACE 370 340 $DIMMED
e2e_key Return
e2e_wait_screen 08-exercise-menu 400 276 0,0,0 300 340 0,0,0 150 200 $DIMMED
e2e_key Escape
e2e_wait_screen 08-menu $MENU
e2e_wait_file "$E2E_PLAYER/ESERCIZI/gatti.PAC"

e2e_key Escape
e2e_wait_screen 09-quit-question 420 320 $FACE 320 365 $FACE 237 350 252,252,84
e2e_key s
e2e_wait_exit 0
cfg="$E2E_PLAYER/MENU.CFG"
[ "$(head -c 7 "$cfg" | od -An -c | tr -d ' ')" = '006Giulia' ] || e2e_fail "MENU.CFG: the name not kept as Giulia"
[ "$(ls "$E2E_PLAYER/ESERCIZI" | grep -c ' ')" = 0 ] ||
    e2e_fail "the exercise's name kept its blanks: $(ls "$E2E_PLAYER/ESERCIZI")"

echo "e2e: names passed"
if [ "${E2E_KEEP:-0}" = 1 ]; then echo "screenshots in $E2E_DIR"; else rm -rf "$E2E_DIR"; fi
