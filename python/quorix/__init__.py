"""QUORIX from Python: small-angle Bhabha events as numpy arrays.

A run is given as the program's run card: a card file, keyword arguments
with the card's keys (tables as dictionaries), or both, the keywords laid
over the card as options are on the command line::

    import quorix
    result = quorix.run(events=100000, seed=7,
                        selection={"kinds": ["bare", "calo"], "zmin": [0.5]})
    result["cross_section_nb"], result["selections"][0]["xsec_nb"]

    with quorix.Generator(events=100000, seed=7) as gen:
        for batch in gen.batches(10000):
            batch.weights, batch.leptons, batch.photons, batch.photon_counts

The library's records are process-wide: one generator runs in a process
(a second raises quorix.Error); run several in a process pool, each with its
own seed, and merge their summaries.  A stop inside the library (a
generator that refuses its inputs or cannot go on) raises quorix.Error with
status 3; the process then runs no other generator.
"""

import json
import os
import subprocess

import numpy as np

from . import _quorix
from ._program import PROGRAM as _BUILT_PROGRAM

Error = _quorix.Error
Error.__doc__ = ("A refused run: the program's one-line message; .status is the "
                 "program's exit status (1 files and settings, 2 card keys and values).")

__all__ = ["Error", "run", "Generator", "Batch", "read_summary", "merge",
           "selection_arrays", "named_selection", "dsigma_dz", "program"]


def program():
    """The quorix program used by merge: $QUORIX_PROGRAM, else the one built or
    installed with this module."""
    return os.environ.get("QUORIX_PROGRAM", _BUILT_PROGRAM)


class Batch:
    """Consecutive events of a run as arrays (GeV, the frame of MOMSET: the
    beams along z, e- beam towards +z):

    weights        (n,)       the event weights (1 for unweighted events)
    leptons        (n, 2, 4)  outgoing e- and e+ as px, py, pz, E
    photons        (m, 4)     every photon of the batch, event after event
    photon_counts  (n,)       photons of each event
    photon_offsets (n + 1,)   event i's photons are photons[o[i]:o[i+1]]
    first          number of the batch's first event in the run (from 1)
    cross_section_nb, error_nb  the run's cross-section after this batch

    An attempt of a weighted run whose final state was cleared has weight
    0, zero leptons and no photons.  QXLOG4 and QXLOG5 make no four-momenta:
    their batches hold the weights (WTVEC(10), as the program sums them),
    zero leptons and no photons.
    """

    __slots__ = ("weights", "leptons", "photons", "photon_counts", "first",
                 "cross_section_nb", "error_nb", "_offsets")

    def __init__(self, weights, leptons, photons, photon_counts, first, xsec, error):
        self.weights = weights
        self.leptons = leptons
        self.photons = photons
        self.photon_counts = photon_counts
        self.first = first
        self.cross_section_nb = xsec
        self.error_nb = error
        self._offsets = None

    def __len__(self):
        return len(self.weights)

    @property
    def photon_offsets(self):
        if self._offsets is None:
            self._offsets = np.zeros(len(self.photon_counts) + 1, dtype=np.int64)
            np.cumsum(self.photon_counts, out=self._offsets[1:])
        return self._offsets

    @property
    def photon_event(self):
        """(m,) the index in the batch of each photon's event."""
        return np.repeat(np.arange(len(self.photon_counts)), self.photon_counts)


def _keys(card, keys):
    return ("" if card is None else os.fspath(card)), dict(keys)


class Generator:
    """One run's events in batches.  Generator(card=None, **keys): the run
    card file and/or the card's keys.  The settings lines and any
    events_to_print dumps go to standard output as the program prints them;
    outputs the card names (output.report, default fort.16; output.events,
    output.summary, output.histograms) are written as the program writes
    them, each put in place when the run is finished."""

    def __init__(self, card=None, **keys):
        self._s = _quorix.Session(*_keys(card, keys))
        self._summary = None

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
        return False

    def close(self):
        """Ends the run; outputs not yet put in place are removed."""
        if self._s is not None:
            self._s.close()

    @property
    def events(self):
        """The run's number of events."""
        return self._s.events

    @property
    def events_done(self):
        return self._s.events_done

    @property
    def seed(self):
        return self._s.seed

    @property
    def generator(self):
        return self._s.generator

    def cross_section(self):
        """(cross-section, absolute error) in nb after the events so far."""
        return self._s.cross_section()

    def next_batch(self, size):
        """The next `size` events (fewer at the run's end), or None after the
        last.  Threads may share a generator: each batch is consecutive
        events of the run."""
        first, w, leptons, photons, counts, xsec, error = self._s.next(int(size))
        if len(w) == 0:
            return None
        return Batch(w, leptons, photons, counts, first, xsec, error)

    def batches(self, size=10000):
        """Yields the run's remaining events in batches of `size`."""
        while True:
            b = self.next_batch(size)
            if b is None:
                return
            yield b

    def histograms(self):
        """After finish(): the one-dimensional histograms of the library's
        store (the generators' weight monitors and histograms, those the
        program's histogram file holds) by id, each a dictionary with
        title, edges (bins + 1, from low to high), values, errors (square
        root of the summed squared weights), entries, underflow, overflow."""
        out = {}
        for h in self._s.histograms():
            h["edges"] = np.linspace(h["low"], h["high"], len(h["values"]) + 1)
            out[h["id"]] = h
        return out

    def finish(self):
        """After the last event: the run's summary (the summary JSON as a
        dictionary) and its outputs put in place."""
        if self._summary is None:
            self._summary = json.loads(self._s.finish())
        return self._summary


def run(card=None, **keys):
    """Runs a whole run and returns its summary as a dictionary: the same
    keys and values as the program's summary JSON (cross_section_nb,
    error_nb, events, attempts, selections, run, ...)."""
    with Generator(card, **keys) as gen:
        while gen.next_batch(100000) is not None:
            pass
        return gen.finish()


def read_summary(path):
    """A summary file of the program (or of a merge) as a dictionary; one
    that the program would not read raises Error with its reason."""
    path = os.fspath(path)
    _quorix.check_summary(path)
    with open(path, encoding="utf-8") as f:
        return json.load(f)


def merge(out, jobs, histograms=None, expected_jobs=None, incomplete=False,
          distributions=None, yoda=None):
    """Merges jobs' summaries into `out` as `quorix merge` does (the program
    itself is run) and returns the merged summary: histograms adds their
    histogram files into that file, distributions and yoda write the named
    selections' merged distributions as JSON and YODA text, expected_jobs is --jobs N (the run's
    number of jobs), incomplete lets interrupted jobs in.  Jobs it refuses
    raise Error with its one-line message and exit status, nothing written."""
    args = [program(), "merge", os.fspath(out)] + [os.fspath(j) for j in jobs]
    if histograms is not None:
        args += ["--histograms", os.fspath(histograms)]
    if distributions is not None:
        args += ["--distributions", os.fspath(distributions)]
    if yoda is not None:
        args += ["--yoda", os.fspath(yoda)]
    if expected_jobs is not None:
        args += ["--jobs", str(int(expected_jobs))]
    if incomplete:
        args.append("--incomplete")
    done = subprocess.run(args, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    if done.returncode != 0:
        lines = [l for l in done.stderr.splitlines() if l.strip()]
        message = lines[-1] if lines else "quorix merge failed with status %d" % done.returncode
        for prefix in ("quorix merge: ", "quorix: "):
            if message.startswith(prefix):
                message = message[len(prefix):]
                break
        e = Error(message)
        e.status = done.returncode
        raise e
    return read_summary(out)


def selection_arrays(summary, kind):
    """The selections of one kind ("bare" or "calo") of a summary, by zmin,
    as arrays: zmin, events, xsec_nb, error_nb, sum_weights.  Named
    selections (with their own cuts, "name" and "cuts") are not among them:
    see named_selection."""
    rows = sorted((s for s in summary.get("selections", [])
                   if s["kind"] == kind and "name" not in s),
                  key=lambda s: s["zmin"])
    if not rows:
        raise ValueError("the summary has no %s selection" % kind)
    return {name: np.array([r[name] for r in rows])
            for name in ("zmin", "events", "xsec_nb", "error_nb", "sum_weights")}


def named_selection(summary, name):
    """The named selection `name` of a summary (a dict with its cuts, sums,
    cross-section, theory spread and distributions); KeyError without it."""
    for s in summary.get("selections", []):
        if s.get("name") == name:
            return s
    raise KeyError("the summary has no selection named %s" % name)


def dsigma_dz(summary, kind):
    """dsigma/dz (nb) of one selection kind from its cross-sections at the
    run's zmins: bin i is zmin[i] < z <= zmin[i+1] (the last up to 1), its
    value (sigma(z > zmin[i]) - sigma(z > zmin[i+1])) / width.  Returns
    (edges, values, errors); the errors take the nested selections'
    variances as independent parts, sqrt(|d_i^2 - d_(i+1)^2|) / width."""
    a = selection_arrays(summary, kind)
    edges = np.append(a["zmin"], 1.0)
    sigma = np.append(a["xsec_nb"], 0.0)
    err = np.append(a["error_nb"], 0.0)
    width = np.diff(edges)
    return edges, (sigma[:-1] - sigma[1:]) / width, np.sqrt(np.abs(err[:-1] ** 2 - err[1:] ** 2)) / width
