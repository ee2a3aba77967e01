#!/usr/bin/env bash
# molframe-batch at scale: -j 1 against -j 2 on the corpus repeated 10 times (with
# --asymmetric-unit and with every molecule, --molecules), the parent's processor time per
# structure against its workers' (how many workers one parent keeps busy), and one run over
# FILES copies of the corpus under distinct names (hard links: the same texts under new names)
# with --molecules -j 2: time per structure over the first and the last thousand, the parent's
# peak resident size, every input in the summary, and the estimate for the 500,000 structures of the Crystallography Open Database.
#   bash bench/batch_scale.sh [BUILD_DIR] [FILES] [RUNS]
# FILES defaults to 100000; the best of RUNS runs counts for -j 1 against -j 2 (default 5: the machine is noisy).
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(cd "${1:-build}" && pwd)
files=${2:-100000}
runs=${3:-5}
corpus=(tests/data/corpus/*.cif)
work=$(mktemp -d "${TMPDIR:-/tmp}/molframe-batch-scale-XXXXXX")
trap 'rm -rf "$work"' EXIT

# Copies of the corpus under distinct short names in $work/$1 (1.cif, 2.cif, ...), $2 in all.
copies() {
    python3 - "$work/$1" "$2" "${corpus[@]}" <<'PY'
import os, sys
folder, count, corpus = sys.argv[1], int(sys.argv[2]), sys.argv[3:]
os.makedirs(folder)
for k in range(count):
    os.link(corpus[k % len(corpus)], os.path.join(folder, f"{k + 1}.cif"))
PY
}

# The measure of the best (lowest wall time) of `runs` runs, each into a fresh folder.
best_of() {
    local best="" line
    for _ in $(seq "$runs"); do
        rm -rf "$work/out"
        line=$(python3 bench/batch_measure.py "$work/out" "$build/molframe-batch" -o "$work/out" "$@")
        if [ -z "$best" ] || awk -v a="$line" -v b="$best" 'BEGIN {
            split(a, x, /[= ]/); split(b, y, /[= ]/); exit !(x[2] < y[2]) }'; then
            best=$line
        fi
    done
    echo "$best"
}

# wall_s=... parent_cpu_s=... workers_cpu_s=... of a line, per structure and as a ratio.
describe() {
    awk -v line="$2" -v n="$3" -v name="$1" 'BEGIN {
        split(line, f, /[= ]/)
        for (k = 1; k < length(f); k += 2) v[f[k]] = f[k + 1]
        printf "%-24s %8.3f s  %7.1f structures/s  parent %.3f ms/structure, workers %.3f ms/structure: one parent keeps %.0f workers busy\n",
            name, v["wall_s"], n / v["wall_s"], v["parent_cpu_s"] * 1000 / n, v["workers_cpu_s"] * 1000 / n,
            v["workers_cpu_s"] / (v["parent_cpu_s"] > 0 ? v["parent_cpu_s"] : 1e-9)
    }'
}

echo "machine: $(nproc) cores, $(uptime | sed 's/.*load/load/')"
copies ten $((10 * ${#corpus[@]}))
ten=("$work"/ten/*.cif)
echo "corpus repeated 10 times: ${#ten[@]} files, best of $runs runs"
for molecules in "--asymmetric-unit" "--molecules"; do
    for jobs in 1 2; do
        line=$(best_of -j "$jobs" $molecules "${ten[@]}")
        describe "-j $jobs $molecules" "$line" "${#ten[@]}"
    done
done
rm -rf "$work/ten" "$work/out"

copies many "$files"
echo "scale: $files files, --molecules -j 2"
rm -rf "$work/out"
# One command line of $files short names, in the order of their numbers; a larger stack lets
# it be longer than the usual 2 MiB.
ulimit -s 65536
measure=$PWD/bench/batch_measure.py
line=$(cd "$work/many" && python3 "$measure" "$work/out" "$build/molframe-batch" --molecules \
    -j 2 -o "$work/out" $(seq -f "%.0f.cif" 1 "$files"))
echo "$line"
describe "scale run" "$line" "$files"
inputs=$(cut -f1 "$work/out/summary.tsv" | tail -n +2 | sort -u | wc -l)
echo "inputs in the summary: $inputs of $files"
awk -v line="$line" -v n="$files" 'BEGIN {
    split(line, f, /[= ]/)
    for (k = 1; k < length(f); k += 2) v[f[k]] = f[k + 1]
    s = v["wall_s"] / n * 500000
    printf "estimate for 500,000 COD structures at this rate: %.0f s (%.1f h)\n", s, s / 3600 }'
