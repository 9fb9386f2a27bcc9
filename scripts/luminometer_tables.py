#!/usr/bin/python3
"""The luminometer tables of docs/luminometer_numbers.md from merged summaries
(quorix merge OUT.json JOB.json...) of the cards in examples/luminometer:
each named selection's cross-section, each model of the theory spread with
its difference to the main weight, and each selection against another on the
same events (against = NAME), absolute and relative.

  luminometer_tables.py MERGED.json...

prints Markdown on standard output."""
import json
import math
import sys


def cuts_text(cuts):
    """The selection's cuts as the card gives them, in mrad and degrees."""
    t = cuts["electron_theta_rad"]
    words = [f"{cuts['kind']}, {cuts['frame']}, axes {cuts['axes']}",
             f"{t[0] * 1e3:.4g}-{t[1] * 1e3:.4g} mrad"]
    if "electron_energy_fraction" in cuts:
        words.append(f"E > {cuts['electron_energy_fraction']:g} E_beam")
    if "zmin" in cuts:
        words.append(f"z > {cuts['zmin']:g}")
    if "acollinearity_rad" in cuts:
        words.append(f"acol < {cuts['acollinearity_rad'] * 1e3:.4g} mrad")
    if "acoplanarity_rad" in cuts:
        words.append(f"acop < {math.degrees(cuts['acoplanarity_rad']):.4g} deg")
    return ", ".join(words)


def main(paths):
    if not paths:
        sys.exit(__doc__)
    runs = [json.load(open(p)) for p in paths]
    print("| sqrt(s) (GeV) | crossing (mrad) | selection | cuts | events inside | cross-section (nb) | relative error |")
    print("|---|---|---|---|---|---|---|")
    for r in runs:
        energy = r["settings"]["ENERGY"]
        crossing = r["beams"]["crossing_rad"] * 1e3 if "beams" in r else 0
        for s in r["selections"]:
            print(f"| {energy:.4f} | {crossing:g} | {s['name']} | {cuts_text(s['cuts'])} | {s['events']} | "
                  f"{s['xsec_nb']:.6f} ± {s['error_nb']:.6f} | {s['error_nb'] / s['xsec_nb']:.2e} |")
    print()
    print("| sqrt(s) (GeV) | selection | model | σ_model − σ_main (nb) | relative to σ_main |")
    print("|---|---|---|---|---|")
    for r in runs:
        energy = r["settings"]["ENERGY"]
        for s in r["selections"]:
            for m in s.get("spread", []):
                d, e, x = m["difference_nb"], m["difference_error_nb"], s["xsec_nb"]
                print(f"| {energy:.4f} | {s['name']} | {m['model']} | {d:+.3e} ± {e:.1e} | "
                      f"{d / x:+.3e} ± {e / x:.1e} |")
    print()
    print("| sqrt(s) (GeV) | selection | against | σ − σ_against (nb) | relative to σ_against |")
    print("|---|---|---|---|---|")
    for r in runs:
        energy = r["settings"]["ENERGY"]
        for s in r["selections"]:
            a = s.get("against")
            if a:
                d, e, x = a["difference_nb"], a["difference_error_nb"], a["xsec_nb"]
                print(f"| {energy:.4f} | {s['name']} | {a['selection']} | {d:+.6e} ± {e:.2e} | "
                      f"{d / x:+.4e} ± {e / x:.2e} |")


if __name__ == "__main__":
    main(sys.argv[1:])
