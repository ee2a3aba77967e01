#!/usr/bin/env bash
# Peak memory of molframe against the size of "at.cif", on inputs that once cost a hundred
# times their size: one MiB of empty lines, and one line of 64 MiB.
# usage: bench/input_memory.sh BUILD_FOLDER
set -euo pipefail
build=$(cd "$1" && pwd)
if [ ! -x /usr/bin/time ]; then
    echo "input_memory: GNU time (/usr/bin/time) is needed" >&2
    exit 0
fi
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
printf '1 0\n' >"$folder/kesp.dat"
measure() {
    local what=$1
    local size
    size=$(($(stat -c %s "$folder/at.cif") / 1024))
    local rss
    rss=$(cd "$folder" && { /usr/bin/time -f "%M" "$build/molframe" 2>&1 >/dev/null || true; } | tail -1)
    printf '%-28s at.cif %8d KiB   peak resident %8d KiB\n' "$what" "$size" "$rss"
}
echo "== peak memory against the input's size"
head -c $((1 << 20)) /dev/zero | tr '\0' '\n' >"$folder/at.cif"
measure "one MiB of empty lines"
{ head -c $((64 << 20)) /dev/zero | tr '\0' 'x'; echo; } >"$folder/at.cif"
measure "one line of 64 MiB"
