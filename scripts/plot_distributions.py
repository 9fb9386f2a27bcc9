#!/usr/bin/python3
"""Draws the distributions of a quorix run: dsigma/dx in nb per unit of x.

  scripts/plot_distributions.py DIST.json OUTDIR [--format png,pdf] [--each]

DIST.json is the distributions document of a run ({"distributions": [...]}).
For each selection one figure with a panel per histogram, titled with the
selection's name, is written as OUTDIR/<selection>.<format>; with --each one
figure per histogram instead, OUTDIR/<selection>.<histogram>.<format>.  Each
panel shows dsigma/dx as steps with error bars (a log scale where the contents
span more than two decades) and the underflow and overflow cross-sections
beside the axis.  A missing or malformed file is one line on standard error
and exit status 2.  Needs Debian's python3-matplotlib and python3-numpy (run
it with /usr/bin/python3).
"""
import argparse
import json
import math
import os
import re
import sys

PROGRAM = "plot_distributions.py"
FORMATS = ("png", "pdf", "svg")
SAFE_NAME = re.compile(r"[A-Za-z0-9_.-]+\Z")
# Contents spanning more than this ratio get a log scale.
LOG_SPAN = 100.0


class BadInput(Exception):
    pass


def number(value, where):
    if isinstance(value, bool) or not isinstance(value, (int, float)) or not math.isfinite(value):
        raise BadInput(f'field "{where}" is not a finite number')
    return float(value)


def numbers(holder, key, length, where):
    values = holder.get(key) if isinstance(holder, dict) else None
    if not isinstance(values, list):
        raise BadInput(f'no array "{where}.{key}"')
    if len(values) != length:
        raise BadInput(f'field "{where}.{key}" has {len(values)} values, not {length}')
    return [number(v, f"{where}.{key}.{i}") for i, v in enumerate(values)]


def name_of(holder, key, owner):
    name = holder.get(key)
    if not isinstance(name, str):
        raise BadInput(f'{owner}: no text field "{key}"')
    if not SAFE_NAME.match(name):
        raise BadInput(f"{owner}: the name {json.dumps(name)[:80]} holds characters outside [A-Za-z0-9_.-] or is empty")
    return name


def histogram_of(h, owner):
    """What a panel needs of one histogram, checked."""
    if not isinstance(h, dict):
        raise BadInput(f"{owner}: a histogram is not an object")
    name = name_of(h, "name", owner)
    where = f'{owner}, histogram "{name}"'
    label = h.get("label")
    if not isinstance(label, str):
        raise BadInput(f'{where}: no text field "label"')
    bins = h.get("bins")
    if isinstance(bins, bool) or not isinstance(bins, int) or not 1 <= bins <= 100000:
        raise BadInput(f'{where}: field "bins" is not a whole number in 1..100000')
    nb = h.get("nb")
    if not isinstance(nb, dict):
        raise BadInput(f'{where}: no object "nb"')
    try:
        edges = numbers(nb, "edges", bins + 1, "nb")
        if any(b <= a for a, b in zip(edges, edges[1:])):
            raise BadInput('field "nb.edges" does not increase')
        out = {
            "name": name,
            "label": label,
            "edges": edges,
            "dsigma": numbers(nb, "dsigma_dx", bins, "nb"),
            "error": numbers(nb, "dsigma_dx_error", bins, "nb"),
        }
        for side in ("underflow", "overflow"):
            out[side] = numbers(nb, side, 2, "nb")
    except BadInput as e:
        raise BadInput(f"{where}: {e}") from None
    return out


def read_document(path):
    """The selections of the file: [(name, [histogram, ...]), ...]."""
    try:
        with open(path, "rb") as f:
            text = f.read()
    except OSError as e:
        raise BadInput(f"cannot read it ({e.strerror})") from None
    try:
        document = json.loads(text)
    except (ValueError, RecursionError) as e:
        raise BadInput(f"not valid JSON ({str(e).splitlines()[0][:120]})") from None
    sets = document.get("distributions") if isinstance(document, dict) else None
    if not isinstance(sets, list):
        raise BadInput('no array "distributions"')
    selections, seen = [], set()
    for k, one in enumerate(sets):
        if not isinstance(one, dict):
            raise BadInput(f"selection {k} is not an object")
        name = name_of(one, "selection", f"selection {k}")
        owner = f'selection "{name}"'
        if name in seen:
            raise BadInput(f"{owner} appears twice")
        seen.add(name)
        histograms = one.get("histograms")
        if not isinstance(histograms, list):
            raise BadInput(f'{owner}: no array "histograms"')
        selections.append((name, [histogram_of(h, owner) for h in histograms]))
    return selections


def derivative_label(label):
    """dsigma/dx and its unit from an axis label "x [unit]"."""
    m = re.match(r"(.*?)\s*\[(.+)\]\s*\Z", label)
    variable, unit = (m.group(1), m.group(2)) if m else (label, "")
    if not variable:
        variable = "x"
    elif " " in variable:
        variable = f"({variable})"
    return f"dσ/d{variable} [nb/{unit}]" if unit else f"dσ/d{variable} [nb]"


def draw_panel(ax, h):
    import numpy as np

    edges = np.array(h["edges"])
    values = np.array(h["dsigma"])
    errors = np.array(h["error"])
    centres = 0.5 * (edges[:-1] + edges[1:])
    ax.stairs(values, edges, color="tab:blue", linewidth=1.2)
    ax.errorbar(centres, values, yerr=errors, fmt="none", ecolor="tab:blue", elinewidth=0.8)
    nonzero = values[values != 0]
    if nonzero.size and (nonzero > 0).all() and nonzero.max() > LOG_SPAN * nonzero.min():
        ax.set_yscale("log")
    ax.set_xlim(edges[0], edges[-1])
    ax.set_xlabel(h["label"] or h["name"])
    ax.set_ylabel(derivative_label(h["label"]))
    ax.set_title(h["name"], fontsize="medium", pad=16)
    # The cross-sections outside the range, beside the axis at either end.
    style = dict(transform=ax.transAxes, fontsize="x-small", va="bottom", color="tab:red")
    under, over = h["underflow"], h["overflow"]
    ax.text(0.0, 1.0, f"◀ underflow {under[0]:.3g} ± {under[1]:.2g} nb", ha="left", **style)
    ax.text(1.0, 1.0, f"overflow {over[0]:.3g} ± {over[1]:.2g} nb ▶", ha="right", **style)


def save(figure, path, fmt):
    """Writes the figure under a temporary name beside `path`, then renames it."""
    temporary = f"{path}.tmp{os.getpid()}"
    try:
        figure.savefig(temporary, format=fmt)
        os.replace(temporary, path)
    except BaseException:
        if os.path.exists(temporary):
            os.unlink(temporary)
        raise


def plot(selections, outdir, formats, each):
    import matplotlib

    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    written = []
    for selection, histograms in selections:
        if each:
            groups = [(f"{selection}.{h['name']}", [h]) for h in histograms]
        else:
            groups = [(selection, histograms)] if histograms else []
        for stem, group in groups:
            columns = min(4, len(group))
            rows = -(-len(group) // columns)
            figure, axes = plt.subplots(rows, columns, figsize=(4.4 * columns, 3.4 * rows + 0.5), squeeze=False)
            for ax, h in zip(axes.flat, group):
                draw_panel(ax, h)
            for ax in list(axes.flat)[len(group):]:
                ax.set_visible(False)
            figure.suptitle(selection)
            figure.tight_layout()
            for fmt in formats:
                path = os.path.join(outdir, f"{stem}.{fmt}")
                save(figure, path, fmt)
                written.append(path)
            plt.close(figure)
    return written


def main(argv):
    a = argparse.ArgumentParser(prog=PROGRAM, description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    a.add_argument("document", metavar="DIST.json")
    a.add_argument("outdir", metavar="OUTDIR")
    a.add_argument("--format", default="png,pdf", help="comma-separated: png, pdf, svg (default png,pdf)")
    a.add_argument("--each", action="store_true", help="one figure per histogram")
    args = a.parse_args(argv)
    formats = [f for f in args.format.split(",") if f]
    unknown = [f for f in formats if f not in FORMATS]
    if unknown or not formats:
        print(f"{PROGRAM}: --format {args.format}: not a list of {', '.join(FORMATS)}", file=sys.stderr)
        return 2
    try:
        selections = read_document(args.document)
    except BadInput as e:
        print(f"{PROGRAM}: {args.document}: {e}", file=sys.stderr)
        return 2
    try:
        os.makedirs(args.outdir, exist_ok=True)
    except OSError as e:
        print(f"{PROGRAM}: {args.outdir}: cannot make the directory ({e.strerror})", file=sys.stderr)
        return 2
    try:
        written = plot(selections, args.outdir, formats, args.each)
    except OSError as e:
        print(f"{PROGRAM}: {args.outdir}: cannot write a figure ({e.strerror})", file=sys.stderr)
        return 2
    for path in written:
        print(path)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
