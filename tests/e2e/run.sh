#!/usr/bin/env bash
# The smoke path: the real program in a real X window on a copy of the bundled data.
# Usage: run.sh ZEFOWIN DATA-FOLDER XCLOSE
set -euo pipefail
program=$1 data=$2 xclose=$3
. "$(dirname "$0")/lib.sh"
trap e2e_stop_x EXIT
e2e_start_x
e2e_install "$program" "$data"
rm -f "$E2E_DIR/data/MENU.CFG"

# Start-up and the orderly shut-down: exit code 0 and MENU.CFG written.
e2e_start_game
e2e_wait_exit 0
[ "$(stat -c %s "$E2E_DIR/data/MENU.CFG")" = 589 ] || e2e_fail "MENU.CFG not written"
echo "e2e: smoke path passed ($E2E_DIR)"
rm -rf "$E2E_DIR"
