#!/usr/bin/env python3
"""Whether the stated errors agree with the seed-to-seed spread.

For each generator (QUORX4 weighted and unweighted, PELTRA weighted and
unweighted, DORNAV) the program is run with the same settings and
selections for every seed; for the generated range's cross-section and
for every selection the standard deviation of the results over the seeds
is divided by the root mean square of the stated errors.  With 20 seeds
that ratio is known to about 16 % (1/sqrt(2 * 19)); it should lie within
0.8-1.2.

  scripts/error_spread.py [--program build/quorix] [--events N] [--seeds 20]
                          [--first 1001] [--jobs 8] [GENERATOR...]

GENERATOR is one of quorx4, quorx4-unweighted, peltra, peltra-unweighted,
dornav, dornav-bare (all of them by default); every run but dornav-bare's
has bare and calo selections at zmin 0.1, 0.5 and 0.8, dornav-bare's bare
ones only.
"""
import argparse
import concurrent.futures
import json
import math
import os
import subprocess
import tempfile

SELECTIONS = ["--select", "bare", "--select", "calo", "--zmin", "0.1,0.5,0.8"]
RUNS = {
    "quorx4": ["--generator", "quorx4", "--weighted"],
    "quorx4-unweighted": ["--generator", "quorx4"],
    "peltra": ["--generator", "peltra", "--weighted"],
    "peltra-unweighted": ["--generator", "peltra"],
    "dornav": ["--generator", "dornav"],
    # Bare selections alone limit DORNAV's photon fractions by their zmin.
    "dornav-bare": ["--generator", "dornav", "--select", "bare", "--zmin", "0.1,0.5,0.8"],
}


def run(program, options, events, seed, extra):
    with tempfile.TemporaryDirectory(prefix="spread-") as d:
        summary = os.path.join(d, "s.json")
        selections = [] if "--select" in options else SELECTIONS
        p = subprocess.run([program] + options + selections + extra + ["--events", str(events), "--seed", str(seed),
                                                          "--summary", summary, "--report", os.path.join(d, "r")],
                           cwd=d, capture_output=True, text=True)
        if p.returncode != 0:
            raise RuntimeError(f"{options} seed {seed}: status {p.returncode}: {p.stderr.strip()}")
        s = json.load(open(summary))
        values = {"total": (s["cross_section_nb"], s["error_nb"])}
        for r in s.get("selections", []):
            values[f"{r['kind']} z>{r['zmin']}"] = (r["xsec_nb"], r["error_nb"])
        return values


def main():
    a = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    a.add_argument("--program", default=os.path.join(os.path.dirname(__file__), "..", "build", "quorix"))
    a.add_argument("--events", type=int, default=1000000)
    a.add_argument("--seeds", type=int, default=20)
    a.add_argument("--first", type=int, default=1001)
    a.add_argument("--jobs", type=int, default=8)
    a.add_argument("--options", default="", help="more run options for every run")
    a.add_argument("generators", nargs="*", default=list(RUNS))
    o = a.parse_args()
    extra = o.options.split()
    with concurrent.futures.ThreadPoolExecutor(o.jobs) as pool:
        jobs = {(g, seed): pool.submit(run, o.program, RUNS[g], o.events, seed, extra)
                for g in o.generators for seed in range(o.first, o.first + o.seeds)}
        print(f"# {o.seeds} seeds from {o.first}, {o.events} events each, {' '.join(SELECTIONS + extra)}")
        print(f"# {'generator':18s} {'result':12s} {'mean (nb)':>14s} {'spread':>10s} {'stated':>10s} {'ratio':>6s}")
        for g in o.generators:
            results = [jobs[(g, seed)].result() for seed in range(o.first, o.first + o.seeds)]
            for key in results[0]:
                values = [r[key][0] for r in results]
                errors = [r[key][1] for r in results]
                n = len(values)
                mean = sum(values) / n
                spread = math.sqrt(sum((v - mean) ** 2 for v in values) / (n - 1))
                stated = math.sqrt(sum(e * e for e in errors) / n)
                ratio = spread / stated if stated > 0 else float("nan")
                flag = "" if 0.8 <= ratio <= 1.2 else "  <-- outside 0.8-1.2"
                print(f"  {g:18s} {key:12s} {mean:14.6g} {spread:10.4g} {stated:10.4g} {ratio:6.3f}{flag}")


if __name__ == "__main__":
    main()
