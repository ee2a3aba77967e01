#!/usr/bin/env python3
"""Runs per second through the Python module molframe on the 46-atom sample, beside the
engine's own figure from build/engine_bench (BM_EngineSample46Atoms, the same sample).

    PYTHONPATH=build/python /usr/bin/python3 bench/module_bench.py [--seconds S] [--build DIR]

Each line times one way of calling molframe.run on examples/dk-ml7-66 for about S seconds
(wall clock): with the sample's kesp.dat text (one engine run per call), the same reading the
molecular coordinates and extents (the arrays are made on first use), with "all" and with atom
numbers (each a first engine run for the atom count, then the run), and the kesp.dat text from
two threads at once (the engine runs without the GIL, so with two free cores this comes near
twice the one-thread figure).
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
    """Calls `call` repeatedly in `threads` threads for about `seconds`; total calls per second."""
    counts = [0] * threads
    stop = time.perf_counter() + seconds

    def worker(slot):
        while time.perf_counter() < stop:
            for _ in range(20):
                call()
            counts[slot] += 20

    started = time.perf_counter()
    workers = [threading.Thread(target=worker, args=(k,)) for k in range(threads)]
    for w in workers:
        w.start()
    for w in workers:
        w.join()
    return sum(counts) / (time.perf_counter() - started)


def engine_figures(build):
    """The engine's own runs per second on the sample, by thread count, from the Google
    Benchmark engine_bench; {} when it is not built."""
    bench = build / "engine_bench"
    if not bench.exists():
        return {}
    output = subprocess.run([str(bench), "--benchmark_filter=BM_EngineSample46Atoms",
                             "--benchmark_format=json"], capture_output=True, text=True,
                            check=True).stdout
    return {run["threads"]: run["items_per_second"] for run in json.loads(output)["benchmarks"]}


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
    print(f"molframe.run on examples/dk-ml7-66 ({n} atoms), wall clock")
    for name, call, threads in cases:
        rate = runs_per_second(call, options.seconds, threads)
        print(f"  {name:<28s} {rate:10.0f} runs/s  {1e6 / rate * threads:8.1f} us per run")
    engine = engine_figures(options.build)
    if not engine:
        print(f"  engine in C++: not measured, {options.build / 'engine_bench'} is not built")
    for threads, rate in sorted(engine.items()):
        name = f"engine in C++, {threads} thread{'s' if threads > 1 else ''}"
        print(f"  {name:<28s} {rate:10.0f} runs/s  {1e6 / rate * threads:8.1f} us per run")


if __name__ == "__main__":
    main()
