#!/usr/bin/env bash
# Exercise names in a real window: files whose names the exercise list cannot give back ("prova 1",
# "a.b") are not offered; the save-as dialog refuses "prova 1" with its notice and takes
# "prova_1"; that exercise is chosen, the list is rebuilt (2 then 1), the game starts with it,
# and the program quits with code 0 and MENU.CFG naming it.
# Usage: exercise_names.sh ZEFOWIN DATA-FOLDER XCLOSE
set -euo pipefail
program=$1 data=$2
E2E_XCLOSE=$3
. "$(dirname "$0")/lib.sh"
trap e2e_stop_x EXIT
e2e_start_x
e2e_install "$program" "$data"
rm -f "$E2E_DIR/data/MENU.CFG" "$E2E_DIR"/data/ESERCIZI/*.PAC
for name in "prova 1" "a.b"; do
    printf 'uno\r\ndue\r\ntre\r\nquattro\r\n' >"$E2E_DIR/data/ESERCIZI/$name.PAC"
done

FACE=168,168,168 SKY=84,148,240 GRASS=68,160,40 WELL=0,0,0

e2e_start_game
e2e_find_window
sleep 1.5
e2e_keys Return
sleep 0.8
# Nothing is offered: the list's well is empty where its first row would be.
e2e_shot 01-menu
e2e_expect 01-menu 90 248 $WELL

# A new exercise of four words, saved first as "prova 1" (refused), then as "prova_1".
e2e_keys alt+n A n n a
e2e_click 290 303
sleep 0.5
e2e_keys n
sleep 0.5
e2e_click 385 108; e2e_keys c a n e
e2e_click 385 160; e2e_keys g a t t o
e2e_click 385 212; e2e_keys t o p o
e2e_click 385 264; e2e_keys l e o n e
e2e_click 420 330
sleep 0.5
e2e_keys p r o v a space 1 Return
sleep 0.5
e2e_shot 02-refused
# The notice spans the window's width, over the save-as dialog.
e2e_expect 02-refused 30 200 $FACE 610 200 $FACE
e2e_keys Return
sleep 0.3
e2e_keys BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace
e2e_keys p r o v a underscore 1 Return
sleep 0.5
e2e_keys Return
sleep 0.5
e2e_keys Escape
sleep 0.5
[ -f "$E2E_DIR/data/ESERCIZI/prova_1.PAC" ] || e2e_fail "prova_1.PAC not saved"
[ "$(ls "$E2E_DIR/data/ESERCIZI" | grep -c PAC)" = 3 ] || e2e_fail "a refused name was saved"

# Chosen, the list rebuilt, the game started with it.
e2e_click 90 248
e2e_keys 2 1 F10
sleep 3
e2e_shot 03-game
e2e_expect 03-game 5 5 $SKY 5 395 $GRASS
e2e_keys Escape s
sleep 1
e2e_keys Escape s
e2e_wait_exit 0
# Nothing on stderr but the line that says the sound is off (config.ini switches it off here).
grep -v "^zefowin: sound is off: " "$E2E_DIR/stderr" >"$E2E_DIR/stderr.rest" || true
[ -s "$E2E_DIR/stderr.rest" ] && { cat "$E2E_DIR/stderr.rest" >&2; e2e_fail "the program wrote to stderr"; }
cfg="$E2E_DIR/data/MENU.CFG"
[ "$(stat -c %s "$cfg")" = 589 ] || e2e_fail "MENU.CFG not written"
[ "$(dd if="$cfg" bs=1 skip=21 count=8 2>/dev/null)" = "$(printf '\007prova_1')" ] ||
    e2e_fail "MENU.CFG: exercise not kept"

echo "e2e: exercise names passed"
if [ "${E2E_KEEP:-0}" = 1 ]; then echo "screenshots in $E2E_DIR"; else rm -rf "$E2E_DIR"; fi
