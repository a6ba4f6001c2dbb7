# Helpers for driving the real program in a real X window under Xvfb.
# Needs: Xvfb, xdotool, xwd, ImageMagick's convert, and the xclose helper.

E2E_DISPLAY_NUM=${E2E_DISPLAY_NUM:-$((90 + RANDOM % 50))}
export DISPLAY=":$E2E_DISPLAY_NUM"
unset SDL_VIDEODRIVER SDL_AUDIODRIVER

e2e_fail() {
    echo "e2e: FAIL: $*" >&2
    exit 1
}

# Starts a virtual X server and waits until it answers.
e2e_start_x() {
    Xvfb "$DISPLAY" -screen 0 1024x768x24 -nolisten tcp -noreset >/dev/null 2>&1 &
    E2E_XVFB_PID=$!
    for _ in $(seq 1 100); do
        xdpyinfo >/dev/null 2>&1 && return 0
        sleep 0.05
    done
    e2e_fail "Xvfb did not start on $DISPLAY"
}

# Ends the program if it still runs, then the X server.
e2e_stop_x() {
    if [ -n "${E2E_GAME_PID:-}" ]; then pkill -P "$E2E_GAME_PID" 2>/dev/null || true; fi
    if [ -n "${E2E_XVFB_PID:-}" ]; then
        kill "$E2E_XVFB_PID" 2>/dev/null || true
        wait "$E2E_XVFB_PID" 2>/dev/null || true
    fi
    return 0
}

# Copies the installation into a fresh folder: the data folder and the program folder.
e2e_install() {
    local program=$1 data=$2
    E2E_DIR=$(mktemp -d /tmp/zefo-e2e-XXXXXX)
    mkdir -p "$E2E_DIR/bin"
    cp -r "$data" "$E2E_DIR/data"
    cp "$program" "$E2E_DIR/bin/zefowin"
    for f in bold.fon titolo.shd titolo.txt menu.txt; do
        [ -f "$data/$f" ] && cp "$data/$f" "$E2E_DIR/bin/"
    done
    # A window of 640 by 400 and no sound device needed.
    printf '[GLOBAL]\r\nFULLSCREEN=0\r\nNATIVE=0\r\nSTRETCH=0\r\nAUDIO=0\r\nJOYSTICK=0\r\n' \
        >"$E2E_DIR/data/config.ini"
}

# Starts the program in the data folder; its exit code lands in $E2E_DIR/exit-code.
e2e_start_game() {
    (cd "$E2E_DIR/data" && ../bin/zefowin >"$E2E_DIR/stdout" 2>"$E2E_DIR/stderr"
        echo $? >"$E2E_DIR/exit-code") &
    E2E_GAME_PID=$!
}

# Waits for the program's window and remembers its id.
e2e_find_window() {
    for _ in $(seq 1 200); do
        E2E_WID=$(xdotool search --onlyvisible --name . 2>/dev/null | head -1 || true)
        [ -n "$E2E_WID" ] && return 0
        sleep 0.05
    done
    e2e_fail "the program's window did not appear"
}

# Saves a screenshot of the window as $E2E_DIR/NAME.png.
e2e_shot() {
    xwd -silent -id "$E2E_WID" | convert xwd:- "$E2E_DIR/$1.png"
}

# Waits for the program to end (up to E2E_EXIT_WAIT seconds, 10 by default; a sanitizer build
# takes longer over its leak check) and checks its exit code.
e2e_wait_exit() {
    local expected=$1
    for _ in $(seq 1 $((${E2E_EXIT_WAIT:-10} * 20))); do
        [ -f "$E2E_DIR/exit-code" ] && break
        sleep 0.05
    done
    [ -f "$E2E_DIR/exit-code" ] || e2e_fail "the program did not end"
    local code
    code=$(cat "$E2E_DIR/exit-code")
    [ "$code" = "$expected" ] || { cat "$E2E_DIR/stderr" >&2; e2e_fail "exit code $code, expected $expected"; }
}

# Sends keys to the window, one at a time with a pause, as a person types.
e2e_keys() {
    local k
    for k in "$@"; do
        xdotool key --window "$E2E_WID" "$k"
        sleep 0.25
    done
}

# A mouse click at window pixel X Y (held long enough for the program's poll to see it).
e2e_click() {
    xdotool mousemove --window "$E2E_WID" "$1" "$2" mousedown 1 sleep 0.2 mouseup 1
    sleep 0.4
}

# e2e_expect SHOT X Y R,G,B [...more X Y R,G,B]: the screenshot's pixels have these colours
# (within 24 on each component), or the test fails naming the screen.
e2e_expect() {
    local shot=$1
    shift
    while [ $# -ge 3 ]; do
        local got
        got=$(convert "$E2E_DIR/$shot.png" -format "%[fx:int(255*p{$1,$2}.r)],%[fx:int(255*p{$1,$2}.g)],%[fx:int(255*p{$1,$2}.b)]" info:)
        local IFS=,
        read -r r g b <<<"$got"
        read -r er eg eb <<<"$3"
        unset IFS
        for d in $((r - er)) $((g - eg)) $((b - eb)); do
            [ "${d#-}" -le 24 ] || e2e_fail "$shot: pixel ($1,$2) is $got, expected $3"
        done
        shift 3
    done
}

# Asks the window to close, as the window manager's close button does.
e2e_close_window() {
    "$E2E_XCLOSE" "$E2E_WID"
}
