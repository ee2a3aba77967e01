#!/usr/bin/env bash
# How long the two installs take on a fresh clone, as a newcomer's first command would run
# them: "make build" (the tools and the Python module, not the tests) in one clone of the
# committed state, and "python3 -m pip install --no-build-isolation ." into a scratch venv (with
# the system's packages) from another, both without a compiler cache. The Debian packages are
# installed first (.ci/deps), so that neither time includes apt-get. Prints each wall time and
# the load average before and after: on a machine shared with other work the times grow.
#   bash bench/fresh_install.sh [JOBS]
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
jobs="${1:-$(nproc)}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
bash "$repo/.ci/deps"
export CCACHE_DISABLE=1 MOLFRAME_JOBS="$jobs"
unset CMAKE_CXX_COMPILER_LAUNCHER MOLFRAME_CMAKE_BUILD

load() { cut -d' ' -f1 /proc/loadavg; }

# Runs the command in the folder, its output to a log; prints "<what>: <seconds> s, status N,
# load average A before, B after".
timed() {
    local what="$1" folder="$2"
    shift 2
    local before start end status=0
    before=$(load)
    start=$(date +%s.%N)
    (cd "$folder" && "$@") > "$work/$what.log" 2>&1 || status=$?
    end=$(date +%s.%N)
    awk -v w="$what" -v s="$start" -v e="$end" -v st="$status" -v b="$before" -v a="$(load)" \
        'BEGIN { printf "%s: %.0f s, status %d, load average %s before, %s after\n",
                 w, e - s, st, b, a }'
    if [ "$status" -ne 0 ]; then tail -n 20 "$work/$what.log" >&2; fi
}

echo "fresh clone on $(nproc) cores, $jobs jobs"
git clone -q "$repo" "$work/make-clone"
timed "make build" "$work/make-clone" make build JOBS="$jobs"

git clone -q "$repo" "$work/pip-clone"
/usr/bin/python3 -m venv --system-site-packages "$work/venv"
timed "pip install" "$work/pip-clone" "$work/venv/bin/python" -m pip install -q \
    --no-build-isolation --no-index .
