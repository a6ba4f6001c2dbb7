#!/usr/bin/env bash
# The display search of lib.sh, on lock files of its own folder (no X server is started):
#   1. a lock on every display between :90 and :139: the search fails at once, saying so;
#   2. one display free: the search finds it, from any number it starts at.
set -euo pipefail
locks=$(mktemp -d /tmp/zefo-locks-XXXXXX)
trap 'rm -rf "$locks"' EXIT
for n in $(seq 90 139); do : >"$locks/.X$n-lock"; done

# Runs lib.sh's search in a shell of its own, starting at display Start; prints what it says.
search() {
    env -u E2E_DISPLAY_NUM E2E_X_LOCKS="$locks" timeout 10 bash -c '
        . "$1/lib.sh"
        E2E_DISPLAY_NUM=$2
        e2e_pick_display
        echo "picked $E2E_DISPLAY_NUM"' search "$(dirname "$0")" "$1" 2>&1
}
fail() {
    echo "lib_display_test: FAIL: $*" >&2
    exit 1
}

# 1. Every display locked.
status=0
out=$(search 117) || status=$?
[ "$status" -ne 124 ] || fail "the search did not end"
[ "$status" -ne 0 ] || fail "the search passed with every display locked: $out"
grep -q "no free display between :90 and :139" <<<"$out" || fail "not told: $out"

# 2. Only :104 free.
rm "$locks/.X104-lock"
for start in 90 103 104 105 139; do
    out=$(search "$start") || fail "from :$start: $out"
    [ "$out" = "picked 104" ] || fail "from :$start: $out"
done
echo "lib_display_test: passed"
