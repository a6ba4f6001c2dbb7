#!/usr/bin/env bash
# tools/setup.sh while another apt-get holds a package lock (a school computer's automatic
# updates at boot): it waits, trying again every 5 s, and goes on once the lock is free; it
# stops after 5 minutes, saying why in one line. Stand-ins on PATH: apt-get (holding a lock
# for its first calls, as the scenario says), dpkg-query (every package missing), sleep (notes
# its seconds, returns at once), cmake and sudo; nothing is installed or built.
set -euo pipefail
tools=$1
work=$(mktemp -d /tmp/zefo-lock-XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "package lock: FAIL: $*" >&2; exit 1; }

mkdir -p "$work/checkout/tools" "$work/bin"
cp "$tools/setup.sh" "$work/checkout/tools/"
stand_in() { printf '#!/bin/bash\n%s\n' "$2" >"$work/bin/$1"; chmod +x "$work/bin/$1"; }
stand_in dpkg-query 'exit 1'
stand_in sleep "echo \"\$1\" >>'$work/sleeps'"
stand_in cmake 'exit 0'
stand_in sudo 'exec "$@"'
# apt-get SUBCOMMAND...: the Nth call of a subcommand fails on the scenario's lock while N is
# at most the scenario's count for it ("update 3" or "install always").
stand_in apt-get "
echo \"LC_ALL=\$LC_ALL \$*\" >>'$work/calls'
for a in \"\$@\"; do case \$a in update|install) sub=\$a ;; esac; done
n=\$(grep -c \" \$sub\" '$work/calls')
read -r held_sub held_count message <'$work/scenario'
if [ \"\$sub\" = \"\$held_sub\" ] && { [ \"\$held_count\" = always ] || [ \$n -le \$held_count ]; }; then
    echo \"\$message\" >&2
    exit 100
fi
exit 0"

lists='E: Could not get lock /var/lib/apt/lists/lock. It is held by process 4242 (apt-get)'
archives='E: Could not get lock /var/cache/apt/archives/lock. It is held by process 4242 (apt-get)'
dpkg='E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 4242 (unattended-upgr)'
unknown='E: Unable to locate package sox'
# name | held subcommand | held calls | apt's message | code | sleeps | update calls |
# install calls | a line saying it waits | the line saying why it stops
cases=(
    "lists lock held for three tries|update|3|$lists|0|3|4|1|yes|no"
    "lists lock never let go|update|always|$lists|100|60|61|0|yes|yes"
    "download folder's lock held for two tries|install|2|$archives|0|2|1|3|yes|no"
    "dpkg lock held past apt's own wait|install|always|$dpkg|100|0|1|1|no|yes"
    "a package that is not there|install|always|$unknown|100|0|1|1|no|no"
)
for c in "${cases[@]}"; do
    IFS='|' read -r name sub count message code sleeps updates installs waits stops <<<"$c"
    rm -f "$work/calls" "$work/sleeps"
    touch "$work/sleeps"
    echo "$sub $count $message" >"$work/scenario"
    status=0
    PATH="$work/bin:$PATH" bash "$work/checkout/tools/setup.sh" >/dev/null 2>"$work/stderr" ||
        status=$?
    show() { cat "$work/stderr" >&2; fail "$name: $*"; }
    [ "$status" = "$code" ] || show "ended with code $status"
    [ "$(wc -l <"$work/sleeps")" = "$sleeps" ] || show "slept $(wc -l <"$work/sleeps") times"
    ! grep -qv '^5$' "$work/sleeps" || show "slept other than 5 s"
    n=$(grep -c ' update' "$work/calls" || true)
    [ "$n" = "$updates" ] || show "apt-get update ran $n times"
    n=$(grep -c ' install' "$work/calls" || true)
    [ "$n" = "$installs" ] || show "apt-get install ran $n times"
    ! grep -qv '^LC_ALL=C ' "$work/calls" || show "apt-get ran without LC_ALL=C"
    # apt waits for the dpkg lock itself, for what is left of the 5 minutes.
    left=$((300 - 5 * sleeps))
    [ "$sub" != install ] || grep ' install' "$work/calls" | tail -1 |
        grep -q -- "-o DPkg::Lock::Timeout=$left " ||
        show "the last install was not told to wait $left s for the dpkg lock"
    holder=$(sed -E 's/.*process ([0-9]+) \((.*)\)/\2, process \1/' <<<"$message")
    n=$(grep -cF "zefowin: waiting for the package lock ($holder holds it)" "$work/stderr" || true)
    [ "$n" = "$([ $waits = yes ] && echo 1 || echo 0)" ] || show "$n lines saying it waits for the lock"
    n=$(grep -c "zefowin: another program ($holder) has held the package lock for 5 minutes" \
        "$work/stderr" || true)
    [ "$n" = "$([ $stops = yes ] && echo 1 || echo 0)" ] || show "$n lines saying why it stops"
    [ "$code" = 0 ] || [ $stops = yes ] || grep -qxF "$message" "$work/stderr" ||
        show "apt's own message not passed on"
done
echo "package lock: ok"
