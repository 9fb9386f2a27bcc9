"""The bare and calorimetric cross-sections of a luminometer at the Z peak
and dsigma/dz of both, plotted into a PNG.

    PYTHONPATH=build/python /usr/bin/python3 examples/python/dsigma_dz.py \\
        --events 100000 --seed 7 --out dsigma_dz.png

Both leptons within 30-50 mrad of their beams on opposite sides; z is s'/s
of the outgoing pair (bare) or E1 E2 / E_beam^2 of the clusters of photons
within 10 mrad of each lepton (calo).  Every selection is evaluated at every
zmin in one run, and dsigma/dz comes from the differences.
"""

import argparse

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402

import quorix  # noqa: E402


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--events", type=int, default=100000)
    parser.add_argument("--seed", type=int, default=7)
    parser.add_argument("--out", default="dsigma_dz.png")
    parser.add_argument("--summary", help="also write the run's summary here")
    a = parser.parse_args()

    output = {"report": "dsigma_dz.16"}
    if a.summary:
        output["summary"] = a.summary
    result = quorix.run(
        events=a.events,
        seed=a.seed,
        weighted=True,
        selection={"kinds": ["bare", "calo"], "theta_mrad": [30, 50], "cone_mrad": 10,
                   "zmin": [round(0.05 * i, 2) for i in range(2, 20)]},
        output=output,
    )
    print("generated range: %r +- %r nb, %d events" % (result["cross_section_nb"], result["error_nb"],
                                                       result["events"]))
    print("kind zmin xsec_nb error_nb")
    for s in result["selections"]:
        print(s["kind"], repr(s["zmin"]), repr(s["xsec_nb"]), repr(s["error_nb"]))

    fig, ax = plt.subplots(figsize=(6, 4))
    for kind, colour in (("bare", "tab:blue"), ("calo", "tab:red")):
        edges, values, errors = quorix.dsigma_dz(result, kind)
        centres = 0.5 * (edges[:-1] + edges[1:])
        ax.stairs(values, edges, color=colour, label=kind)
        ax.errorbar(centres, values, yerr=errors, fmt="none", ecolor=colour)
    ax.set_yscale("log")
    ax.set_xlabel("z")
    ax.set_ylabel(r"d$\sigma$/dz (nb)")
    ax.set_title("%s, %d weighted events, 30-50 mrad" % (result["generator"], result["events"]))
    ax.legend()
    fig.tight_layout()
    fig.savefig(a.out, dpi=100)
    print("wrote", a.out)
    return 0 if np.isfinite(result["cross_section_nb"]) else 1


if __name__ == "__main__":
    raise SystemExit(main())
