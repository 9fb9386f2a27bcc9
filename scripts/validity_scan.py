#!/usr/bin/env python3
"""Scans of PELTRA's and DORNAV's results against their Born cross-section.

Every point is a weighted run of `quorix --generator G --weighted` with its own
command file; the Born cross-section of the generated range is read from the
generator's report (PELTRA's LOWEST ORDER CROSS SECTION, DORNAV's Born exact).
For each point the ratio to the Born cross-section is printed for every seed,
with the stated error, the exit status and the first warning line.

  scripts/validity_scan.py [--program build/quorix] [--events N] [--seeds 1,2,3]
                           [--jobs 8] SCAN...

SCAN is one of: energy, ircut, thetamin, thetamax, all (PELTRA and DORNAV),
or generator:name=v1,v2,... with name one of ENERGY, THETAMIN, THETAMAX, IRCUT,
e.g. peltra:IRCUT=1e-6,1e-9,1e-12.
"""
import argparse
import concurrent.futures
import json
import math
import os
import re
import subprocess
import sys
import tempfile

BUILT_IN = {"ENERGY": 91.187, "THETAMIN": 0.024, "THETAMAX": 0.058, "IRCUT": 0.001}

SCANS = {
    "energy": [("ENERGY", [0.0005, 0.00102, 0.0011, 0.002, 0.01, 0.1, 1, 10, 91.187, 1e3, 1e4, 3e4, 6e4, 9e4, 1e5, 1e6])],
    "ircut": [("IRCUT", [0.5, 0.1, 1e-2, 1e-3, 1e-4, 1e-6, 1e-8, 1e-9, 1e-10, 1e-11, 1e-12, 1e-14, 1e-16, 1e-20, 1e-30])],
    "thetamin": [("THETAMIN", [1e-4, 2e-4, 5e-4, 1e-3, 2e-3, 5e-3, 1e-2, 0.024])],
    "thetamax": [("THETAMAX", [0.03, 0.058, 0.1, 0.2, 0.4, 0.6, 0.8, 1.0, 1.2, 1.5])],
}


def born_of(generator, report):
    text = open(report, errors="replace").read()
    if generator == "peltra":
        m = re.search(r"LOWEST ORDER CROSS SECTION =\s*(\S+) NB", text)
    else:
        m = re.search(r"([-+0-9.EeD]+)\s+Born exact", text)
    if not m:
        return float("nan")
    try:
        return float(m.group(1).replace("D", "E"))
    except ValueError:
        return float("nan")


def run_point(program, generator, settings, events, seed, extra):
    with tempfile.TemporaryDirectory(prefix="validity-") as d:
        cmd = os.path.join(d, "run.cmd")
        with open(cmd, "w") as f:
            for k, v in settings.items():
                f.write(f"{k}={v!r}\n" if isinstance(v, float) else f"{k}={v}\n")
        summary, report = os.path.join(d, "s.json"), os.path.join(d, "r.txt")
        p = subprocess.run([program, "--generator", generator, "--weighted", "--events", str(events),
                            "--seed", str(seed), "--cmd", cmd, "--summary", summary, "--report", report] + extra,
                           cwd=d, capture_output=True, text=True)
        result = {"status": p.returncode, "stderr": p.stderr.strip().splitlines()}
        if os.path.exists(summary):
            try:
                s = json.load(open(summary))
                result["sigma"], result["error"] = s["cross_section_nb"], s["error_nb"]
            except (ValueError, KeyError):
                result["summary"] = "not JSON"
        if os.path.exists(report):
            result["born"] = born_of(generator, report)
        return result


def main():
    a = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    a.add_argument("--program", default=os.path.join(os.path.dirname(__file__), "..", "build", "quorix"))
    a.add_argument("--events", type=int, default=200000)
    a.add_argument("--seeds", default="301,302,303")
    a.add_argument("--jobs", type=int, default=8)
    a.add_argument("--options", default="", help="more run options, e.g. '--select bare --zmin 0.5'")
    a.add_argument("scans", nargs="+")
    o = a.parse_args()
    seeds = [int(s) for s in o.seeds.split(",")]
    points = []
    for scan in o.scans:
        if ":" in scan:
            gen, setting = scan.split(":", 1)
            name, values = setting.split("=", 1)
            points += [(gen, name, float(v)) for v in values.split(",")]
            continue
        names = list(SCANS) if scan == "all" else [scan]
        for gen in ("peltra", "dornav"):
            for n in names:
                for name, values in SCANS[n]:
                    points += [(gen, name, v) for v in values]
    with concurrent.futures.ThreadPoolExecutor(o.jobs) as pool:
        futures = {}
        for gen, name, value in points:
            settings = dict(BUILT_IN)
            settings[name] = value
            for seed in seeds:
                futures[(gen, name, value, seed)] = pool.submit(run_point, o.program, gen, settings, o.events, seed,
                                                                  o.options.split())
        print(f"# {o.events} weighted events per run {o.options}, seeds {o.seeds}; ratio = sigma / Born of the generated range")
        for gen, name, value in points:
            cells = []
            warning = ""
            for seed in seeds:
                r = futures[(gen, name, value, seed)].result()
                if "sigma" in r and r.get("born") and math.isfinite(r.get("born", float("nan"))):
                    ratio, err = r["sigma"] / r["born"], r["error"] / r["born"]
                    cells.append(f"{ratio:.5g}+-{err:.2g}")
                else:
                    cells.append(f"status {r['status']} {r.get('summary', '')}".strip())
                lines = [l for l in r["stderr"] if "warning" in l or r["status"] != 0]
                if lines and not warning:
                    warning = lines[-1][:160]
            print(f"{gen:7s} {name}={value:<10g} " + "  ".join(cells) + (f"   [{warning}]" if warning else ""))
            sys.stdout.flush()


if __name__ == "__main__":
    main()
