#!/usr/bin/env bash
# The player's data folder made by tools/run.sh: a first start copies the bundled data; later
# starts bring bundled updates the player has not touched, and never lose the player's files.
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
# A deleted bundled exercise comes back only when the bundle brings a new version of it.
[ "$(cat "$work/player/ESERCIZI/CIBO.PAC")" = words1b ] || fail "an updated exercise did not return"
rm "$work/player/ESERCIZI/CIBO.PAC"
sync
[ ! -e "$work/player/ESERCIZI/CIBO.PAC" ] || fail "a deleted exercise came back unchanged"
echo "player data: ok"
