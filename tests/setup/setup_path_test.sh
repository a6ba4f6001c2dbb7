#!/usr/bin/env bash
# tools/setup.sh in a checkout whose path holds a backslash, which CMake reads as a folder
# separator: it says so in one line and stops before installing or building anything, and so
# do tools/play.sh and tools/test.sh, which start with it.
set -euo pipefail
tools=$1
work=$(mktemp -d /tmp/zefo-setup-XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "setup path: FAIL: $*" >&2; exit 1; }

checkout="$work/classe\\prima/zefowin"
mkdir -p "$checkout/tools"
cp "$tools/setup.sh" "$tools/play.sh" "$tools/test.sh" "$checkout/tools/"
# Stand-ins that note a call: the checks must stop the scripts before any of them.
mkdir "$work/bin"
for program in cmake apt-get sudo dpkg-query; do
    printf '#!/bin/sh\necho %s >>"%s"\n' "$program" "$work/called" >"$work/bin/$program"
    chmod +x "$work/bin/$program"
done
printf '#!/bin/sh\nexit 0\n' >"$checkout/tools/check_layers.sh"
for script in setup.sh play.sh test.sh; do
    status=0
    PATH="$work/bin:$PATH" bash "$checkout/tools/$script" 2>"$work/stderr" >/dev/null || status=$?
    [ $status = 1 ] || { cat "$work/stderr" >&2; fail "$script ended with code $status"; }
    { [ "$(wc -l <"$work/stderr")" = 1 ] && grep -qF "$checkout holds a backslash" "$work/stderr"; } ||
        { cat "$work/stderr" >&2; fail "$script did not say in one line that the path holds a backslash"; }
    [ ! -e "$work/called" ] || fail "$script went on to $(tr '\n' ' ' <"$work/called")"
    [ ! -e "$checkout/build" ] || fail "$script made a build folder"
done
echo "setup path: ok"
