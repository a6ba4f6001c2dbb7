# Helpers for driving the real program in a real X window under Xvfb.
# Needs: Xvfb, xdotool, xwd, ImageMagick's convert, and the xclose helper.
#
# Keys go as a person types them: one key, then its effect awaited, then the next. The program
# reads one key at a time and drops whatever was typed ahead while it was busy (as it must, so
# that a child's repeated presses do not pile up), so a burst of keys loses keys on a loaded
# machine. A step is e2e_key and a wait for the screen it brings; typing several keys is
# e2e_type, which awaits each key's change of the window before the next. A test never sleeps
# to let the program catch up: it waits for what the next step needs with the e2e_wait_*
# helpers (e2e_wait_screen for a picture, e2e_wait_file for a file, e2e_wait_exit for the end;
# e2e_find_window for the window). Each wait gives up only after E2E_TIMEOUT seconds (60 by
# default), so a slow or loaded machine takes longer but passes.

# A display number given in E2E_DISPLAY_NUM is used as it is; otherwise one is picked between
# :90 and :139, another one while an X server holds it (its lock file stands in E2E_X_LOCKS,
# /tmp where X servers keep them; a test of the search points it elsewhere).
E2E_DISPLAY_GIVEN=${E2E_DISPLAY_NUM:+1}
E2E_DISPLAY_NUM=${E2E_DISPLAY_NUM:-$((90 + RANDOM % 50))}
E2E_X_LOCKS=${E2E_X_LOCKS:-/tmp}
export DISPLAY=":$E2E_DISPLAY_NUM"
unset SDL_VIDEODRIVER SDL_AUDIODRIVER
E2E_TIMEOUT=${E2E_TIMEOUT:-60}

e2e_fail() {
    echo "e2e: FAIL: $*" >&2
    exit 1
}

# e2e_wait_for WHAT COMMAND [ARG...]: runs the command every tenth of a second until it
# succeeds. The test fails when the program ends first, or after E2E_TIMEOUT seconds, naming
# WHAT and, when the command left one in E2E_WHY, the reason of its last failure.
e2e_wait_for() {
    local what=$1 deadline=$((SECONDS + E2E_TIMEOUT))
    shift
    E2E_WHY=""
    until "$@"; do
        # The program may have ended just after the look, with what was waited for (its end,
        # a file it wrote): one more look then, before its end counts as a failure.
        if [ -f "${E2E_DIR:-}/exit-code" ] && ! "$@"; then
            cat "$E2E_DIR/stderr" >&2
            e2e_fail "the program ended (code $(cat "$E2E_DIR/exit-code")) before $what"
        fi
        [ "$SECONDS" -lt "$deadline" ] ||
            e2e_fail "waited $E2E_TIMEOUT s for $what${E2E_WHY:+: $E2E_WHY}"
        sleep 0.1
    done
}

# Starts a virtual X server of the test's own and waits until it answers. A display that
# another server holds (another suite running at the same time) is never shared: the test's
# windows and screenshots would be the other's. A picked number gives way to another one.
# The server never resets, unless E2E_X_RESETS is 1: then it resets whenever its last client
# leaves, as an X server started without -noreset does.
e2e_start_x() {
    local attempt noreset=-noreset
    [ "${E2E_X_RESETS:-0}" != 1 ] || noreset=
    for attempt in 1 2 3 4 5 6 7 8; do
        if [ -z "$E2E_DISPLAY_GIVEN" ]; then
            e2e_pick_display
            export DISPLAY=":$E2E_DISPLAY_NUM"
        fi
        Xvfb "$DISPLAY" -screen 0 1024x768x24 -nolisten tcp $noreset >/dev/null 2>&1 &
        E2E_XVFB_PID=$!
        e2e_wait_for "Xvfb on $DISPLAY" e2e_x_started
        if kill -0 "$E2E_XVFB_PID" 2>/dev/null; then return 0; fi
        wait "$E2E_XVFB_PID" 2>/dev/null || true
        [ -z "$E2E_DISPLAY_GIVEN" ] || e2e_fail "another X server holds display $DISPLAY"
        E2E_DISPLAY_NUM=$((90 + RANDOM % 50))
    done
    e2e_fail "no free display between :90 and :139"
}
# Sets E2E_DISPLAY_NUM to a number between 90 and 139 without a lock, trying each once from the
# one it holds; fails when every one has a lock (stale locks of servers long gone, for
# instance).
e2e_pick_display() {
    local n=$(((E2E_DISPLAY_NUM - 90) % 50)) tried=0
    [ "$n" -ge 0 ] || n=$((RANDOM % 50))
    while [ -e "$E2E_X_LOCKS/.X$((90 + n))-lock" ]; do
        tried=$((tried + 1))
        [ "$tried" -lt 50 ] || e2e_fail "no free display between :90 and :139: each has a lock" \
            "in $E2E_X_LOCKS (remove the stale ones, or give one in E2E_DISPLAY_NUM)"
        n=$(((n + 1) % 50))
    done
    E2E_DISPLAY_NUM=$((90 + n))
}
# The server answers and the display's lock names it, or it ended (the display was taken).
e2e_x_started() {
    kill -0 "$E2E_XVFB_PID" 2>/dev/null || return 0
    [ "$(tr -d ' \n' 2>/dev/null <"/tmp/.X$E2E_DISPLAY_NUM-lock")" = "$E2E_XVFB_PID" ] &&
        xdpyinfo >/dev/null 2>&1
}

# Ends the program if it still runs, then the X server.
e2e_stop_x() {
    if [ -n "${E2E_GAME_PID:-}" ]; then
        local game
        game=$(e2e_game_pid)
        if [ -n "$game" ]; then kill "$game" 2>/dev/null || true; fi
        pkill -P "$E2E_GAME_PID" 2>/dev/null || true
    fi
    if [ -n "${E2E_XVFB_PID:-}" ]; then
        kill "$E2E_XVFB_PID" 2>/dev/null || true
        wait "$E2E_XVFB_PID" 2>/dev/null || true
    fi
    return 0
}

# The source tree, whose tools/run.sh the tests start the game with.
E2E_SOURCE=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

# e2e_install ZEFOWIN DATA-FOLDER ZEFOSYNC: lays out a checkout with its build in a fresh folder,
# E2E_DIR, as a player has it: tools/run.sh, the update program build/sync/zefosync, the game
# build/game/zefowin with its font, title picture and help texts beside it, and data/, the
# bundled data with the test's config.ini. The player's folder is E2E_PLAYER ($E2E_DIR/player),
# which the first start makes from data/; a test looks into it and changes it there.
e2e_install() {
    local program=$1 data=$2 sync=${3:-}
    [ -n "$sync" ] || e2e_fail "e2e_install: no zefosync given"
    E2E_DIR=$(mktemp -d /tmp/zefo-e2e-XXXXXX)
    E2E_PLAYER=$E2E_DIR/player
    mkdir -p "$E2E_DIR/tools" "$E2E_DIR/build/sync" "$E2E_DIR/build/game"
    cp "$E2E_SOURCE/tools/run.sh" "$E2E_DIR/tools/run.sh"
    cp "$sync" "$E2E_DIR/build/sync/zefosync"
    cp "$program" "$E2E_DIR/build/game/zefowin"
    for f in bold.fon titolo.shd titolo.txt menu.txt; do
        [ -f "$data/$f" ] && cp "$data/$f" "$E2E_DIR/build/game/"
    done
    cp -r "$data" "$E2E_DIR/data"
    # A window of 640 by 400 and no sound device needed.
    printf '[GLOBAL]\r\nFULLSCREEN=0\r\nNATIVE=0\r\nSTRETCH=0\r\nAUDIO=0\r\nJOYSTICK=0\r\n' \
        >"$E2E_DIR/data/config.ini"
}

# e2e_sync: brings the player's folder up to date without starting the game (`tools/run.sh
# --sync-only`), making it the first time. A test that changes the player's files before the
# first start calls it first: a bundled file changed in the player's copy is then the player's
# own, which every later start keeps, and a bundled exercise deleted there stays deleted.
e2e_sync() {
    (cd "$E2E_DIR" && ZEFO_DATA_DIR=$E2E_PLAYER bash tools/run.sh --sync-only) ||
        e2e_fail "tools/run.sh --sync-only could not bring $E2E_PLAYER up to date"
}

# e2e_begin ZEFOWIN DATA-FOLDER XCLOSE ZEFOSYNC: the start of a test that runs the program in a
# fresh checkout: the X server (stopped at the end), the checkout, the xclose helper.
e2e_begin() {
    E2E_XCLOSE=$3
    trap e2e_stop_x EXIT
    e2e_start_x
    e2e_install "$1" "$2" "${4:-}"
}

# e2e_menu_cfg FILE: writes FILE as a MENU.CFG for Anna, the balloon game on ANIMALI, results
# recorded, everything else as by default.
e2e_menu_cfg() {
    {
        printf '\004Anna%016d' 0 | tr 0 '\000'
        printf '\007ANIMALI\000\000\000\000\000\000\000\000\000\000'
        printf '\001\000\001\000\001\000\001\000\002\000' # game kind, cases, keys, shots
        printf '\001\001\001\000\000\001\001\001'         # results on, top ten, sway, ..., voice
        printf '\001\000\001\000'                         # input mode, switch line
        head -c 512 /dev/zero                             # switch driver and parameters
        printf '\005\000\000\000\062\000\000\000\002\000\000\000\012\000\000\000'
    } >"$1"
    [ "$(stat -c %s "$1")" = 589 ] || e2e_fail "the test's MENU.CFG is not 589 bytes"
}

# e2e_start_game [CHECKOUT]: starts the game as a player does, `bash tools/run.sh` in the
# checkout ($E2E_DIR unless given) with the player's folder E2E_PLAYER (ZEFO_DATA_DIR): the
# update program finds the folder, takes its lock, brings it up to date and starts the game
# there. Its output lands in $E2E_DIR/stdout and stderr, its exit code in $E2E_DIR/exit-code.
e2e_start_game() {
    local checkout=${1:-$E2E_DIR}
    (cd "$checkout" && ZEFO_DATA_DIR=$E2E_PLAYER bash tools/run.sh >"$E2E_DIR/stdout" \
        2>"$E2E_DIR/stderr"
        echo $? >"$E2E_DIR/exit-code") &
    E2E_GAME_PID=$!
}

# The process id of the game that e2e_start_game started (the process under it that runs
# zefowin), or nothing when it does not run.
e2e_game_pid() {
    local pids=${E2E_GAME_PID:-} next p
    while [ -n "$pids" ]; do
        next=
        for p in $pids; do
            if [ "$(basename "$(readlink "/proc/$p/exe" 2>/dev/null)")" = zefowin ]; then
                echo "$p"
                return 0
            fi
            next+=" $(pgrep -P "$p" || true)"
        done
        pids=${next// /}
        [ -z "$pids" ] || pids=$next
    done
}

# e2e_start_to_menu SHOT: starts the game from its title to the main menu, Enter at the title;
# SHOT names the two screenshots ("SHOT-title", "SHOT-menu").
e2e_start_to_menu() {
    rm -f "$E2E_DIR/exit-code"
    e2e_start_game
    e2e_find_window
    e2e_wait_screen "$1-title" 5 5 0,0,168 300 120 224,236,252
    e2e_key Return
    e2e_wait_screen "$1-menu" 5 5 0,0,168 300 120 168,168,168
}

# Waits for the program's window and remembers its id.
e2e_find_window() {
    e2e_wait_for "the program's window" e2e_window_shown
}
e2e_window_shown() {
    E2E_WID=$(xdotool search --onlyvisible --name . 2>/dev/null | head -1 || true)
    [ -n "$E2E_WID" ]
}

# Saves a screenshot of the window as $E2E_DIR/NAME.png.
e2e_shot() {
    xwd -silent -id "$E2E_WID" | convert xwd:- "$E2E_DIR/$1.png"
}

# e2e_wait_screen SHOT X Y R,G,B [...more X Y R,G,B]: takes screenshots of the window as
# $E2E_DIR/SHOT.png until its pixels have these colours (within 24 on each component).
e2e_wait_screen() {
    e2e_wait_for "the screen $1" e2e_screen_shows "$@"
}
e2e_screen_shows() {
    e2e_shot "$1" 2>/dev/null && e2e_pixels_are "$@"
}

# Waits for a file to exist.
e2e_wait_file() {
    e2e_wait_for "the file $1" test -e "$1"
}

# Waits for the program to end and checks its exit code.
e2e_wait_exit() {
    local expected=$1
    e2e_wait_for "the program's end" test -f "$E2E_DIR/exit-code"
    local code
    code=$(cat "$E2E_DIR/exit-code")
    [ "$code" = "$expected" ] || { cat "$E2E_DIR/stderr" >&2; e2e_fail "exit code $code, expected $expected"; }
}

# One key to the window at once, for a step that waits for the screen before the next.
e2e_key() {
    xdotool key --window "$E2E_WID" "$1"
}

# The colour of the frame around the focused control.
E2E_FOCUS=252,252,84
# e2e_wait_focus NAME BOX: waits until the focus frame covers BOX (WxH+X+Y), keeping the
# screenshot NAME.
e2e_wait_focus() {
    e2e_wait_for "$1: the focus frame on $2" e2e_focus_covers "$@"
}
# e2e_focus_covers NAME BOX: takes the screenshot NAME; true when the box that the focus
# frame's colour covers in it is BOX (otherwise E2E_WHY says what it covers).
e2e_focus_covers() {
    local got=
    if e2e_shot "$1" 2>/dev/null; then
        got=$(convert "$E2E_DIR/$1.png" -fill black +opaque "rgb($E2E_FOCUS)" -format '%@' info: 2>/dev/null) || got=
    fi
    E2E_WHY="it covers ${got:-nothing}"
    [ "$got" = "$2" ]
}

# A checksum of the window's pixels as they are now; fails when no picture can be taken.
e2e_window_sum() {
    local sum
    sum=$(set -o pipefail; xwd -silent -id "$E2E_WID" 2>/dev/null | md5sum) || return 1
    echo "${sum%% *}"
}
# True when the window's pixels differ from the checksum $1.
e2e_window_changed() {
    local now
    now=$(e2e_window_sum) || return 1
    [ "$now" != "$1" ]
}

# e2e_type KEY...: types the keys as a person does: each key alone, then the change it makes to
# the window awaited before the next one. Every key must change what the window shows (a letter
# in a field, the caret moved, a box chosen): a key that changes nothing fails the test after
# E2E_TIMEOUT seconds, naming it. Not for a moving screen (a game), where the window changes by
# itself: there a key is sent with e2e_key and its effect awaited as a screen or a sound.
e2e_type() {
    local k before
    for k in "$@"; do
        e2e_wait_for "a picture of the window before the key $k" e2e_window_sum >/dev/null
        before=$(e2e_window_sum)
        xdotool key --window "$E2E_WID" "$k"
        e2e_wait_for "the effect of the key $k" e2e_window_changed "$before"
    done
}
# The older name of e2e_type.
e2e_keys() {
    e2e_type "$@"
}

# e2e_type_text TEXT: types the letters of TEXT (no blanks) with e2e_type.
e2e_type_text() {
    # shellcheck disable=SC2046 # one key a letter
    e2e_type $(printf '%s' "$1" | sed 's/./& /g')
}

# A mouse click at window pixel X Y, held long enough for the program's poll to see it. Its
# effect is the caller's to await (a screen or a focus frame).
e2e_click() {
    xdotool mousemove --window "$E2E_WID" "$1" "$2" mousedown 1 sleep 0.2 mouseup 1
}

# e2e_editor_field_box Y: the box (WxH+X+Y) of the focus frame around the exercise editor's
# word field at window height Y.
e2e_editor_field_box() {
    echo "236x42+268+$(($1 - 20))"
}
# e2e_editor_group W1 W2 W3 W4: in the exercise editor, types the four words of a group into
# its fields, top to bottom, and presses the save button. Each field is clicked and its focus
# frame awaited, then its word typed a letter at a time.
e2e_editor_group() {
    local y=108 word i=1
    for word in "$@"; do
        e2e_click 385 $y
        e2e_wait_focus "editor-word-$i" "$(e2e_editor_field_box $y)"
        e2e_type_text "$word"
        y=$((y + 52))
        i=$((i + 1))
    done
    e2e_click 420 330
}

# e2e_wait_plain SHOT BOX R,G,B: takes screenshots of the window as $E2E_DIR/SHOT.png until
# every pixel of BOX (WxH+X+Y) has that colour: an emptied field, for instance.
e2e_wait_plain() {
    e2e_wait_for "$1: $2 all of $3" e2e_box_plain "$@"
}
e2e_box_plain() {
    local got=
    if e2e_shot "$1" 2>/dev/null; then
        got=$(convert "$E2E_DIR/$1.png" -crop "$2" +repage -format \
            '%k %[fx:int(255*p{0,0}.r)],%[fx:int(255*p{0,0}.g)],%[fx:int(255*p{0,0}.b)]' info: \
            2>/dev/null) || got=
    fi
    E2E_WHY="it holds ${got%% *} colours, the first ${got#* }"
    [ "$got" = "1 $3" ]
}

# e2e_expect SHOT X Y R,G,B [...more X Y R,G,B]: the screenshot already taken has these
# colours (within 24 on each component), or the test fails naming the screen.
e2e_expect() {
    e2e_pixels_are "$@" || e2e_fail "$1: $E2E_WHY"
}

# e2e_pixels_are SHOT X Y R,G,B [...]: true when the screenshot's pixels have these colours;
# otherwise E2E_WHY names the first one that differs.
e2e_pixels_are() {
    local shot=$1 format="" out colour r g b er eg eb d
    shift
    local points=("$@") got
    while [ $# -ge 3 ]; do
        format+="%[fx:int(255*p{$1,$2}.r)],%[fx:int(255*p{$1,$2}.g)],%[fx:int(255*p{$1,$2}.b)] "
        shift 3
    done
    out=$(convert "$E2E_DIR/$shot.png" -format "$format" info:) || return 1
    read -ra got <<<"$out"
    set -- "${points[@]}"
    for colour in "${got[@]}"; do
        IFS=, read -r r g b <<<"$colour"
        IFS=, read -r er eg eb <<<"$3"
        for d in $((r - er)) $((g - eg)) $((b - eb)); do
            if [ "${d#-}" -gt 24 ]; then
                E2E_WHY="pixel ($1,$2) is $colour, expected $3"
                return 1
            fi
        done
        shift 3
    done
}

# Asks the window to close, as the window manager's close button does.
e2e_close_window() {
    "$E2E_XCLOSE" "$E2E_WID"
}
