"""Events per second through the Python module's batch interface against
the quorix program's, in one run, as a ratio.

    PYTHONPATH=build/python /usr/bin/python3 bench/python_batches.py \\
        [--program build/quorix] [--events 200000] [--batch 10000] [--rounds 3]

Both make the same run (QUORX4, the built-in settings, the same seed, no
event file) in a scratch directory.  The program is timed as a whole
process, its start included; the module from the generator's creation to
its summary, in a fresh interpreter for each round (one generator per
process), every batch's arrays touched once (the weights summed, the
leptons' energies summed).  The rounds alternate; the best of each side is
compared.  Prints both rates and program rate / module rate: above 1 the
module is slower.
"""

import argparse
import os
import subprocess
import sys
import tempfile
import time

CHILD = r"""
import sys, time
import quorix
events, batch, seed = int(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3])
start = time.perf_counter()
total = 0.0
with quorix.Generator(events=events, seed=seed) as gen:
    for b in gen.batches(batch):
        total += b.weights.sum() + b.leptons[:, :, 3].sum()
    gen.finish()
print(time.perf_counter() - start, total)
"""


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument("--program", default=os.environ.get("QUORIX_PROGRAM",
                                                            os.path.join(here, "..", "build", "quorix")))
    parser.add_argument("--events", type=int, default=200000)
    parser.add_argument("--batch", type=int, default=10000)
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--seed", type=int, default=12345)
    a = parser.parse_args()

    program_times, module_times = [], []
    with tempfile.TemporaryDirectory() as work:
        for _ in range(a.rounds):
            start = time.perf_counter()
            subprocess.run([a.program, "--events", str(a.events), "--seed", str(a.seed)], cwd=work,
                           check=True, stdout=subprocess.DEVNULL)
            program_times.append(time.perf_counter() - start)
            done = subprocess.run([sys.executable, "-c", CHILD, str(a.events), str(a.batch), str(a.seed)],
                                  cwd=work, check=True, stdout=subprocess.PIPE, text=True)
            module_times.append(float(done.stdout.split()[-2]))
    program_rate = a.events / min(program_times)
    module_rate = a.events / min(module_times)
    print("program  %10.0f events/s" % program_rate)
    print("module   %10.0f events/s (batches of %d)" % (module_rate, a.batch))
    print("ratio    %10.3f program/module" % (program_rate / module_rate))
    return 0


if __name__ == "__main__":
    raise SystemExit(main())
