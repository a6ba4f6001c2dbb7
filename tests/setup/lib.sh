# Helpers shared by the scripts that start the update program for real (sourced).

# await COMMAND...: runs COMMAND until it succeeds, a minute at most (1 when it never does).
await() {
    local tries=0
    until "$@"; do
        tries=$((tries + 1))
        [ $tries -le 600 ] || return 1
        sleep 0.1
    done
}

# hold_lock LOCK MARK: another start holding the player's folder, as zefosync holds it (flock on
# the lock file), in the background until it is killed; MARK is written once it holds it. Its
# process id is in $holder; the caller awaits MARK and kills it.
hold_lock() {
    (
        exec 8<"$1"
        flock 8
        echo held >"$2"
        exec sleep 600
    ) &
    holder=$!
}
