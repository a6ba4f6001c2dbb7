#!/usr/bin/env bash
# The balloon game's demonstration in a real window, once with each balloon key set chosen in
# the options and once with the space bar as the switch: the guide names only the keys of that
# set, and with the switch no key at all. Its voice is heard through SDL's disk audio driver
# (the mixer's output written to a file, the music switched off): at step 2 the voice of the
# set's own message (2 for F9 to F12, 16 for F1 to F4, 18 for the switch), and for a key that
# throws nothing (a key of the other set, or a letter with the switch) the set's message 4, 17
# or 19; the other messages that name keys never play. Screenshots of the messages stay with
# E2E_KEEP=1.
# Usage: guide_keys.sh ZEFOWIN DATA-FOLDER XCLOSE ZEFOSYNC
set -euo pipefail
. "$(dirname "$0")/lib.sh"
e2e_begin "$@"
# The sound on in the bundled config.ini, which the first start installs.
sed -i 's/AUDIO=0/AUDIO=1/' "$E2E_DIR/data/config.ini"
export SDL_AUDIODRIVER=disk SDL_DISKAUDIODELAY=10

DESKTOP=0,0,168 FACE=168,168,168 SKY=224,236,252 BLACK=0,0,0 WHITE=252,252,252
MENU="5 5 $DESKTOP 300 120 $FACE"
# The options dialog: its close box and white outline; the dots of the two key sets and the
# music's check box.
OPTIONS="575 37 $BLACK 52 200 $WHITE"
# The switch set-up dialog: its close box and the dots of the keyboard and of the switches.
SWITCHES="585 57 $BLACK"
KEYBOARD="195 85 $BLACK 195 115 $FACE" SWITCH="195 85 $FACE 195 115 $BLACK"
KEYS_F9="365 247 $BLACK 365 275 $FACE" KEYS_F1="365 247 $FACE 365 275 $BLACK"
NO_MUSIC="366 115 $FACE"
# The guide's wide box, open: its band and white inside.
GUIDE_BOX="4 60 252,84,84 320 16 $WHITE"
QUIT="225 200 $FACE 410 200 $FACE 237 220 252,252,84"
MENU_QUIT="420 320 $FACE 320 365 $FACE 237 350 252,252,84"

# The samples of bundled voice message N as hexadecimal text, in a file (the pattern is too long
# for an argument): the WAV's "data" chunk, whose length (little-endian) follows its tag.
voice_pattern() {
    local hex size
    hex=$(od -An -v -tx1 "$E2E_DIR/data/voice/$(printf 'msg%03d.wav' "$1")" | tr -d ' \n')
    hex=${hex#*64617461}
    size=$((16#${hex:6:2}${hex:4:2}${hex:2:2}${hex:0:2}))
    printf '%s\n' "${hex:8:$((2 * size))}" >"$E2E_DIR/voice$1.hex"
}
# True when the mixer's output from byte $from on holds the whole of voice message N.
heard() {
    od -An -v -tx1 -j "$from" "$E2E_DIR/sound-$set.raw" | tr -d ' \n' |
        grep -qF -f "$E2E_DIR/voice$1.hex"
}
# Sends a key, then waits for voice message N in what the mixer plays from then on.
key_then_voice() {
    from=$(stat -c %s "$E2E_DIR/sound-$set.raw")
    [ -z "$1" ] || e2e_key "$1"
    e2e_wait_for "voice message $2 (key set $set)" heard "$2"
}

for n in 1 2 4 16 17 18 19; do voice_pattern $n; done
for set in 1 2 switch; do
    if [ $set = 1 ]; then
        choose=9 chosen=$KEYS_F9 keys=2 no_throw=4 other_key=F4 unheard="16 17 18 19"
    elif [ $set = 2 ]; then
        choose=1 chosen=$KEYS_F1 keys=16 no_throw=17 other_key=F12 unheard="2 4 18 19"
    else
        choose=9 chosen=$KEYS_F9 keys=18 no_throw=19 other_key=a unheard="2 4 16 17"
    fi
    rm -f "$E2E_PLAYER/MENU.CFG" "$E2E_DIR/exit-code"
    export SDL_DISKAUDIOFILE="$E2E_DIR/sound-$set.raw"
    e2e_start_game
    e2e_find_window
    e2e_wait_screen "set$set-01-title" 5 5 $DESKTOP 300 120 $SKY
    e2e_key Return
    e2e_wait_screen "set$set-02-menu" $MENU
    # The options: the key set by its hot key, the music off so that only the voices sound.
    e2e_key F8
    e2e_wait_screen "set$set-03-options" $OPTIONS
    e2e_key $choose
    e2e_wait_screen "set$set-04-set" $OPTIONS $chosen
    e2e_key alt+m
    e2e_wait_screen "set$set-04-chosen" $OPTIONS $chosen $NO_MUSIC
    e2e_key Escape
    e2e_wait_screen "set$set-05-menu" $MENU
    if [ $set = switch ]; then
        # The switches (the space bar's line is the first of the list).
        e2e_key F6
        e2e_wait_screen "set$set-05-switches" $SWITCHES $KEYBOARD
        e2e_key alt+s
        e2e_wait_screen "set$set-05-switch-chosen" $SWITCHES $SWITCH
        e2e_key Escape
        e2e_wait_screen "set$set-05-menu-again" $MENU
    fi
    # The demonstration: message 1, then any key brings the message that names the keys.
    key_then_voice d 1
    e2e_wait_screen "set$set-06-welcome" $GUIDE_BOX
    key_then_voice a $keys
    e2e_shot "set$set-07-keys"
    # A key of the other set throws nothing: the message that names the set's keys again.
    key_then_voice $other_key $no_throw
    e2e_shot "set$set-08-no-throw"
    e2e_key Escape
    e2e_wait_screen "set$set-09-quit-question" $QUIT
    e2e_key s
    e2e_wait_screen "set$set-10-menu" $MENU
    e2e_key Escape
    e2e_wait_screen "set$set-11-quit-question" $MENU_QUIT
    e2e_key s
    e2e_wait_exit 0
    from=0
    for n in $unheard; do
        ! heard $n || e2e_fail "key set $set: voice message $n names the keys of the other set"
    done
    if [ $set != switch ]; then
        [ "$(od -An -tu1 -j 45 -N 1 "$E2E_PLAYER/MENU.CFG" | tr -d ' ')" = $set ] ||
            e2e_fail "MENU.CFG: key set $set not kept"
    fi
done

echo "e2e: the guide named the keys of each key set, and the switch with the switch"
# E2E_KEEP=1 keeps the screenshots to look at.
if [ "${E2E_KEEP:-0}" = 1 ]; then echo "screenshots in $E2E_DIR"; else rm -rf "$E2E_DIR"; fi
