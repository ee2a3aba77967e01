#!/usr/bin/env python3
"""molframe-batch against the floor of gemmi's parser alone, side by side, on the corpus
repeated COPIES times (hard links under distinct names, so that the texts come from the page
cache): one worker (-j 1 --molecules) with and without --summary-only against cif_parse_floor
over the same files, and -j 2 against -j 1.

    python3 bench/batch_parse_floor.py [--build BUILD] [--copies 10] [--rounds 7]

Each round runs every command once, in an order turned by one each round, each batch into a
fresh output folder; the ratios are taken within a round, so that the machine's drift touches
both sides of a ratio alike, and the medians over the rounds are printed. Times are of whole
processes, workers included: wall time, and processor time (user + system, from wait4 once the
process and the workers it waited for are done). On a machine shared with other work, the
processor time is the steadier figure for one worker against the floor; -j 2 against -j 1 can
only be wall time. Needs `cmake --build BUILD --target cif_parse_floor` (make bench builds it).
"""
import argparse
import glob
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time


def run(command):
    """Wall and processor seconds of one run of the command, its output thrown away."""
    start = time.monotonic()
    process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(process.pid, 0)
    wall = time.monotonic() - start
    code = os.waitstatus_to_exitcode(status)
    if code not in (0, 1):  # 1: some structure is not ok, or a file gemmi refuses
        sys.exit(f"{command[0]} ended with status {code}")
    return wall, usage.ru_utime + usage.ru_stime


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", default=os.path.join(here, "..", "build"))
    parser.add_argument("--copies", type=int, default=10)
    parser.add_argument("--rounds", type=int, default=7)
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    floor = os.path.join(build, "cif_parse_floor")
    batch = os.path.join(build, "molframe-batch")
    for program in (floor, batch):
        if not os.access(program, os.X_OK):
            sys.exit(f"{program}: not built (make bench, or cmake --build --target)")

    corpus = sorted(glob.glob(os.path.join(here, "..", "tests", "data", "corpus", "*.cif")))
    work = tempfile.mkdtemp(prefix="molframe-parse-floor-")
    try:
        files = []
        for k in range(args.copies * len(corpus)):
            name = os.path.join(work, "in", f"{k + 1}.cif")
            os.makedirs(os.path.dirname(name), exist_ok=True)
            os.link(corpus[k % len(corpus)], name)
            files.append(name)
        out = os.path.join(work, "out")
        commands = {
            "floor": [floor] + files,
            "-j 1": [batch, "-j", "1", "--molecules", "-o", out] + files,
            "-j 1 --summary-only": [batch, "-j", "1", "--molecules", "--summary-only", "-o", out]
            + files,
            "-j 2": [batch, "-j", "2", "--molecules", "-o", out] + files,
        }
        names = list(commands)
        for name in names:  # one run of each not counted: the page cache, the first start
            shutil.rmtree(out, ignore_errors=True)
            run(commands[name])
        times = {name: [] for name in names}
        for round_ in range(args.rounds):
            for name in names[round_ % len(names):] + names[:round_ % len(names)]:
                shutil.rmtree(out, ignore_errors=True)
                times[name].append(run(commands[name]))

        def ratios(a, b, which):
            return [x[which] / y[which] for x, y in zip(times[a], times[b])]

        print(f"{len(files)} files (the corpus {args.copies} times), {args.rounds} rounds, "
              f"{os.cpu_count()} cores, load average {os.getloadavg()[0]:.1f}")
        for name in names:
            wall = statistics.median(t[0] for t in times[name])
            cpu = statistics.median(t[1] for t in times[name])
            label = "gemmi's parser alone" if name == "floor" else f"molframe-batch {name}"
            print(f"  {label:<42} wall {wall:6.3f} s  processor {cpu:6.3f} s"
                  f"  ({cpu / len(files) * 1000:.3f} ms per file)")
        for name in ("-j 1", "-j 1 --summary-only"):
            for which, word in ((1, "processor"), (0, "wall")):
                r = ratios(name, "floor", which)
                print(f"  {name:<20} / parser alone, {word:<9}: median {statistics.median(r):.2f}"
                      f"  (rounds {min(r):.2f} to {max(r):.2f})")
        r = ratios("-j 1", "-j 2", 0)
        print(f"  -j 1 / -j 2, wall: median {statistics.median(r):.2f}"
              f"  (rounds {min(r):.2f} to {max(r):.2f})")
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
