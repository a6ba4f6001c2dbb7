# Shared by the benchmark scripts (sourced).

# bench_workspace NAME: a temporary folder of the run in $work, and the list started() of the
# processes the run starts; at the end each of them is stopped by its process id and the folder
# removed.
bench_workspace() {
    work=$(mktemp -d "/tmp/$1-XXXXXX")
    started=()
    trap bench_cleanup EXIT
}

bench_cleanup() {
    local p
    for p in "${started[@]}"; do kill "$p" 2>/dev/null || true; done
    for p in "${started[@]}"; do wait "$p" 2>/dev/null || true; done
    rm -rf "$work"
}
