#!/usr/bin/env bash
# Prints through a real CUPS spooler: starts a private cupsd (its own folders and socket, so a
# system spooler is neither needed nor touched), makes a default printer that writes each job's
# text to a file, runs the test program that prints a results report through the program's
# printing code and checks what arrived, then stops cupsd. The page log names each job that
# ended by its title, one a line, for the test program to check.
# Usage: cups_test.sh TEST-PROGRAM PPD. Exit code 77 (skipped) without root or CUPS.
set -euo pipefail
program=$1 ppd=$2

serverbin=/usr/lib/cups
for tool in cupsd lpadmin lpstat lp; do
    command -v "$tool" >/dev/null 2>&1 || PATH="$PATH:/usr/sbin:/sbin"
    command -v "$tool" >/dev/null 2>&1 || { echo "cups_test: no $tool: skipped"; exit 77; }
done
[ -x "$serverbin/filter/gziptoany" ] || { echo "cups_test: no gziptoany filter: skipped"; exit 77; }
[ "$(id -u)" = 0 ] || { echo "cups_test: a private cupsd needs root: skipped"; exit 77; }

dir=$(mktemp -d /tmp/zefo-cups-XXXXXX)
cupsd_pid=""
finish() {
    if [ -n "$cupsd_pid" ]; then
        kill "$cupsd_pid" 2>/dev/null || true
        wait "$cupsd_pid" 2>/dev/null || true
    fi
    rm -rf "$dir"
}
trap finish EXIT

mkdir -p "$dir/etc/ppd" "$dir/spool/tmp" "$dir/cache" "$dir/state/certs" "$dir/log" "$dir/out"
chmod 755 "$dir"
chmod 1777 "$dir/spool/tmp" "$dir/out"
cat >"$dir/etc/cups-files.conf" <<CONF
ServerRoot $dir/etc
RequestRoot $dir/spool
TempDir $dir/spool/tmp
CacheDir $dir/cache
StateDir $dir/state
ErrorLog $dir/log/error_log
AccessLog $dir/log/access_log
PageLog $dir/log/page_log
Printcap $dir/printcap
ServerBin $serverbin
DataDir /usr/share/cups
FileDevice Yes
SystemGroup root
CONF
cat >"$dir/etc/cupsd.conf" <<CONF
Listen $dir/cups.sock
LogLevel info
PageLogFormat %{job-name}
Browsing No
WebInterface No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF

cupsd -f -c "$dir/etc/cupsd.conf" -s "$dir/etc/cups-files.conf" &
cupsd_pid=$!
export CUPS_SERVER="$dir/cups.sock"
unset LPDEST PRINTER
for _ in $(seq 1 100); do
    lpstat -r 2>/dev/null | grep -q "is running" && break
    sleep 0.1
done
lpstat -r | grep -q "is running" || { echo "cups_test: cupsd did not start" >&2; exit 1; }

output="$dir/out/job.txt"
# lpadmin warns that printer drivers (PPD files) are deprecated; any other word is an error.
if ! lpadmin -p zefotest -E -v "file://$output" -P "$ppd" 2>"$dir/lpadmin.err" ||
    ! lpadmin -d zefotest 2>>"$dir/lpadmin.err"; then
    cat "$dir/lpadmin.err" >&2
    exit 1
fi

status=0
ZEFO_CUPS_OUTPUT="$output" ZEFO_CUPS_JOB_TITLES="$dir/log/page_log" "$program" || status=$?
if [ "$status" != 0 ]; then
    echo "--- jobs and cupsd log ---" >&2
    lpstat -W all -o >&2 || true
    tail -n 40 "$dir/log/error_log" >&2 || true
fi
exit "$status"
