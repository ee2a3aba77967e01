#!/usr/bin/env bash
# molframe-batch throughput: whole runs over the corpus (tests/data/corpus/*.cif), structures per
# second with -j 1 and -j $(nproc), beside the way of one importer and one molframe process per
# structure (what molframe-batch did before it ran the engine in its own workers).
#   bash bench/batch_bench.sh [BUILD_DIR] [RUNS]
# The best of RUNS whole runs counts (default 5): on a shared machine the others waited.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(cd "${1:-build}" && pwd)
runs=${2:-5}
corpus=(tests/data/corpus/*.cif)
count=${#corpus[@]}
cores=$(nproc)
work=$(mktemp -d "${TMPDIR:-/tmp}/molframe-batch-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT

now() { date +%s%N; }

# The best wall time in nanoseconds of `runs` runs of the command, each in a clean folder.
best_of() {
    local best=0 start end
    for _ in $(seq "$runs"); do
        rm -rf "$work/out" && mkdir -p "$work/out"
        start=$(now)
        "$@" >/dev/null 2>&1 || true  # a corpus file that gemmi refuses makes the status 1
        end=$(now)
        if [ "$best" -eq 0 ] || [ $((end - start)) -lt "$best" ]; then best=$((end - start)); fi
    done
    echo "$best"
}

# The asymmetric units, as the one importer and one molframe per structure below run them.
batch_run() { "$build/molframe-batch" --asymmetric-unit -q -j "$1" -o "$work/out" "${corpus[@]}"; }

# One structure the old way: the importer writes at.cif and kesp.dat, molframe runs in the folder.
exec_run() {
    printf '%s\n' "${corpus[@]}" | xargs -P "$1" -I{} sh -c \
        'd=$(mktemp -d "$1/s-XXXXXX") && "$2/molframe-import" --kesp all "$3" -o "$d/at.cif" \
         && cd "$d" && "$2/molframe"' sh "$work/out" "$build" "$PWD/{}"
}

report() {
    local name=$1 jobs=$2 nanoseconds=$3
    awk -v n="$name" -v j="$jobs" -v t="$nanoseconds" -v c="$count" \
        'BEGIN { printf "%-36s -j %-3s %8.1f ms %9.1f structures/s\n", n, j, t / 1e6, c / (t / 1e9) }'
}

echo "molframe-batch over $count corpus structures, best of $runs runs, $cores cores"
for jobs in 1 "$cores"; do
    report "molframe-batch (engine in workers)" "$jobs" "$(best_of batch_run "$jobs")"
    report "import + molframe per structure" "$jobs" "$(best_of exec_run "$jobs")"
done
