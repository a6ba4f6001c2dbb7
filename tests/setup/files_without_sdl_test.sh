#!/usr/bin/env bash
# The folder's update needs no graphics: zefosync loads no SDL library (nor one that pulls it in),
# and no unit of the files library (base/) calls SDL or SDL_mixer, even one that zefosync
# does not link in today.
# Arguments: the built zefosync and the files library (libzefo_base.a).
set -euo pipefail
sync_program=$1
files_library=$2
fail() { echo "files without SDL: FAIL: $*" >&2; exit 1; }

libraries=$(ldd "$sync_program") || fail "ldd cannot read $sync_program"
sdl=$(grep -i 'libSDL' <<<"$libraries" || true)
[ -z "$sdl" ] || fail "zefosync loads SDL:"$'\n'"$sdl"

calls=$(nm -u "$files_library" | grep -E ' (SDL|Mix)_' || true)
[ -z "$calls" ] || fail "the files library calls SDL:"$'\n'"$calls"

echo "files without SDL: zefosync loads $(wc -l <<<"$libraries") libraries, none of SDL"
