#!/usr/bin/env bash
# The layering rule: SDL is used only in platform/. The toolkit and the game reach the screen,
# the input, the clock and the sound through the platform's own functions, so they neither
# include an SDL header nor call an SDL function, nor include the platform's headers that hand
# SDL types over (platform/*_sdl.h); nor do the units of the platform's files library, which
# zefosync links without SDL. Exits 1 and lists the lines that break it.
set -euo pipefail
cd "$(dirname "$0")/.."
# Line comments are taken out first, so a comment may name an SDL function.
found=$(awk '{ line = $0; sub(/\/\/.*$/, "", line) }
             line ~ /#include *[<"]SDL/ || line ~ /#include *"platform\/[A-Za-z0-9_]*_sdl\.h"/ ||
             line ~ /(^|[^A-Za-z0-9_])SDL_[A-Za-z0-9_]+ *\(/ {
                 print FILENAME ":" FNR ": " $0 }' game/*.cpp game/*.h toolkit/*.cpp toolkit/*.h)
if [ -n "$found" ]; then
    echo "SDL used above platform/ (use a platform function instead):" >&2
    echo "$found" >&2
    exit 1
fi
# Inside platform/, the units of the files library (ZEFO_FILES_UNITS in platform/CMakeLists.txt)
# stand without SDL: they use no SDL and include no platform header but each other's.
units=$(sed -n 's/^set(ZEFO_FILES_UNITS \(.*\))$/\1/p' platform/CMakeLists.txt)
[ -n "$units" ] || { echo "ZEFO_FILES_UNITS not found in platform/CMakeLists.txt" >&2; exit 1; }
files=()
for unit in $units; do
    for f in "platform/$unit.h" "platform/$unit.cpp"; do [ ! -e "$f" ] || files+=("$f"); done
done
found=$(awk -v units=" $units " '{ line = $0; sub(/\/\/.*$/, "", line) }
             line ~ /#include *"platform\// {
                 name = line; sub(/.*#include *"platform\//, "", name); sub(/\.h".*/, "", name)
                 if (index(units, " " name " ") == 0) { print FILENAME ":" FNR ": " $0; next }
             }
             line ~ /#include *[<"]SDL/ || line ~ /(^|[^A-Za-z0-9_])(SDL|Mix)_[A-Za-z0-9_]+ *\(/ {
                 print FILENAME ":" FNR ": " $0 }' "${files[@]}")
if [ -n "$found" ]; then
    echo "SDL's side used by the files library (zefosync must load no SDL):" >&2
    echo "$found" >&2
    exit 1
fi
echo "layers: no SDL use in game/ or toolkit/, nor in the files library"
