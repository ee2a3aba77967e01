#!/usr/bin/env python3
"""Runs per second through the Python module molframe on the 46-atom sample, beside the
engine's own figure from build/engine_bench (BM_EngineSample46Atoms, the same sample).

    PYTHONPATH=build/python /usr/bin/python3 bench/module_bench.py [--seconds S] [--build DIR]

Each line times one way of calling molframe.run on examples/dk-ml7-66 for about S seconds
(wall clock): with the sample's kesp.dat text (one engine run per call), the same reading the
molecular coordinates and extents (the arrays are made on first use), with "all" and with atom
numbers (each a first engine run for the atom count, then the run), and the kesp.dat text from
two threads at once (the engine runs without the GIL, so with two free cores this comes near
twice the one-thread figure). The CPU time per run is the process's, so it holds even on a busy
machine, where the wall-clock rates fall.

The last lines time molframe.batch over the bundled corpus (tests/data/corpus, each file
imported and run), with jobs=1 and jobs=2: the speedup of two threads over one, best of three.
"""

import argparse
import json
import pathlib
import subprocess
import threading
import time

import molframe

ROOT = pathlib.Path(__file__).resolve().parents[1]
SAMPLE = ROOT / "examples" / "dk-ml7-66"


def runs_per_second(call, seconds, threads=1):
    """Calls `call` repeatedly in `threads` threads for about `seconds`: total calls per second
    of wall-clock time, and the process's CPU time per call in microseconds."""
    counts = [0] * threads
    stop = time.perf_counter() + seconds

    def worker(slot):
        while time.perf_counter() < stop:
            for _ in range(20):
                call()
            counts[slot] += 20

    started = time.perf_counter()
    cpu_started = time.process_time()
    workers = [threading.Thread(target=worker, args=(k,)) for k in range(threads)]
    for w in workers:
        w.start()
    for w in workers:
        w.join()
    calls = sum(counts)
    return calls / (time.perf_counter() - started), (time.process_time() - cpu_started) / calls * 1e6


def engine_figures(build):
    """The engine's own runs per second on the sample, by thread count, from the Google
    Benchmark engine_bench; {} when it is not built."""
    bench = build / "engine_bench"
    if not bench.exists():
        return {}
    output = subprocess.run([str(bench), "--benchmark_filter=BM_EngineSample46Atoms",
                             "--benchmark_format=json"], capture_output=True, text=True,
                            check=True).stdout
    unit = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}
    return {run["threads"]: (run["items_per_second"], run["cpu_time"] * unit[run["time_unit"]])
            for run in json.loads(output)["benchmarks"]}


def batch_seconds(paths, jobs, repeats=3):
    """The shortest wall-clock time of molframe.batch over the paths with `jobs` threads."""
    best = float("inf")
    for _ in range(repeats):
        started = time.perf_counter()
        molframe.batch(paths, jobs=jobs)
        best = min(best, time.perf_counter() - started)
    return best


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--seconds", type=float, default=2.0, help="time per line (default 2)")
    parser.add_argument("--build", type=pathlib.Path, default=ROOT / "build",
                        help="build folder holding engine_bench (default build/)")
    options = parser.parse_args()

    structure = (SAMPLE / "at.cif").read_text()
    selection = (SAMPLE / "kesp.dat").read_text()
    n = len(molframe.run(structure, selection))

    def with_arrays():
        result = molframe.run(structure, selection)
        return result.molecular, result.extents

    cases = [
        ("kesp.dat text", lambda: molframe.run(structure, selection), 1),
        ("kesp.dat text, arrays read", with_arrays, 1),
        ('"all"', lambda: molframe.run(structure), 1),
        ("atom numbers 1 to 24", lambda: molframe.run(structure, range(1, 25)), 1),
        ("kesp.dat text, 2 threads", lambda: molframe.run(structure, selection), 2),
    ]
    print(f"molframe.run on examples/dk-ml7-66 ({n} atoms): runs per second of wall-clock time, "
          "CPU time per run")
    for name, call, threads in cases:
        rate, cpu = runs_per_second(call, options.seconds, threads)
        print(f"  {name:<30s} {rate:8.0f} runs/s  {cpu:7.1f} us CPU")
    engine = engine_figures(options.build)
    if not engine:
        print(f"  engine in C++: not measured, {options.build / 'engine_bench'} is not built")
    for threads, (rate, cpu) in sorted(engine.items()):
        name = f"engine in C++, {threads} thread{'s' if threads > 1 else ''}"
        print(f"  {name:<30s} {rate:8.0f} runs/s  {cpu:7.1f} us CPU")

    corpus = sorted(str(p) for p in (ROOT / "tests" / "data" / "corpus").glob("*.cif")) * 10
    one, two = batch_seconds(corpus, 1), batch_seconds(corpus, 2)
    print(f"molframe.batch over the corpus ten times ({len(corpus)} files): "
          f"1 thread {one:.2f} s, 2 threads {two:.2f} s, speedup {one / two:.2f}")


if __name__ == "__main__":
    main()
