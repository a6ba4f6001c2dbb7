#!/usr/bin/env bash
# The player's data folder made by tools/run.sh: a first start copies the bundled data; later
# starts bring bundled updates the player has not touched, never lose the player's files, nor
# bring back the exercises the player deleted, but do bring back a deleted program file (font,
# picture, voice); a folder in a file's place and starts that meet do not stop the game from
# starting; files are written through temporaries of the start's own, never through a link
# planted at a temporary's name, and those a killed start left go at the next start, as do the
# game's own old temporaries (and nothing of the player's named like one); any folder path works,
# a backslash in it too; a read-only folder still starts the game, and a missing HOME is named.
# Bundled files the player keeps through links of their own are brought up to date where the links
# lead, the links kept, and the game's old temporaries beside those ends go; another user's links
# are never written through.
set -euo pipefail
run_sh=$1
work=$(mktemp -d /tmp/zefo-player-XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "player data: FAIL: $*" >&2; exit 1; }

# A checkout in miniature: tools/run.sh and a data/ folder.
mkdir -p "$work/src/tools" "$work/src/data/ESERCIZI" "$work/src/data/voice"
cp "$run_sh" "$work/src/tools/run.sh"
echo voice1 >"$work/src/data/voice/MSG001.wav"
echo words1 >"$work/src/data/ESERCIZI/ANIMALI.PAC"
echo words1 >"$work/src/data/ESERCIZI/CIBO.PAC"
echo cfg1 >"$work/src/data/config.ini"
echo font1 >"$work/src/data/bold.fon"
echo picture1 >"$work/src/data/zefo.shd"
echo demo1 >"$work/src/data/ESERCIZI/INTRO1.WRD"
export ZEFO_DATA_DIR="$work/player"
sync() { bash "$work/src/tools/run.sh" --sync-only; }

sync
[ "$(cat "$work/player/voice/MSG001.wav")" = voice1 ] || fail "first start did not copy the voices"
[ "$(cat "$work/player/ESERCIZI/ANIMALI.PAC")" = words1 ] || fail "first start did not copy exercises"

# The player plays and edits: files of their own, an edited and a deleted bundled exercise.
echo settings >"$work/player/MENU.CFG"
echo results >"$work/player/utenti.dat"
echo mine >"$work/player/ESERCIZI/MIO.PAC"
echo edited >"$work/player/ESERCIZI/ANIMALI.PAC"
rm "$work/player/ESERCIZI/CIBO.PAC"
sync

# A pull updates the voices and both exercises, and brings a new file.
echo voice2 >"$work/src/data/voice/MSG001.wav"
echo words2 >"$work/src/data/ESERCIZI/ANIMALI.PAC"
echo words1b >"$work/src/data/ESERCIZI/CIBO.PAC"
echo new >"$work/src/data/voice/MSG002.wav"
sync

[ "$(cat "$work/player/voice/MSG001.wav")" = voice2 ] || fail "an updated voice did not arrive"
[ "$(cat "$work/player/voice/MSG002.wav")" = new ] || fail "a new bundled file did not arrive"
[ "$(cat "$work/player/MENU.CFG")" = settings ] || fail "the settings were touched"
[ "$(cat "$work/player/utenti.dat")" = results ] || fail "the results were touched"
[ "$(cat "$work/player/ESERCIZI/MIO.PAC")" = mine ] || fail "the player's exercise was touched"
[ "$(cat "$work/player/ESERCIZI/ANIMALI.PAC")" = edited ] || fail "the player's edit was lost"
# A deleted bundled exercise stays deleted, also when the bundle brings a new version of it;
# copied back from data/, it is kept up to date again.
[ ! -e "$work/player/ESERCIZI/CIBO.PAC" ] || fail "a deleted exercise came back with an update"
sync
[ ! -e "$work/player/ESERCIZI/CIBO.PAC" ] || fail "a deleted exercise came back"
cp "$work/src/data/ESERCIZI/CIBO.PAC" "$work/player/ESERCIZI/"
sync
echo words1c >"$work/src/data/ESERCIZI/CIBO.PAC"
sync
[ "$(cat "$work/player/ESERCIZI/CIBO.PAC")" = words1c ] || fail "an exercise copied back was not kept up to date"

# A deleted program file (a font, a picture, a voice, a demonstration's words) comes back: the
# game cannot do without it. A deleted exercise stays deleted (above, and here beside them).
rm "$work/player/bold.fon" "$work/player/zefo.shd" "$work/player/voice/MSG002.wav" \
    "$work/player/ESERCIZI/INTRO1.WRD" "$work/player/ESERCIZI/CIBO.PAC"
sync
[ "$(cat "$work/player/bold.fon")" = font1 ] || fail "a deleted font did not come back"
[ "$(cat "$work/player/zefo.shd")" = picture1 ] || fail "a deleted picture did not come back"
[ "$(cat "$work/player/voice/MSG002.wav")" = new ] || fail "a deleted voice did not come back"
[ "$(cat "$work/player/ESERCIZI/INTRO1.WRD")" = demo1 ] || fail "deleted demonstration words did not come back"
[ ! -e "$work/player/ESERCIZI/CIBO.PAC" ] || fail "a deleted exercise came back beside them"

# Links planted where older starts wrote their temporaries (NAME.new.PID, known before the start:
# the subshell's number, which the start takes over through exec) are never written through.
echo voice2b >"$work/src/data/voice/MSG001.wav"
echo precious >"$work/victim-voice"
echo precious >"$work/victim-record"
(
    ln -s "$work/victim-voice" "$work/player/voice/MSG001.wav.new.$BASHPID"
    ln -s "$work/victim-record" "$work/player/.bundled.new.$BASHPID"
    exec bash "$work/src/tools/run.sh" --sync-only
) || fail "a start beside planted links failed"
[ "$(cat "$work/victim-voice")" = precious ] || fail "a file was written through a planted link"
[ "$(cat "$work/victim-record")" = precious ] || fail "the record was written through a planted link"
{ [ ! -L "$work/player/voice/MSG001.wav" ] && [ "$(cat "$work/player/voice/MSG001.wav")" = voice2b ]; } ||
    fail "the update beside a planted link did not arrive as a file of its own"

# What a killed start left goes at the next start: its folder of copies (.bundled.new.XXXXXX),
# and the NAME.new.PID files of older starts (a link among them is removed, its target kept);
# the player's files with like names stay.
mkdir -p "$work/player/.bundled.new.Ab3dE9/voice"
echo half >"$work/player/.bundled.new.Ab3dE9/voice/MSG001.wav"
stale=("voice/MSG001.wav.new.4242" "ESERCIZI/ANIMALI.PAC.new.31" ".bundled.new.77" "zefo.shd.new.515")
for name in "${stale[@]::3}"; do echo half >"$work/player/$name"; done
ln -s "$work/victim-voice" "$work/player/zefo.shd.new.515"
echo keep >"$work/player/ESERCIZI/ANIMALI.PAC.backup"
echo keep >"$work/player/ESERCIZI/MIO.PAC.new.1"
echo keep >"$work/player/MENU.CFG.new.2"
sync
for name in "${stale[@]}" .bundled.new.Ab3dE9; do
    if [ -e "$work/player/$name" ] || [ -L "$work/player/$name" ]; then fail "a stale temporary stayed: $name"; fi
done
[ "$(cat "$work/victim-voice")" = precious ] || fail "removing a stale link touched its target"
for name in ESERCIZI/ANIMALI.PAC.backup ESERCIZI/MIO.PAC.new.1 MENU.CFG.new.2; do
    [ "$(cat "$work/player/$name")" = keep ] || fail "a player's file was taken for a temporary: $name"
done

# What a game killed while it replaced a file left, .NAME.zefo-tmp.XXXXXX (hidden, with the
# game's mark), goes at the next start once it is old; a fresh one may be a write in progress of
# a game still running, and stays. Files of the player's with names like a temporary's, the older
# form NAME.tmp.XXXXXX among them, stay however old: only what the game made may go.
old_temps=(.MENU.CFG.zefo-tmp.Ab3dE9 ESERCIZI/.MIO.PAC.zefo-tmp.x9Yz01 .utenti.ana.zefo-tmp.Qw3rty)
players=(ESERCIZI/GATTI.PAC.tmp.backup voti.tmp.giugno note.tmp.abcdef MENU.CFG.tmp.Ab3dE9
    ESERCIZI/.ANIMALI.PAC.zefo-tmp.old .utenti.dat.zefo-tmp.Fresh1)
for name in "${old_temps[@]}" "${players[@]}"; do
    echo half >"$work/player/$name"
    touch -d '1 hour ago' "$work/player/$name"
done
touch "$work/player/.utenti.dat.zefo-tmp.Fresh1"
ln -s "$work/victim-voice" "$work/player/.zefo.hit.zefo-tmp.Lnk000"
touch -h -d '1 hour ago' "$work/player/.zefo.hit.zefo-tmp.Lnk000"
sync
for name in "${old_temps[@]}" .zefo.hit.zefo-tmp.Lnk000; do
    if [ -e "$work/player/$name" ] || [ -L "$work/player/$name" ]; then fail "a game's old temporary stayed: $name"; fi
done
[ "$(cat "$work/victim-voice")" = precious ] || fail "removing an old temporary link touched its target"
for name in "${players[@]}"; do
    [ "$(cat "$work/player/$name" 2>/dev/null)" = half ] || fail "a fresh temporary or a player's file went: $name"
done

# A teacher keeps files in a backed-up folder and links them back into a player's folder of
# their own (absolute links, a relative one, a link to a link): after a pull each link stays and
# the file it leads to takes the bundled version, unless the player changed it there. Another
# user's link (in the file's place, on the way, or in the folder's place) is never written
# through, nor is a link to no plain file: each is left as it is with one line on stderr.
links="$work/linked"
backup="$work/backup"
mkdir -p "$backup/ESERCIZI"
ZEFO_DATA_DIR=$links bash "$work/src/tools/run.sh" --sync-only
for name in config.ini ESERCIZI/CIBO.PAC ESERCIZI/ANIMALI.PAC zefo.shd; do
    mv "$links/$name" "$backup/$name"
done
ln -s "$backup/config.ini" "$links/config.ini"
ln -s "../../backup/ESERCIZI/CIBO.PAC" "$links/ESERCIZI/CIBO.PAC"
ln -s "$backup/ESERCIZI/ANIMALI.PAC" "$backup/ESERCIZI/ANIMALI.link"
ln -s "$backup/ESERCIZI/ANIMALI.link" "$links/ESERCIZI/ANIMALI.PAC"
ln -s "$backup/zefo.shd" "$links/zefo.shd"
echo edited >"$backup/zefo.shd" # the player's own picture, changed at the link's end
rm "$links/bold.fon"
ln -s "$backup/bold.fon" "$links/bold.fon" # leads nowhere (the backup is not there)
echo cfg9 >"$work/src/data/config.ini"
echo words9 >"$work/src/data/ESERCIZI/CIBO.PAC"
echo animals9 >"$work/src/data/ESERCIZI/ANIMALI.PAC"
echo picture9 >"$work/src/data/zefo.shd"
echo font9 >"$work/src/data/bold.fon"
ZEFO_DATA_DIR=$links bash "$work/src/tools/run.sh" --sync-only 2>"$work/stderr" ||
    { cat "$work/stderr" >&2; fail "a start with linked files failed"; }
for name in config.ini:cfg9 ESERCIZI/CIBO.PAC:words9 ESERCIZI/ANIMALI.PAC:animals9 zefo.shd:edited; do
    [ -L "$links/${name%%:*}" ] || fail "a link was replaced by a file: ${name%%:*}"
    [ "$(cat "$backup/${name%%:*}")" = "${name#*:}" ] || fail "the end of a link is not as it should be: $name"
done
[ -L "$backup/ESERCIZI/ANIMALI.link" ] || fail "a link on the way was replaced"
{ [ -L "$links/bold.fon" ] && [ ! -e "$backup/bold.fon" ]; } || fail "a link to no file was written through or replaced"
{ [ "$(wc -l <"$work/stderr")" = 1 ] && grep -q "bold.fon is a link that leads to no plain file" "$work/stderr"; } ||
    { cat "$work/stderr" >&2; fail "a link to no file was not named in one line"; }
if compgen -G "$backup/.*zefo-tmp*" >&2 || compgen -G "$backup/ESERCIZI/.*zefo-tmp*" >&2; then
    fail "a temporary stayed beside a link's end"
fi
# Brought up to date, the links give no more work: a start writes nothing.
before=$(stat -c %Y "$backup/config.ini")
touch -d '1 hour ago' "$backup/config.ini"
ZEFO_DATA_DIR=$links bash "$work/src/tools/run.sh" --sync-only 2>/dev/null
[ "$(stat -c %Y "$backup/config.ini")" != "$before" ] || fail "an end already up to date was written again"

# A link's end that cannot be written (its folder mounted again read-only) is said in one line
# and stays as it was; the other files are brought, and the end is once it can be written.
echo words11 >"$work/src/data/ESERCIZI/CIBO.PAC"
echo voice11 >"$work/src/data/voice/MSG001.wav"
if mount --bind "$backup/ESERCIZI" "$backup/ESERCIZI" 2>/dev/null; then
    if mount -o remount,bind,ro "$backup/ESERCIZI"; then
        status=0
        ZEFO_DATA_DIR=$links bash "$work/src/tools/run.sh" --sync-only 2>"$work/stderr" || status=$?
        umount "$backup/ESERCIZI"
        [ $status = 0 ] || { cat "$work/stderr" >&2; fail "a start with a read-only link's end failed"; }
        grep -q "ESERCIZI/CIBO.PAC could not be brought up to date (.*); left as it is" "$work/stderr" ||
            { cat "$work/stderr" >&2; fail "a read-only link's end was not named"; }
        [ "$(grep -vc bold.fon "$work/stderr")" = 1 ] || { cat "$work/stderr" >&2; fail "more was said"; }
        [ "$(cat "$backup/ESERCIZI/CIBO.PAC")" = words9 ] || fail "a read-only link's end changed"
        [ "$(cat "$links/voice/MSG001.wav")" = voice11 ] || fail "an update beside a read-only end did not arrive"
    else
        umount "$backup/ESERCIZI"
        echo "player data: read-only link's end skipped (no remount here)" >&2
    fi
else
    echo "player data: read-only link's end skipped (a bind mount needs root)" >&2
fi
ZEFO_DATA_DIR=$links bash "$work/src/tools/run.sh" --sync-only 2>/dev/null
{ [ -L "$links/ESERCIZI/CIBO.PAC" ] && [ "$(cat "$backup/ESERCIZI/CIBO.PAC")" = words11 ]; } ||
    fail "a link's end, writable again, was not brought up to date"

if [ "$(id -u)" = 0 ]; then
    # Links given to another user (nobody, 65534): at the file, further on the way, and in the
    # folder's place. The files they lead to are the player's and could be written: they are not.
    mkdir -p "$work/elsewhere/ESERCIZI"
    echo cfg9 >"$work/elsewhere/config.ini"
    ZEFO_DATA_DIR=$links bash "$work/src/tools/run.sh" --sync-only 2>/dev/null
    rm "$links/config.ini" "$links/voice/MSG001.wav" "$links/ESERCIZI/INTRO1.WRD"
    ln -s "$work/elsewhere/config.ini" "$links/config.ini"
    ln -s "$work/elsewhere/voice.wav" "$work/elsewhere/voice.link"
    ln -s "$work/elsewhere/voice.link" "$links/voice/MSG001.wav"
    cp "$work/src/data/voice/MSG001.wav" "$work/elsewhere/voice.wav"
    ln -s "$work/elsewhere/INTRO1.WRD" "$links/ESERCIZI/INTRO1.WRD"
    cp "$work/src/data/ESERCIZI/INTRO1.WRD" "$work/elsewhere/INTRO1.WRD"
    mkdir -p "$work/src/data/music"
    echo tune9 >"$work/src/data/music/TUNE.MOD"
    ZEFO_DATA_DIR=$links bash "$work/src/tools/run.sh" --sync-only 2>/dev/null # recorded as links
    chown -h 65534:65534 "$links/config.ini" "$work/elsewhere/voice.link"
    mv "$links/music" "$work/elsewhere/music"
    ln -s "$work/elsewhere/music" "$links/music"
    chown -h 65534:65534 "$links/music"
    echo cfg10 >"$work/src/data/config.ini"
    echo voice10 >"$work/src/data/voice/MSG001.wav"
    echo tune10 >"$work/src/data/music/TUNE.MOD"
    echo demo10 >"$work/src/data/ESERCIZI/INTRO1.WRD"
    ZEFO_DATA_DIR=$links bash "$work/src/tools/run.sh" --sync-only 2>"$work/stderr" ||
        { cat "$work/stderr" >&2; fail "a start beside another user's links failed"; }
    [ "$(cat "$work/elsewhere/config.ini")" = cfg9 ] || fail "another user's link was written through"
    [ "$(cat "$work/elsewhere/voice.wav")" != voice10 ] || fail "another user's link on the way was written through"
    [ "$(cat "$work/elsewhere/music/TUNE.MOD")" = tune9 ] || fail "another user's folder link was written through"
    { [ -L "$links/config.ini" ] && [ -L "$links/voice/MSG001.wav" ] && [ -L "$links/music" ]; } ||
        fail "another user's link was replaced"
    [ "$(cat "$work/elsewhere/INTRO1.WRD")" = demo10 ] || fail "an own link beside them was not brought up to date"
    for line in "config.ini is a link of another user" "voice/MSG001.wav is a link of another user" \
        "music/TUNE.MOD lies in music, a link of another user" "bold.fon is a link that leads to no plain file"; do
        grep -q "$line; left as it is" "$work/stderr" || { cat "$work/stderr" >&2; fail "not said: $line"; }
    done
    [ "$(wc -l <"$work/stderr")" = 4 ] || { cat "$work/stderr" >&2; fail "more was said than the links"; }
    rm -f "$links/music"
    rm -rf "$work/src/data/music"
else
    echo "player data: another user's links skipped (giving a link away needs root)" >&2
fi

# A game killed while it saved through the player's own link left its new copy beside the link's
# end, outside the player's folder: it goes at a later start once ten minutes old, as in the
# player's folder, also beside the files in a folder the player's own folder link leads to, and
# beside the place a link to no file leads to, where the game would write. Nothing
# else beside the end goes: a fresh one, other names, one of another form, a link, one that is
# another user's, and what lies beside the end of another user's link.
mkdir -p "$backup/exercises"
mv "$links/ESERCIZI"/* "$backup/exercises/"
rmdir "$links/ESERCIZI"
ln -s "$backup/exercises" "$links/ESERCIZI"
echo mine >"$backup/exercises/MIO.PAC"
gone=("$backup/.zefo.shd.zefo-tmp.Ab3dE9" "$backup/ESERCIZI/.CIBO.PAC.zefo-tmp.x9Yz01"
    "$backup/ESERCIZI/.ANIMALI.PAC.zefo-tmp.Qw3rty" "$backup/exercises/.MIO.PAC.zefo-tmp.Zz0000"
    "$backup/.bold.fon.zefo-tmp.Ab3dE9")
kept=("$backup/.zefo.shd.zefo-tmp.Fresh1" "$backup/.zefo.shd.zefo-tmp.toolong" "$backup/.zefo.shd.zefo-tmp.Ab3d"
    "$backup/zefo.shd.zefo-tmp.Ab3dE9" "$backup/.other.shd.zefo-tmp.Ab3dE9" "$backup/.zefo.shd.tmp.Ab3dE9"
    "$backup/ESERCIZI/.ANIMALI.link.zefo-tmp.Ab3dE9")
for temp in "${gone[@]}" "${kept[@]}"; do
    echo half >"$temp"
    touch -d '1 hour ago' "$temp"
done
touch "$backup/.zefo.shd.zefo-tmp.Fresh1"
ln -s "$work/victim-voice" "$backup/ESERCIZI/.CIBO.PAC.zefo-tmp.Lnk000"
touch -h -d '1 hour ago' "$backup/ESERCIZI/.CIBO.PAC.zefo-tmp.Lnk000"
kept+=("$backup/ESERCIZI/.CIBO.PAC.zefo-tmp.Lnk000")
if [ "$(id -u)" = 0 ]; then
    echo half >"$backup/ESERCIZI/.CIBO.PAC.zefo-tmp.Theirs"
    chown 65534:65534 "$backup/ESERCIZI/.CIBO.PAC.zefo-tmp.Theirs"
    touch -d '1 hour ago' "$backup/ESERCIZI/.CIBO.PAC.zefo-tmp.Theirs"
    echo half >"$work/elsewhere/.voice.wav.zefo-tmp.Ab3dE9"
    touch -d '1 hour ago' "$work/elsewhere/.voice.wav.zefo-tmp.Ab3dE9"
    cp -p "$backup/ESERCIZI/.CIBO.PAC.zefo-tmp.Theirs" "$backup/exercises/.MIO.PAC.zefo-tmp.Theirs"
    kept+=("$backup/ESERCIZI/.CIBO.PAC.zefo-tmp.Theirs" "$work/elsewhere/.voice.wav.zefo-tmp.Ab3dE9"
        "$backup/exercises/.MIO.PAC.zefo-tmp.Theirs")
fi
ZEFO_DATA_DIR=$links bash "$work/src/tools/run.sh" --sync-only 2>/dev/null
for temp in "${gone[@]}"; do
    [ ! -e "$temp" ] || fail "an old temporary beside a link's end stayed: $temp"
done
for temp in "${kept[@]}"; do
    [ -e "$temp" ] || [ -L "$temp" ] || fail "a file beside a link's end went: $temp"
done
[ "$(cat "$work/victim-voice")" = precious ] || fail "a link beside a link's end was followed"

# A folder path holding a backslash (and a blank) gets the updates too.
odd="$work/odd\\folder name"
ZEFO_DATA_DIR=$odd bash "$work/src/tools/run.sh" --sync-only
echo voice4 >"$work/src/data/voice/MSG001.wav"
ZEFO_DATA_DIR=$odd bash "$work/src/tools/run.sh" --sync-only
[ "$(cat "$odd/voice/MSG001.wav")" = voice4 ] || fail "a folder with a backslash in its path got no update"

# A folder where a bundled file belongs is left alone with one line on stderr, and the game
# starts (a stand-in program that notes where it ran); the other files are still brought.
mkdir -p "$work/src/build/game"
printf '#!/bin/sh\npwd >"%s"\n' "$work/started" >"$work/src/build/game/zefowin"
chmod +x "$work/src/build/game/zefowin"
rm "$work/player/ESERCIZI/ANIMALI.PAC"
mkdir -p "$work/player/ESERCIZI/ANIMALI.PAC/inside"
echo voice3 >"$work/src/data/voice/MSG001.wav"
bash "$work/src/tools/run.sh" 2>"$work/stderr" || fail "a start with a folder in place of a file failed"
[ "$(cat "$work/started")" = "$work/player" ] || fail "the game did not start in the player's folder"
{ [ "$(wc -l <"$work/stderr")" = 1 ] && grep -q "ESERCIZI/ANIMALI.PAC is a folder" "$work/stderr"; } ||
    { cat "$work/stderr" >&2; fail "a folder in place of a file was not named in one line"; }
[ -d "$work/player/ESERCIZI/ANIMALI.PAC/inside" ] || fail "the folder in place of a file was touched"
[ "$(cat "$work/player/voice/MSG001.wav")" = voice3 ] || fail "an update beside the folder did not arrive"

# A player's folder that cannot be written (a locked school account: here the folder mounted
# again read-only) with a change brought by a pull: the start says in one line that the folder
# could not be brought up to date, and the game starts with the files the folder holds.
rm -rf "$work/player/ESERCIZI/ANIMALI.PAC" "$work/started"
echo voice5 >"$work/src/data/voice/MSG001.wav"
if mount --bind "$work/player" "$work/player" 2>/dev/null; then
    if mount -o remount,bind,ro "$work/player"; then
        status=0
        bash "$work/src/tools/run.sh" 2>"$work/stderr" || status=$?
        umount "$work/player"
        [ $status = 0 ] || { cat "$work/stderr" >&2; fail "a start in a read-only folder failed"; }
        [ "$(cat "$work/started" 2>/dev/null)" = "$work/player" ] ||
            fail "the game did not start in a read-only folder"
        { [ "$(wc -l <"$work/stderr")" = 1 ] && grep -q "could not be brought up to date" "$work/stderr"; } ||
            { cat "$work/stderr" >&2; fail "a read-only folder was not named in one line"; }
        [ "$(cat "$work/player/voice/MSG001.wav")" = voice3 ] || fail "a read-only folder was changed"
        sync
        [ "$(cat "$work/player/voice/MSG001.wav")" = voice5 ] || fail "the folder, writable again, got no update"
    else
        umount "$work/player"
        echo "player data: read-only folder skipped (no remount here)" >&2
    fi
else
    echo "player data: read-only folder skipped (a bind mount needs root)" >&2
fi

# With HOME unset (and no other folder named) the start says in one line what to set, and ends.
status=0
env -u HOME -u XDG_DATA_HOME -u ZEFO_DATA_DIR bash "$work/src/tools/run.sh" 2>"$work/stderr" || status=$?
[ $status = 1 ] || fail "a start without HOME ended with code $status"
{ [ "$(wc -l <"$work/stderr")" = 1 ] && grep -q "set HOME" "$work/stderr"; } ||
    { cat "$work/stderr" >&2; fail "a start without HOME did not say what to set"; }

# Starts that meet: several first starts at once all succeed, leave no file of their own
# behind, and leave the folder as one start alone would.
for _ in 1 2 3; do
    rm -rf "$work/player"
    pids=()
    for _ in 1 2 3 4; do
        sync 2>>"$work/race-stderr" &
        pids+=($!)
    done
    for pid in "${pids[@]}"; do wait "$pid" || { cat "$work/race-stderr" >&2; fail "a start that met another failed"; }; done
    [ ! -s "$work/race-stderr" ] || { cat "$work/race-stderr" >&2; fail "starts that met wrote to stderr"; }
    diff -r -x .bundled "$work/src/data" "$work/player" >&2 || fail "starts that met left the folder unlike the bundle"
    [ "$(wc -l <"$work/player/.bundled")" = "$(find "$work/src/data" -type f | wc -l)" ] ||
        fail "starts that met left the record of bundled files incomplete"
done
echo "player data: ok"
