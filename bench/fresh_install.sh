#!/usr/bin/env bash
# How long the two installs take on a fresh clone, as a newcomer's first command would run
# them: "make build" (the tools and the Python module, not the tests) in one clone of the
# committed state, and "python3 -m pip install --no-build-isolation ." into a scratch venv (with
# the system's packages) from another, both without a compiler cache. The Debian packages are
# installed first (.ci/deps), so that neither time includes apt-get. Prints each wall time, its
# processor time and the load average before and after: on a machine shared with other work
# the wall times grow, the processor times hardly.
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

# Runs the command in the folder, its output to a log; prints "<what>: <wall> s, processor
# time <user + system> s, status N, load average A before, B after". The processor time of the
# command and its children hardly depends on other work on the machine: on a quiet machine
# the wall time is about the processor time over the jobs that can run at once.
timed() {
    local what="$1" folder="$2"
    shift 2
    local before status=0 times
    before=$(load)
    times=$( { TIMEFORMAT='%R %U %S'; time (cd "$folder" && "$@" > "$work/$what.log" 2>&1) ; } 2>&1 ) ||
        status=$?
    awk -v w="$what" -v t="$times" -v st="$status" -v b="$before" -v a="$(load)" 'BEGIN {
        split(t, f, " ")
        printf "%s: %.0f s, processor time %.0f s, status %d, load average %s before, %s after\n",
               w, f[1], f[2] + f[3], st, b, a }'
    if [ "$status" -ne 0 ]; then tail -n 20 "$work/$what.log" >&2; fi
}

echo "fresh clone on $(nproc) cores, $jobs jobs"
git clone -q "$repo" "$work/make-clone"
timed "make build" "$work/make-clone" make build JOBS="$jobs"

git clone -q "$repo" "$work/pip-clone"
/usr/bin/python3 -m venv --system-site-packages "$work/venv"
timed "pip install" "$work/pip-clone" "$work/venv/bin/python" -m pip install -q \
    --no-build-isolation --no-index .
