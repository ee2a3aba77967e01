#!/usr/bin/env bash
# Time and peak memory of molframe-import on inputs that once took the square of their size:
# many sites at one place (--molecule: within 0.05 Å and within 2 Å of one point) and many
# data blocks (the structure in the last, found by search and by --block), each at 10,000,
# 30,000 and 100,000; then the peak memory of a whole import of a large CIF against its size.
# Linear growth shows as a time that grows about threefold from each size to the next.
# usage: bench/import_growth.sh BUILD_FOLDER [LARGE_CIF_MIB]
set -euo pipefail
build=$(cd "$1" && pwd)
large_mib=${2:-100}
if [ ! -x /usr/bin/time ]; then
    echo "import_growth: GNU time (/usr/bin/time) is needed" >&2
    exit 0
fi
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT

cell='_cell_length_a 10
_cell_length_b 10
_cell_length_c 10
_cell_angle_alpha 90
_cell_angle_beta 90
_cell_angle_gamma 90'
sites='loop_
_atom_site_label
_atom_site_type_symbol
_atom_site_fract_x
_atom_site_fract_y
_atom_site_fract_z'

# N carbon sites spread pseudo-randomly over a cube of the given edge (Angstrom) at one place.
sites_at_one_place() {
    local count=$1 edge=$2
    printf 'data_place\n%s\n%s\n' "$cell" "$sites"
    awk -v n="$count" -v e="$edge" 'BEGIN {
        s = 12345
        for (k = 0; k < n; ++k) {
            for (a = 0; a < 3; ++a) { s = (s * 1103515245 + 12345) % 2147483648; f[a] = 0.5 + e / 10 * (s / 2147483648 - 0.5) }
            printf "C%d C %.6f %.6f %.6f\n", k, f[0], f[1], f[2]
        }
    }'
}

# N data blocks of one item each, then the structure.
many_blocks() {
    local count=$1
    awk -v n="$count" 'BEGIN { for (k = 0; k < n; ++k) printf "data_b%d\n_cell_length_a 10\n", k }'
    printf 'data_last\n%s\n%s\nC1 C 0.1 0.2 0.3\n' "$cell" "$sites"
}

run() {
    local what=$1
    shift
    local measured
    measured=$({ /usr/bin/time -f "%U %M" "$build/molframe-import" "$@" -o - 2>&1 >/dev/null || true; } | tail -1)
    printf '%-40s %8.2f s %10d KiB\n' "$what" "${measured% *}" "${measured#* }"
}

echo "== time (user) and peak resident memory of molframe-import"
for count in 10000 30000 100000; do
    sites_at_one_place "$count" 0.05 >"$folder/near.cif"
    run "$count sites within 0.05 A, --molecule" --molecule largest "$folder/near.cif"
    sites_at_one_place "$count" 2 >"$folder/spread.cif"
    run "$count sites within 2 A, --molecule" --molecule largest "$folder/spread.cif"
    many_blocks "$count" >"$folder/blocks.cif"
    run "$count data blocks" "$folder/blocks.cif"
    run "$count data blocks, --block" --block last "$folder/blocks.cif"
done

echo "== peak memory of a whole import against the CIF's size"
{
    printf 'data_large\n%s\n%s\n' "$cell" "$sites"
    awk -v bytes=$((large_mib << 20)) 'BEGIN {
        for (k = 0; written < bytes; ++k) {
            line = sprintf("C%d C 0.%06d 0.%06d 0.%06d", k, k % 999983, (k * 7) % 999983, (k * 13) % 999983)
            print line
            written += length(line) + 1
        }
    }'
} >"$folder/large.cif"
size=$(($(stat -c %s "$folder/large.cif") / 1024))
measured=$({ /usr/bin/time -f "%U %M" "$build/molframe-import" "$folder/large.cif" -o "$folder/at.cif" 2>&1 >/dev/null || true; } | tail -1)
printf 'CIF %d KiB: %.2f s, peak resident %d KiB (%.1f times the file)\n' "$size" "${measured% *}" \
    "${measured#* }" "$(echo "${measured#* } / $size" | bc -l)"
