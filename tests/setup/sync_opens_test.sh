#!/usr/bin/env bash
# A start with nothing to bring reads no bundled file: under strace, zefosync opens none of the
# bundled files, in data/ or in the player's folder (the index beside the record vouches for
# them), on a bundle of 300 more exercises; and it writes nothing. It looks at each bundled file
# about once (its stamp in data/): the player's copies are found in their folders' listings.
#   sync_opens_test.sh DATA ZEFOSYNC
set -euo pipefail
data=$1 sync=$2
fail() { echo "sync opens: FAIL: $*" >&2; exit 1; }
command -v strace >/dev/null || fail "strace is missing: run bash tools/setup.sh"
work=$(mktemp -d /tmp/zefo-opens-XXXXXX)
trap 'rm -rf "$work"' EXIT
cp -r "$data" "$work/data"
first=$(find "$work/data/ESERCIZI" -name '*.PAC' | head -1)
(cd "$work/data/ESERCIZI" && tee $(printf 'EX%d.PAC ' $(seq 1 300)) <"$first" >/dev/null)
player=$work/player

# Started until a start leaves the index as it was: the first brings everything, the next reads
# again what changed as late as the index was written.
stamp() { stat -c '%i %Z.%z' "$player/.bundled-index" 2>/dev/null || echo none; }
settled=""
for _ in 1 2 3 4 5; do
    before=$(stamp)
    "$sync" "$work/data" "$player" || fail "zefosync failed"
    if [ "$before" != none ] && [ "$(stamp)" = "$before" ]; then settled=1; break; fi
done
[ -n "$settled" ] || fail "every start wrote the index again"

record=$(stat -c '%i %Z.%z' "$player/.bundled")
# (LeakSanitizer cannot run under ptrace: a sanitized build checks its leaks in the starts above.)
ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 \
    strace -f -qq -e trace=open,openat,openat2,stat,lstat,newfstatat,fstatat64,statx \
        -o "$work/trace" "$sync" "$work/data" "$player" ||
    fail "zefosync failed under strace"
[ "$(stamp)" = "$before" ] || fail "an up-to-date start wrote the index"
[ "$(stat -c '%i %Z.%z' "$player/.bundled")" = "$record" ] || fail "an up-to-date start wrote the record"
grep -q '"\.bundled"' "$work/trace" || fail "strace saw no open of the record: it traced nothing"
# Every bundled file's own name, as the last part of a path opened or looked at.
find "$work/data" -type f -printf '"%f"\n/%f"\n' >"$work/names"
files=$(find "$work/data" -type f | wc -l)
looks=$(grep -E 'stat[a-z0-9]*\(' "$work/trace" | grep -c -F -f "$work/names" || true)
[ "$looks" -lt $((files * 3 / 2)) ] || fail "an up-to-date start looked $looks times at $files bundled files"
if grep -E 'open[a-z0-9]*\(' "$work/trace" | grep -F -f "$work/names" >"$work/opened"; then
    head -5 "$work/opened" >&2
    fail "an up-to-date start opened $(wc -l <"$work/opened") bundled files"
fi
echo "sync opens: an up-to-date start opened no bundled file ($files files, $looks looks)"
