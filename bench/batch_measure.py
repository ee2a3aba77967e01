#!/usr/bin/env python3
"""One molframe-batch run measured from outside: wall time, the parent's own processor time and
that of its workers, the parent's peak resident size, and the time per structure over the run
from the records' modification times (each written when its structure was done).

    python3 bench/batch_measure.py OUTPUT_DIR COMMAND...

Prints one line of key=value pairs. The parent's own time (in nanoseconds, from
/proc/<pid>/schedstat) and peak size (/proc/<pid>/status) are read every 20 ms until it ends:
the last few milliseconds, after its workers ended, are not seen. The workers' time is the rest
of what wait4 reports for the parent and its children.
"""
import os
import subprocess
import sys
import time

out_dir, command = sys.argv[1], sys.argv[2:]
start = time.monotonic()
process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
own = 0.0
peak_kib = 0
while True:
    # wait4 reaps it and gives the processor time of it and of its workers, which it waited for.
    pid, status, usage = os.wait4(process.pid, os.WNOHANG)
    if pid != 0:
        break
    try:
        with open(f"/proc/{process.pid}/schedstat") as schedstat:
            own = int(schedstat.read().split()[0]) / 1e9  # time on a processor
        with open(f"/proc/{process.pid}/status") as status:
            for line in status:
                if line.startswith("VmHWM:"):
                    peak_kib = max(peak_kib, int(line.split()[1]))
    except (OSError, IndexError, ValueError):
        pass
    time.sleep(0.02)
wall = time.monotonic() - start
total = usage.ru_utime + usage.ru_stime
returncode = os.waitstatus_to_exitcode(status)

records = os.path.join(out_dir, ".records")
times = sorted(os.stat(os.path.join(records, name)).st_mtime_ns for name in os.listdir(records))
count = len(times)
window = min(1000, count // 4) if count >= 8 else 0


def per_structure_ms(first, last):
    return (times[last] - times[first]) / 1e6 / (last - first)


flat = ""
if window >= 2:
    flat = (f" first_{window}_ms={per_structure_ms(0, window - 1):.3f}"
            f" last_{window}_ms={per_structure_ms(count - window, count - 1):.3f}")
print(f"wall_s={wall:.3f} parent_cpu_s={own:.3f} workers_cpu_s={total - own:.3f} "
      f"peak_parent_mib={peak_kib / 1024:.1f} records={count}{flat} status={returncode}")
