#!/usr/bin/python3
"""Adds up the outputs of selection_difference jobs of one card run with other
seeds (--task N), as quorix merge adds up cross-sections: by their attempts,
d = sum(n_i d_i) / sum(n_i), error sqrt(sum((n_i e_i)**2)) / sum(n_i), for the
difference and for each selection's cross-section.

  add_differences.py JOB.out...

prints the events, both selections, the events inside exactly one of them and
the difference with its error, absolute (nb) and relative to the second."""
import math
import sys


def read(path):
    job = {}
    with open(path) as f:
        for line in f:
            w = line.split()
            if not w:
                continue
            if w[0] == "run":
                job["attempts"] = int(w[w.index("attempts") + 1])
                job["events"] = int(w[w.index("events") + 1])
                job["seconds"] = float(w[w.index("seconds") + 1])
            elif w[0] == "selection":
                job.setdefault("selections", []).append(
                    (w[1], int(w[3]), float(w[w.index("xsec_nb") + 1]), float(w[w.index("error_nb") + 1])))
            elif w[0] == "only":
                job.setdefault("only", []).append((w[1], int(w[3])))
            elif w[0] == "difference":
                job["pair"] = (w[1], w[3])
                job["difference"] = (float(w[4]), float(w[6]))
    if "difference" not in job or len(job.get("selections", [])) != 2:
        sys.exit(f"{path}: not a whole selection_difference output")
    return job


def combine(values):
    """(n_i, x_i, e_i) -> the attempts-weighted mean and its error."""
    n = sum(v[0] for v in values)
    return sum(v[0] * v[1] for v in values) / n, math.sqrt(sum((v[0] * v[2]) ** 2 for v in values)) / n


def main(paths):
    if not paths:
        sys.exit(__doc__)
    jobs = [read(p) for p in paths]
    pair = jobs[0]["pair"]
    if any(j["pair"] != pair for j in jobs):
        sys.exit("the jobs compare different selections")
    events = sum(j["events"] for j in jobs)
    seconds = sum(j["seconds"] for j in jobs)
    print(f"jobs {len(jobs)} events {events} generation seconds {seconds:.0f} (summed over the jobs)")
    sigma = {}
    for k, name in enumerate(pair):
        inside = sum(j["selections"][k][1] for j in jobs)
        x, e = combine([(j["attempts"], j["selections"][k][2], j["selections"][k][3]) for j in jobs])
        sigma[name] = x
        print(f"selection {name} events {inside} xsec_nb {x:.10g} +- {e:.4g}")
    for k, name in enumerate(pair):
        print(f"only {name} events {sum(j['only'][k][1] for j in jobs)}")
    d, e = combine([(j["attempts"], j["difference"][0], j["difference"][1]) for j in jobs])
    second = sigma[pair[1]]
    print(f"difference {pair[0]} - {pair[1]} {d:.6g} +- {e:.3g} nb relative {d / second:.4e} +- {e / second:.2e}")


if __name__ == "__main__":
    main(sys.argv[1:])
