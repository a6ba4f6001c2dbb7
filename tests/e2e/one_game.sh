#!/usr/bin/env bash
# Starts through tools/run.sh in a checkout-like copy, one player's folder, real windows:
#   1. A first start with the exercise folder linked to a memory stick not plugged in opens the
#      window and says so in exactly one line on standard error (the game's); the game holds the
#      folder's lock, closed at the start of any program of its own.
#   2. A second start while that game is open opens no second window: one line saying the game
#      is already open for this player, and code 204 at once.
#   3. The first game killed (kill -9): a third start opens the window again.
# Usage: one_game.sh ZEFOWIN DATA-FOLDER XCLOSE ZEFOSYNC
set -euo pipefail
. "$(dirname "$0")/lib.sh"
e2e_begin "$@"

source_root=$(cd "$(dirname "$0")/../.." && pwd)
busy_code=$(sed -n 's/^ *PlayerFolderBusy = \([0-9]*\),.*/\1/p' "$source_root/base/liberror.h")
[ -n "$busy_code" ] || e2e_fail "no PlayerFolderBusy in liberror.h"

# The checkout that e2e_begin laid out: tools/run.sh, the build's update program and game, and
# data/ (the test's windowed config.ini in it).
ROOT="$E2E_DIR"
export ZEFO_DATA_DIR="$E2E_PLAYER"
STICK="$E2E_DIR/chiavetta"
bash "$ROOT/tools/run.sh" --sync-only
rm -rf "$ZEFO_DATA_DIR/ESERCIZI"
ln -s "$STICK/esercizi" "$ZEFO_DATA_DIR/ESERCIZI"

TITLE="5 5 0,0,168 300 120 224,236,252"
# start N: a start through tools/run.sh from another folder; its pid (the game's, once it runs)
# in $E2E_DIR/pid-N, its exit code in exit-code-N, its standard error in stderr-N.
start() {
    (
        cd /
        bash "$ROOT/tools/run.sh" >/dev/null 2>"$E2E_DIR/stderr-$1" &
        echo $! >"$E2E_DIR/pid-$1"
        wait $! && echo 0 >"$E2E_DIR/exit-code-$1" || echo $? >"$E2E_DIR/exit-code-$1"
    ) &
}
windows() { xdotool search --onlyvisible --name . 2>/dev/null | wc -l; }
no_window() { [ "$(windows)" = 0 ]; }
# one_line FILE TEXT: the start said TEXT and nothing else (but the test's sound switched off).
one_line() {
    [ "$(grep -vcx "zefowin: sound is off: switched off in config.ini (AUDIO)" "$1")" = 1 ] &&
        grep -qx "$2" "$1" || { cat "$1" >&2; return 1; }
}

# 1. The first start.
start 1
e2e_find_window
e2e_wait_screen 1-title $TITLE
one_line "$E2E_DIR/stderr-1" \
    "zefowin: ESERCIZI leads to $STICK/esercizi, which is not there: no exercises until it is" ||
    e2e_fail "the start with the stick not plugged in did not say it in one line"
# The game holds the lock, closed at the start of any program of its own (the print spooler).
game=$(cat "$E2E_DIR/pid-1")
lock_fd=
for fd in /proc/"$game"/fd/*; do
    [ "$(readlink "$fd")" != "$ZEFO_DATA_DIR/.zefo-lock" ] || lock_fd=${fd##*/}
done
[ -n "$lock_fd" ] || e2e_fail "the game does not hold the lock"
flags=$(sed -n 's/^flags:[[:space:]]*//p' "/proc/$game/fdinfo/$lock_fd")
((8#$flags & 8#2000000)) || e2e_fail "the game's lock would pass to the programs it starts"

# 2. The second start ends at once, and the first game's window is the only one.
start 2
e2e_wait_for "the second start's end" test -f "$E2E_DIR/exit-code-2"
[ "$(cat "$E2E_DIR/exit-code-2")" = "$busy_code" ] ||
    { cat "$E2E_DIR/stderr-2" >&2; e2e_fail "the second start ended with $(cat "$E2E_DIR/exit-code-2")"; }
one_line "$E2E_DIR/stderr-2" \
    "zefowin: the game is already open for this player, in $ZEFO_DATA_DIR; the game does not start" ||
    e2e_fail "the second start did not say in one line that the game is open"
[ "$(windows)" = 1 ] || e2e_fail "$(windows) windows open after the second start"

# 3. The first game killed, a third start opens the game.
kill -9 "$(cat "$E2E_DIR/pid-1")"
e2e_wait_for "the first start's end" test -f "$E2E_DIR/exit-code-1"
e2e_wait_for "the killed game's window to go" no_window
start 3
e2e_find_window
e2e_wait_screen 3-title $TITLE
[ "$(windows)" = 1 ] || e2e_fail "$(windows) windows open after the third start"
e2e_close_window
e2e_wait_for "the third start's end" test -f "$E2E_DIR/exit-code-3"
[ "$(cat "$E2E_DIR/exit-code-3")" = 0 ] ||
    { cat "$E2E_DIR/stderr-3" >&2; e2e_fail "the third game ended with $(cat "$E2E_DIR/exit-code-3")"; }

echo "e2e: one game a player passed"
if [ "${E2E_KEEP:-0}" = 1 ]; then echo "screenshots in $E2E_DIR"; else rm -rf "$E2E_DIR"; fi
