#!/usr/bin/env bash
# How long "make test" takes on a fresh clone, and how much it prints: clones the repository
# (its committed state) into a temporary folder and runs "make test" there without a compiler
# cache, as a newcomer's first command would. Prints the wall time, the build's and the
# tests' share, and the size of the output.
#   bash bench/fresh_clone_test.sh [JOBS]
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
jobs="${1:-$(nproc)}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
git clone -q "$repo" "$work/clone"
cd "$work/clone"
bash .ci/deps
export CCACHE_DISABLE=1
start=$(date +%s.%N)
make build JOBS="$jobs" > "$work/build.out" 2>&1
built=$(date +%s.%N)
status=0
make test JOBS="$jobs" > "$work/test.out" 2>&1 || status=$?
end=$(date +%s.%N)
cat "$work/build.out" "$work/test.out" > "$work/all.out"
awk -v j="$jobs" -v s="$start" -v b="$built" -v e="$end" -v st="$status" 'BEGIN {
    printf "fresh clone, make test with %s jobs: %.0f s (build %.0f s, tests %.0f s), status %d\n",
           j, e - s, b - s, e - b, st }'
printf 'output: %d lines, %d bytes, longest line %d characters\n' \
    "$(wc -l < "$work/all.out")" "$(wc -c < "$work/all.out")" \
    "$(awk '{ if (length($0) > n) n = length($0) } END { print n + 0 }' "$work/all.out")"
