#!/usr/bin/env bash
# The layering rules, by folder:
#   - SDL is used only in platform/. The toolkit and the game reach the screen, the input, the
#     clock and the sound through the platform's own functions, so they neither include an SDL
#     header nor call an SDL function, nor include the platform's headers that hand SDL types
#     over (platform/*_sdl.h).
#   - base/, the files library that zefosync links alone, uses no SDL and includes nothing from
#     the layers over it (platform/, toolkit/, game/).
# Exits 1 and lists the lines that break a rule.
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
found=$(awk '{ line = $0; sub(/\/\/.*$/, "", line) }
             line ~ /#include *"(platform|toolkit|game)\// ||
             line ~ /#include *[<"]SDL/ || line ~ /(^|[^A-Za-z0-9_])(SDL|Mix)_[A-Za-z0-9_]+ *\(/ {
                 print FILENAME ":" FNR ": " $0 }' base/*.cpp base/*.h)
if [ -n "$found" ]; then
    echo "base/ reaches above itself (zefosync must load no SDL):" >&2
    echo "$found" >&2
    exit 1
fi
echo "layers: no SDL use in game/ or toolkit/; base/ stands alone"
