#!/usr/bin/env bash
# The top ten kept elsewhere through a symbolic link (a teacher's backed-up folder), in a real
# window: ZEFO.HIT in the data folder is a link to a table outside it.
#   1. The player's own link to a FIFO: the top ten (F2) shows ten reset rows and leaves the
#      FIFO as it is; "Azzera classifica" (F8) tells that the table was not saved, the FIFO and
#      the link stay.
#   2. The player's own link to a table with a score: "Azzera classifica" says "Fatto!"; the link
#      stays and the table it leads to holds ten reset rows.
#   3. Another user's link (giving a link away needs root; without it this part is left out):
#      "Azzera classifica" tells that the table was not saved, naming the link; the link and the
#      table stay; stderr names ZEFO.HIT with the reason at the end.
# Usage: links.sh ZEFOWIN DATA-FOLDER XCLOSE ZEFOSYNC
set -euo pipefail
. "$(dirname "$0")/lib.sh"
e2e_begin "$@"
e2e_sync # the player's folder, for the files written there before the first start

DESKTOP=0,0,168 FACE=168,168,168
KEPT="$E2E_DIR/kept"
mkdir "$KEPT"
e2e_menu_cfg "$E2E_PLAYER/MENU.CFG"
rm -f "$E2E_PLAYER"/[Zz][Ee][Ff][Oo].[Hh][Ii][Tt]

# The focus frame of each screen: the top ten's OK, the options' close box and, after a
# notice, their "Azzera classifica", the question's "Sì", a notice's OK, the menu's "F8".
TOP_TEN_OK=166x42+238+330 OPTIONS=22x22+564+26 CLEAR=246x42+328+322 YES=74x46+226+298
NOTICE_OK=166x42+238+214 MENU_F8=206x42+408+232 MENU_TOP_TEN=206x42+408+76

# clear N: F8, "Azzera classifica", "Sì": the notice that follows stays on the screen.
clear_top_ten() {
    e2e_key F8
    e2e_wait_focus "$1-options" $OPTIONS
    e2e_key a
    e2e_wait_focus "$1-question" $YES
    e2e_key Return
    e2e_wait_focus "$1-notice" $NOTICE_OK
}
# quit N: OK to the notice, the options closed, the game quit.
quit() {
    e2e_key Return
    e2e_wait_focus "$1-options-again" $CLEAR
    e2e_key Escape
    e2e_wait_focus "$1-menu-again" $MENU_F8
    e2e_key Escape
    e2e_wait_screen "$1-quit" 300 120 84,84,84 230 300 $FACE
    e2e_key s
    e2e_wait_exit 0
}
# linked: ZEFO.HIT is still the link to the kept table.
linked() {
    [ "$(readlink "$E2E_PLAYER/ZEFO.HIT")" = "$KEPT/zefo.hit" ] || e2e_fail "the link is gone"
}

# 1. An own link to a FIFO.
mkfifo "$KEPT/zefo.hit"
ln -s "$KEPT/zefo.hit" "$E2E_PLAYER/ZEFO.HIT"
e2e_start_to_menu 1
e2e_key F2
e2e_wait_focus 1-top-ten $TOP_TEN_OK
e2e_key Return
e2e_wait_focus 1-menu-again $MENU_TOP_TEN # F2 Classifica, the top ten closed
[ -p "$KEPT/zefo.hit" ] || e2e_fail "the top ten replaced the FIFO"
clear_top_ten 1
quit 1
[ -p "$KEPT/zefo.hit" ] || e2e_fail "clearing replaced the FIFO"
linked
grep -qx "zefowin: ZEFO.HIT was not saved (not a regular file)" "$E2E_DIR/stderr" ||
    { cat "$E2E_DIR/stderr" >&2; e2e_fail "stderr does not name ZEFO.HIT"; }

# 2. An own link to a table with a score: cleared where it is kept.
rm "$KEPT/zefo.hit"
{
    printf '\003\024\126\066'; head -c 17 /dev/zero; printf '\220\001\000\000' # Eva, 400
    head -c 225 /dev/zero
} >"$KEPT/zefo.hit"
e2e_start_to_menu 2
clear_top_ten 2
quit 2
linked
reset=$(for i in 1 2 3 4 5 6 7 8 9 10; do printf '\024'; printf '\322%.0s' $(seq 20); printf '\000\000\000\000'; done | od -An -tx1)
[ "$(od -An -tx1 "$KEPT/zefo.hit")" = "$reset" ] || e2e_fail "the kept table was not cleared"
grep -v "^zefowin: sound is off: " "$E2E_DIR/stderr" >"$E2E_DIR/stderr.rest" || true
[ -s "$E2E_DIR/stderr.rest" ] && { cat "$E2E_DIR/stderr.rest" >&2; e2e_fail "the program wrote to stderr"; }

# 3. Another user's link.
if [ "$(id -u)" = 0 ]; then
    # A table unlike ten reset rows, so that a clear would show.
    printf 'x' | dd of="$KEPT/zefo.hit" bs=1 seek=30 conv=notrunc status=none
    cp "$KEPT/zefo.hit" "$E2E_DIR/table.before"
    chown -h 65534:65534 "$E2E_PLAYER/ZEFO.HIT"
    e2e_start_to_menu 3
    clear_top_ten 3
    quit 3
    linked
    cmp -s "$KEPT/zefo.hit" "$E2E_DIR/table.before" || e2e_fail "another user's link was followed"
    grep -qx "zefowin: ZEFO.HIT was not saved (a link of another user on the way)" \
        "$E2E_DIR/stderr" || { cat "$E2E_DIR/stderr" >&2; e2e_fail "stderr does not name ZEFO.HIT"; }
else
    echo "e2e: another user's link left out: giving a link away needs root"
fi

echo "e2e: links passed"
if [ "${E2E_KEEP:-0}" = 1 ]; then echo "screenshots in $E2E_DIR"; else rm -rf "$E2E_DIR"; fi
