#!/usr/bin/env bash
# The game started with tools/run.sh from a checkout whose path holds a "\" and is over 300
# characters long (tools/setup.sh refuses to build in such a place, since CMake takes the "\"
# for a separator, but a build made elsewhere may be moved there): the application font, the
# title picture and the help texts are read from the program's folder (build/game), named by
# its whole path as it is (not cut at 255 characters, "\" not taken for a separator). The
# checkout's files are copied there, no link among them.
#   1. The title screen comes, then the menu; F1 shows the menu's help text.
#   2. Without a file of that folder (the application font, the title picture, either help
#      text), the end names the file in that folder (the path's end), code 2.
# Usage: long_path.sh ZEFOWIN DATA-FOLDER XCLOSE ZEFOSYNC
set -euo pipefail
. "$(dirname "$0")/lib.sh"
e2e_begin "$@"

checkout="$E2E_DIR/scuola\\classe 2A"
while [ ${#checkout} -le 300 ]; do checkout+="/una cartella dal nome lungo"; done
mkdir -p "$checkout"
mv "$E2E_DIR/tools" "$E2E_DIR/build" "$E2E_DIR/data" "$checkout/"
folder="$checkout/build/game"
[ ${#folder} -gt 300 ] || e2e_fail "the program folder's path is short"

DESKTOP=0,0,168 FACE=168,168,168 SKY=224,236,252 BLUE=0,0,168 DARK=84,84,84

# 1. The title, the menu, the menu's help.
e2e_start_game "$checkout"
e2e_find_window
e2e_wait_screen 1-title 5 5 $DESKTOP 300 120 $SKY
e2e_key Return
e2e_wait_screen 1-menu 5 5 $DESKTOP 300 120 $FACE
e2e_key F1
e2e_wait_screen 1-help 320 90 $BLUE 590 200 $DARK
e2e_close_window
e2e_wait_exit 0
complaints=$(grep -v "sound is off" "$E2E_DIR/stderr" || true)
[ -z "$complaints" ] || { echo "$complaints" >&2; e2e_fail "the program complained"; }
rm "$E2E_DIR/exit-code"

# 2. Each file of the program's folder missing in turn: the program ends on the screen that
# needs it, code 2, naming the file by that folder's own path, its end kept, as the font is.
# missing NAME SHOWN [KEY...]: without NAME, the keys reach the screen that reads it; the end
# names SHOWN (the name as the program asks for it) in the folder.
missing() {
    local name=$1 shown=$2 key whole
    shift 2
    mv "$folder/$name" "$E2E_DIR/$name"
    rm -f "$E2E_DIR/exit-code"
    set +e # the program's start runs without errexit, so that its code 2 is recorded
    e2e_start_game "$checkout"
    set -e
    if [ $# -gt 0 ]; then
        e2e_find_window
        e2e_wait_screen "2-$name-title" 5 5 $DESKTOP 300 120 $SKY
        for key in "$@"; do
            [ "$key" = F1 ] && e2e_wait_screen "2-$name-menu" 5 5 $DESKTOP 300 120 $FACE
            e2e_key "$key"
        done
    fi
    e2e_wait_exit 2
    whole="$folder/$shown"
    grep -qxF "zefowin: fatal error in ...${whole: -252}, exit code 2 (file missing)" \
        "$E2E_DIR/stderr" || { cat "$E2E_DIR/stderr" >&2; e2e_fail "the missing $name not named"; }
    mv "$E2E_DIR/$name" "$folder/$name"
}
missing bold.fon bold.fon          # the application font, as the start begins
missing titolo.shd TITOLO.SHD      # the title picture
missing titolo.txt titolo.txt F10  # the title screen's help
missing menu.txt menu.txt Return F1 # the main menu's help

echo "e2e: a program folder with a long path and a backslash passed"
if [ "${E2E_KEEP:-0}" = 1 ]; then echo "screenshots in $E2E_DIR"; else rm -rf "$E2E_DIR"; fi
