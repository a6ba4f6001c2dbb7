#!/usr/bin/env bash
# Exercise names in a real window: files whose names the exercise list cannot give back ("prova 1",
# "a.b") are not offered; the save-as dialog refuses "prova 1" with its notice and takes
# "prova_1"; that exercise is chosen, the list is rebuilt (2 then 1), the game starts with it,
# and the program quits with code 0 and MENU.CFG naming it.
# Usage: exercise_names.sh ZEFOWIN DATA-FOLDER XCLOSE ZEFOSYNC
set -euo pipefail
. "$(dirname "$0")/lib.sh"
e2e_begin "$@"
# The player's folder made first: the bundled exercises deleted there stay deleted.
e2e_sync
rm -f "$E2E_PLAYER"/ESERCIZI/*.PAC
for name in "prova 1" "a.b"; do
    printf 'uno\r\ndue\r\ntre\r\nquattro\r\n' >"$E2E_PLAYER/ESERCIZI/$name.PAC"
done

DESKTOP=0,0,168 FACE=168,168,168 DIMMED=84,84,84 SKY=84,148,240 GRASS=68,160,40 WELL=0,0,0
MENU="5 5 $DESKTOP 300 120 $FACE"

e2e_start_game
e2e_find_window
e2e_wait_screen 01-title 5 5 $DESKTOP 300 120 224,236,252
e2e_key Return
# Nothing is offered: the list's well is empty where its first row would be.
e2e_wait_screen 01-menu $MENU 90 248 $WELL

# A new exercise of four words, saved first as "prova 1" (refused), then as "prova_1".
e2e_type alt+n A n n a
e2e_click 290 303
# The exercise menu, its first row chosen, over the dimmed main menu.
e2e_wait_screen 01-exercise-menu 400 276 0,0,0 300 340 0,0,0 300 120 $DIMMED
e2e_key v
# The editor, its first word's field at the top.
e2e_wait_screen 01-editor 200 130 $FACE 140 300 $FACE 385 108 0,0,0
e2e_editor_group cane gatto topo leone
# The save-as dialog over the dimmed editor.
SAVE_AS="300 120 $FACE 140 300 $DIMMED"
e2e_wait_screen 02-save-as $SAVE_AS
e2e_type p r o v a space 1 Return
# The notice, wider than the save-as dialog, over it.
e2e_wait_screen 02-refused 60 200 $FACE 580 200 $FACE
e2e_key Return
e2e_wait_screen 02-save-as-again $SAVE_AS
e2e_type BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace
e2e_type p r o v a underscore 1 Return
# The notice that the exercise was saved, over the dimmed editor.
e2e_wait_screen 02-saved 150 200 $FACE 370 340 $DIMMED
e2e_key Return
e2e_wait_screen 02-exercise-menu 400 276 0,0,0 300 340 0,0,0 150 200 $DIMMED
e2e_key Escape
e2e_wait_screen 02-menu $MENU 300 340 $FACE
e2e_wait_file "$E2E_PLAYER/ESERCIZI/prova_1.PAC"
[ "$(ls "$E2E_PLAYER/ESERCIZI" | grep -c PAC)" = 3 ] || e2e_fail "a refused name was saved"

# Chosen, the list rebuilt, the game started with it.
e2e_click 90 248
e2e_wait_screen 03-chosen 36 248 252,84,84
e2e_key 2
e2e_wait_screen 03-kind-2 62 158 $FACE 62 188 0,0,0
e2e_key 1
e2e_wait_screen 03-kind-1 62 158 0,0,0 62 188 $FACE
e2e_key F10
e2e_wait_screen 03-game 5 5 $SKY 5 395 $GRASS
e2e_key Escape
e2e_wait_screen 03-quit-question 225 200 $FACE 410 200 $FACE 237 220 252,252,84
e2e_key s
e2e_wait_screen 04-menu $MENU
e2e_key Escape
e2e_wait_screen 04-quit-question 420 320 $FACE 320 365 $FACE 237 350 252,252,84
e2e_key s
e2e_wait_exit 0
# Nothing on stderr but the line that says the sound is off (config.ini switches it off here).
grep -v "^zefowin: sound is off: " "$E2E_DIR/stderr" >"$E2E_DIR/stderr.rest" || true
[ -s "$E2E_DIR/stderr.rest" ] && { cat "$E2E_DIR/stderr.rest" >&2; e2e_fail "the program wrote to stderr"; }
cfg="$E2E_PLAYER/MENU.CFG"
[ "$(stat -c %s "$cfg")" = 589 ] || e2e_fail "MENU.CFG not written"
[ "$(dd if="$cfg" bs=1 skip=21 count=8 2>/dev/null)" = "$(printf '\007prova_1')" ] ||
    e2e_fail "MENU.CFG: exercise not kept"

echo "e2e: exercise names passed"
if [ "${E2E_KEEP:-0}" = 1 ]; then echo "screenshots in $E2E_DIR"; else rm -rf "$E2E_DIR"; fi
