#!/usr/bin/env python3
"""Adds up runs of bench/generation_range_loss (one file of its output per
run, runs of other seeds of the same generator) and prints the loss of each
candidate generation range: the selected weight whose generated angle lies
below a THETAMIN or above b THETAMAX, over the selected weight, with its
error sqrt(sum w**2)/W; without any event outside, the 95 % upper bound
3/N (three events of the mean selected weight).

  scripts/generation_range_loss.py OUT... [--lower A,...] [--upper B,...]
"""
import argparse
import collections
import math


def read(paths):
    events = collections.Counter()
    selected = collections.defaultdict(lambda: [0, 0.0, 0.0])
    tails = collections.defaultdict(lambda: [0, 0.0, 0.0])
    extremes = {}
    for path in paths:
        with open(path) as f:
            for line in f:
                w = line.split()
                if w[0] == "run":
                    events[w[1]] += int(w[3])
                elif w[0] == "sel":
                    key = (w[1], w[2], w[3])
                    s = selected[key]
                    s[0] += int(w[5])
                    s[1] += float(w[7])
                    s[2] += float(w[9])
                    low, high = float(w[13]), float(w[15])
                    old = extremes.get(key, (1e9, 0.0))
                    extremes[key] = (min(old[0], low), max(old[1], high))
                elif w[0] == "tail":
                    t = tails[(w[1], w[2], w[3], w[4], w[5])]
                    t[0] += int(w[7])
                    t[1] += float(w[9])
                    t[2] += float(w[11])
    return events, selected, tails, extremes


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("outputs", nargs="+")
    parser.add_argument("--lower", default="0.4,0.45,0.5,0.55,0.6,0.7")
    parser.add_argument("--upper", default="1.0,1.1")
    args = parser.parse_args()
    events, selected, tails, extremes = read(args.outputs)
    lowers = args.lower.split(",")
    uppers = args.upper.split(",")
    print("%-7s %-5s %4s %6s %6s %12s %10s %9s %9s %s" %
          ("gen", "sel", "zmin", "a", "b", "loss", "error", "n_out", "n_sel",
           "events  lowest/thmin highest/thmax"))
    for key in sorted(selected):
        n_sel, w_sel, _ = selected[key]
        gen, kind, zmin = key
        for a in lowers:
            for b in uppers:
                below = tails.get((gen, kind, zmin, "below", "%.2f" % float(a)), [0, 0.0, 0.0])
                above = tails.get((gen, kind, zmin, "above", "%.2f" % float(b)), [0, 0.0, 0.0])
                n = below[0] + above[0]
                loss = (below[1] + above[1]) / w_sel
                error = math.sqrt(below[2] + above[2]) / w_sel
                text = ("%12.3e %10.1e" % (loss, error)) if n else \
                    ("%12s %10s" % ("< %.1e" % (3.0 / n_sel), "(none)"))
                print("%-7s %-5s %4s %6s %6s %s %9d %9d %d  %.4f %.4f" %
                      (gen, kind, zmin, a, b, text, n, n_sel, events[gen],
                       extremes[key][0], extremes[key][1]))


if __name__ == "__main__":
    main()
