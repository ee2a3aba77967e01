#!/usr/bin/env bash
# Whole-process timing of one molframe run on the largest corpus structure (300 atoms), next
# to /bin/true and cat, with molframe's peak resident size.
# usage: bench/whole_run.sh BUILD_FOLDER [ROUNDS]
set -euo pipefail
build=$(cd "$1" && pwd)
rounds=${2:-400}
source_dir=$(cd "$(dirname "$0")/.." && pwd)
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
"$build/molframe-import" --kesp all "$source_dir/tests/data/corpus/cod-7114517.cif" \
    -o "$folder/at.cif" 2>/dev/null
(cd "$folder" && "$build/molframe" 2>/dev/null)
echo "== one molframe run (cod-7114517, $(head -1 "$folder/mc.xyz" | tr -d ' ') atoms)"
"$build/whole_run_timing" "$build/molframe" "$folder" "$rounds"
# Peak resident size of one run, as GNU time measures it (when it is installed).
if [ -x /usr/bin/time ]; then
    rss=$(cd "$folder" && /usr/bin/time -f "%M" "$build/molframe" 2>&1 >/dev/null | tail -1)
    echo "molframe peak resident size: $rss KiB"
fi
