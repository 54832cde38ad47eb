"""Times whole processes against each other in the same run.

The commands of a comparison run in alternation, round after round (the order turning each
round), so that a change in the machine's load falls on all of them alike; each gets the median
of its wall times and of its processor times (user + system of the process and its threads).
The bench scripts import this; run alone it prints the medians of its arguments:

    python3 bench/alternate.py RUNS 'NAME=COMMAND' ...
"""
import os
import shlex
import statistics
import subprocess
import sys
import time


def run_once(argv):
    """Wall and processor seconds of one run of argv; raises when it fails."""
    start = time.perf_counter()
    proc = subprocess.Popen(argv, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    _, status, usage = os.wait4(proc.pid, 0)
    wall = time.perf_counter() - start
    err = proc.stderr.read().decode(errors='replace')
    proc.stderr.close()
    if os.waitstatus_to_exitcode(status) != 0:
        raise RuntimeError(f"{shlex.join(argv)} failed: {err.strip()}")
    return wall, usage.ru_utime + usage.ru_stime


def alternate(commands, runs, warmup=1):
    """commands: {name: argv}. Returns {name: {"wall": median s, "cpu": median s, "runs": n}}."""
    names = list(commands)
    for _ in range(warmup):
        for name in names:
            run_once(commands[name])
    times = {name: [] for name in names}
    for r in range(runs):
        k = r % len(names)
        for name in names[k:] + names[:k]:
            times[name].append(run_once(commands[name]))
    return {name: {"wall": statistics.median(t[0] for t in ts), "cpu": statistics.median(t[1] for t in ts),
                   "runs": len(ts)} for name, ts in times.items()}


def peak_kb(argv):
    """Peak resident memory of one run of argv in KB, as /usr/bin/time measures it."""
    out = subprocess.run(['/usr/bin/time', '-f', '%M', *argv], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                         check=True, text=True).stderr.strip().splitlines()
    return int(out[-1])


def load():
    return ' '.join(open('/proc/loadavg').read().split()[:3])


if __name__ == '__main__':
    runs = int(sys.argv[1])
    commands = dict(arg.split('=', 1) for arg in sys.argv[2:])
    result = alternate({name: shlex.split(cmd) for name, cmd in commands.items()}, runs)
    for name, r in result.items():
        print(f"{name}: {r['wall'] * 1000:.2f} ms wall, {r['cpu'] * 1000:.2f} ms processor (median of {r['runs']})")
