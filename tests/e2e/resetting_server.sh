#!/usr/bin/env bash
# The program on an X server that resets when its last client leaves (Xvfb or Xorg started
# without -noreset, as on a computer that runs only the game), on a busy machine: every start
# opens the window. SDL's start opens a connection to look at the display and closes it just
# before it opens its own; when the server takes up the close late, it resets under SDL's open,
# which fails ("no display found", code 258). The server runs in short turns, as on a busy
# machine, and the program starts 40 times: each start awaited to its title screen, then the
# window closed and the end awaited. Without the program's own connection held over SDL's start
# about one start in eight failed here, so such a run passes by luck about once in two hundred.
# A display that no server answers still ends at once with its line (odd_start.sh).
# Usage: resetting_server.sh ZEFOWIN DATA-FOLDER XCLOSE ZEFOSYNC
set -euo pipefail
program=$1 data=$2 sync=$4
E2E_XCLOSE=$3
. "$(dirname "$0")/lib.sh"
STARTS=${E2E_STARTS:-40}
starver=
cleanup() {
    if [ -n "${starver:-}" ]; then
        kill "$starver" 2>/dev/null || true
        wait "$starver" 2>/dev/null || true
        kill -CONT "$E2E_XVFB_PID" 2>/dev/null || true
    fi
    e2e_stop_x
    if [ "${E2E_KEEP:-0}" = 1 ]; then echo "screenshots in ${E2E_DIR:-}"; else rm -rf "${E2E_DIR:-}"; fi
}
trap cleanup EXIT
# Stopped from outside (a time-out), the server is still let run and stopped.
trap "exit 1" INT TERM
E2E_X_RESETS=1 e2e_start_x
e2e_install "$program" "$data" "$sync"

# The server runs in short turns, a hundredth of a second in every twentieth, as a busy machine
# gives it the processor: a connection closed and the next one opened soon after reach it in the
# same turn.
(
    while kill -STOP "$E2E_XVFB_PID" 2>/dev/null; do
        sleep 0.04
        kill -CONT "$E2E_XVFB_PID" 2>/dev/null || break
        sleep 0.01
    done
) &
starver=$!

for start in $(seq "$STARTS"); do
    rm -f "$E2E_DIR/exit-code"
    set +e
    e2e_start_game
    set -e
    e2e_find_window
    e2e_wait_screen "title-$start" 5 5 0,0,168 300 120 224,236,252
    e2e_close_window
    e2e_wait_exit 0
done
echo "e2e: resetting server passed ($STARTS starts)"
