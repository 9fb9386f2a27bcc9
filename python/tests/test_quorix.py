"""Tests of the Python module quorix against the quorix program.

Each test runs in a process of its own (ctest names them one by one): the
library's records hold one generator per process.  QUORIX_PROGRAM names the
program, QUORIX_EXAMPLE the example script; PYTHONPATH holds the module.
"""

import json
import math
import multiprocessing
import os
import subprocess
import sys
import tempfile
import unittest

import numpy as np

import quorix

PROGRAM = os.environ.get("QUORIX_PROGRAM", quorix.program())


def program(*args, check=True):
    done = subprocess.run([PROGRAM, *args], stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    if check and done.returncode != 0:
        raise AssertionError("quorix %s: status %d: %s" % (" ".join(args), done.returncode, done.stderr))
    return done


def read_hepmc(path):
    """Weights, leptons (n, 2, 4), photons (m, 4), photon counts and the
    running cross-section (pb text) of each event of a HepMC3 file, the
    numbers as the doubles they read back to."""
    weights, leptons, photons, counts, xsec = [], [], [], [], []
    with open(path) as f:
        for line in f:
            w = line.split()
            if not w:
                continue
            if w[0] == "E":
                weights.append(None)
                leptons.append([[0.0] * 4, [0.0] * 4])
                counts.append(0)
            elif w[0] == "W" and weights:
                weights[-1] = float(w[1])
            elif w[0] == "A" and len(w) > 2 and w[2] == "GenCrossSection":
                xsec.append(w[3])
            elif w[0] == "P" and w[9] == "1":
                p = [float(x) for x in w[4:8]]
                if w[3] == "22":
                    photons.append(p)
                    counts[-1] += 1
                else:
                    leptons[-1][0 if w[3] == "11" else 1] = p
    return (np.array(weights), np.array(leptons), np.array(photons).reshape(-1, 4),
            np.array(counts), xsec)


class InDirectory(unittest.TestCase):
    """Each test in an empty directory of its own (the runs write fort.16)."""

    def setUp(self):
        self._dir = tempfile.TemporaryDirectory()
        self._cwd = os.getcwd()
        os.chdir(self._dir.name)

    def tearDown(self):
        os.chdir(self._cwd)
        self._dir.cleanup()


class Events(InDirectory):
    """The batches hold the program's events bit for bit."""

    def same_events(self, generator, weighted, events, batch_size):
        # Weighted files (DORNAV's always) keep their rejected attempts here,
        # so that event i of the file is the generator's i-th.
        keep = weighted or generator == "DORNAV"
        program("--generator", generator, "--events", str(events), "--seed", "4711",
                *(["--weighted"] if weighted else []), *(["--hepmc-rejected"] if keep else []),
                "--hepmc", "program.hepmc")
        w, leptons, photons, counts, xsec = read_hepmc("program.hepmc")
        got = {"w": [], "l": [], "p": [], "c": []}
        with quorix.Generator(generator=generator, events=events, seed=4711, weighted=weighted,
                              output={"report": "python.16", "events": "python.hepmc",
                                      **({"events_rejected": True} if keep else {})}) as gen:
            self.assertEqual(gen.events, events)
            for batch in gen.batches(batch_size):
                self.assertEqual(batch.first, gen.events_done - len(batch) + 1)
                self.assertEqual(batch.leptons.shape, (len(batch), 2, 4))
                self.assertEqual(batch.photons.shape, (int(batch.photon_counts.sum()), 4))
                self.assertEqual(batch.photon_offsets[-1], len(batch.photons))
                # The running cross-section after the batch's last event, as
                # the event file gives it (pb, %.8e).
                self.assertEqual("%.8e" % (batch.cross_section_nb * 1000), xsec[gen.events_done - 1])
                got["w"].append(batch.weights)
                got["l"].append(batch.leptons)
                got["p"].append(batch.photons)
                got["c"].append(batch.photon_counts)
            summary = gen.finish()
        self.assertEqual(len(w), events)
        # Bit for bit: the same doubles, compared as integers.
        for mine, theirs in ((np.concatenate(got["w"]), w), (np.concatenate(got["l"]), leptons),
                             (np.concatenate(got["p"]), photons)):
            self.assertEqual(mine.shape, theirs.shape)
            self.assertTrue(np.array_equal(mine.view(np.int64), theirs.view(np.int64)))
        self.assertTrue(np.array_equal(np.concatenate(got["c"]), counts))
        self.assertEqual(summary["events"], events)
        # The event file the run writes itself is the program's, byte for byte.
        with open("python.hepmc", "rb") as a, open("program.hepmc", "rb") as b:
            self.assertEqual(a.read(), b.read())
        return summary, w

    def test_quorx4_unweighted(self):
        self.same_events("QUORX4", False, 3000, 999)

    def test_quorx4_weighted(self):
        # Weighted attempts with a cleared final state come as weight 0,
        # zero leptons and no photons, as in the event file.
        _, w = self.same_events("QUORX4", True, 3000, 1000)
        self.assertTrue((w == 0).any())

    def test_peltra_weighted(self):
        self.same_events("PELTRA", True, 2000, 4096)

    def test_dornav_unweighted(self):
        self.same_events("DORNAV", False, 2000, 10000)


class Threads(InDirectory):
    """Threads sharing one generator get consecutive batches of its events."""

    def test_threads_share_the_event_stream(self):
        import threading
        program("--events", "6000", "--seed", "8", "--hepmc", "program.hepmc")
        w, leptons, _, counts, _ = read_hepmc("program.hepmc")
        batches = []
        with quorix.Generator(events=6000, seed=8, output={"report": "python.16"}) as gen:
            def pull():
                while (b := gen.next_batch(97)) is not None:
                    batches.append(b)
            threads = [threading.Thread(target=pull) for _ in range(4)]
            for t in threads:
                t.start()
            for t in threads:
                t.join()
            gen.finish()
        batches.sort(key=lambda b: b.first)
        self.assertEqual([b.first for b in batches], list(range(1, 6001, 97)))
        mine = np.concatenate([b.leptons for b in batches])
        self.assertTrue(np.array_equal(mine.view(np.int64), leptons.view(np.int64)))
        self.assertTrue(np.array_equal(np.concatenate([b.photon_counts for b in batches]), counts))


class Interrupt(InDirectory):
    """Ctrl-C inside a long batch is a KeyboardInterrupt, soon."""

    def test_ctrl_c_within_a_batch(self):
        import signal
        import threading
        import time
        with quorix.Generator(events=100000000, seed=1, output={"report": "python.16"}) as gen:
            threading.Timer(0.3, os.kill, (os.getpid(), signal.SIGINT)).start()
            start = time.monotonic()
            with self.assertRaises(KeyboardInterrupt):
                gen.next_batch(100000000)
            self.assertLess(time.monotonic() - start, 30)
            self.assertLess(gen.events_done, 100000000)
            done = gen.events_done
            self.assertEqual(len(gen.next_batch(10)), 10)  # the run goes on
            self.assertEqual(gen.events_done, done + 10)
        self.assertEqual(os.listdir("."), [])  # the unfinished run's report is not put in place


class Results(InDirectory):
    """A run's summary is the program's, number for number."""

    CARD = """generator = "QUORX4"
events = 5000
seed = 99
weighted = true
[selection]
kinds = ["bare", "calo"]
theta_mrad = [30, 50]
zmin = [0.1, 0.5, 0.9]
cone_mrad = 10
[output]
summary = "program.json"
"""

    def test_run_equals_program(self):
        with open("run.toml", "w") as f:
            f.write(self.CARD)
        program("--card", "run.toml")
        with open("program.json") as f:
            theirs = json.load(f)
        # The card file with a keyword laid over it, as an option is.
        mine = quorix.run("run.toml", output={"summary": "python.json", "report": "python.16"})
        self.assertEqual(mine, quorix.read_summary("python.json"))
        self.assertEqual(mine["cross_section_nb"], theirs["cross_section_nb"])
        self.assertEqual(mine["error_nb"], theirs["error_nb"])
        for r in (mine, theirs):
            del r["run"]["output"]
        self.assertEqual(mine, theirs)
        self.assertEqual(len(mine["selections"]), 6)
        edges, values, errors = quorix.dsigma_dz(mine, "calo")
        self.assertEqual(list(edges), [0.1, 0.5, 0.9, 1.0])
        calo = quorix.selection_arrays(mine, "calo")
        self.assertAlmostEqual(float(np.sum(values * np.diff(edges))), calo["xsec_nb"][0], places=9)
        self.assertTrue(np.all(errors >= 0))

    def same_summary(self, card):
        with open("run.toml", "w") as f:
            f.write(card)
        program("--card", "run.toml")
        theirs = quorix.read_summary("program.json")
        mine = quorix.run("run.toml", output={"summary": "python.json", "report": "python.16"})
        for r in (mine, theirs):
            del r["run"]["output"]
        self.assertEqual(mine, theirs)

    def test_luminometer_card_equals_program(self):
        # Beams crossing at 30 mrad, named selections measured from the
        # outgoing beams, their distributions and the theory spread.
        self.same_summary("""generator = "QUORX4"
events = 3000
seed = 41
weighted = true
theory_spread = true
[beams]
electron_gev = 45.5935
crossing_mrad = 30
[selections.lumi]
kind = "calo"
axes = "beams"
theta_mrad = [30, 50]
energy_fraction = 0.5
distributions = ["z", "acoplanarity"]
[output]
summary = "program.json"
""")
        summary = quorix.read_summary("python.json")
        lumi = quorix.named_selection(summary, "lumi")
        self.assertEqual([m["slot"] for m in lumi["spread"]], [141, 140, 172, 171])
        self.assertEqual([h["name"] for h in lumi["distributions"]], ["z", "acoplanarity"])
        self.assertEqual(summary["beams"]["crossing_rad"], 0.03)

    def test_laboratory_events_equal_program(self):
        # The batches hold the events taken into the laboratory, as the
        # program's event file does, with the laboratory beams.
        with open("run.toml", "w") as f:
            f.write("""generator = "QUORX4"
events = 500
seed = 43
[beams]
electron_gev = 7.0
positron_gev = 4.0
crossing_mrad = 83
""")
        program("--card", "run.toml", "--hepmc", "program.hepmc")
        _, leptons, photons, _, _ = read_hepmc("program.hepmc")
        got_l, got_p = [], []
        with quorix.Generator("run.toml", output={"report": "python.16"}) as gen:
            for batch in gen.batches(128):
                got_l.append(batch.leptons)
                got_p.append(batch.photons)
            gen.finish()
        for mine, theirs in ((np.concatenate(got_l), leptons), (np.concatenate(got_p), photons)):
            self.assertTrue(np.array_equal(mine.view(np.int64), theirs.view(np.int64)))
        # The unequal beams move the centre of mass along z: the leptons'
        # summed pz is far from zero.
        self.assertGreater(float(np.sum(leptons[:, :, 2])) / len(leptons), 1.0)

    def test_peltra_selections_equal_program(self):
        # PELTRA's selections add its soft and hard parts as its cross-section does.
        self.same_summary(self.CARD.replace('generator = "QUORX4"', 'generator = "PELTRA"'))

    def test_dornav_bare_selections_equal_program(self):
        # Bare selections alone limit DORNAV's photon fraction.
        self.same_summary(self.CARD.replace('generator = "QUORX4"', 'generator = "DORNAV"')
                          .replace('kinds = ["bare", "calo"]', 'kinds = ["bare"]').replace("cone_mrad = 10\n", ""))

    def test_keywords_equal_program_options(self):
        program("--events", "2000", "--seed", "5", "--select", "bare", "--zmin", "0.5",
                "--summary", "program.json")
        mine = quorix.run(events=2000, seed=5, selection={"kinds": ["bare"], "zmin": [0.5]})
        theirs = quorix.read_summary("program.json")
        self.assertEqual(mine["cross_section_nb"], theirs["cross_section_nb"])
        self.assertEqual(mine["selections"], theirs["selections"])


class Histograms(InDirectory):
    """The store's histograms are those of the program's histogram file."""

    def test_histograms_equal_program(self):
        program("--events", "1500", "--seed", "3", "--weighted", "--histograms", "program.hist")
        with quorix.Generator(events=1500, seed=3, weighted=True, output={"histograms": "python.hist"}) as gen:
            with self.assertRaises(quorix.Error):
                gen.histograms()  # not before the run is finished
            for _ in gen.batches(700):
                pass
            summary = gen.finish()
            histograms = gen.histograms()
        with open("python.hist", "rb") as a, open("program.hist", "rb") as b:
            self.assertEqual(a.read(), b.read())
        # The file's index: the header, then 400 slots of id, start, fills.
        with open("program.hist") as f:
            lines = f.read().splitlines()
        words = [int(w) for line in lines[1:201] for w in line.split()]
        index = {words[i]: words[i + 2] for i in range(0, len(words), 3) if words[i] != 0}
        self.assertEqual(sorted(histograms), sorted(index))
        for id_, h in histograms.items():
            self.assertEqual(h["entries"], index[id_])
            self.assertEqual(len(h["edges"]), len(h["values"]) + 1)
            self.assertEqual((h["edges"][0], h["edges"][-1]), (h["low"], h["high"]))
            self.assertTrue(np.all(h["errors"] >= 0))
        self.assertEqual(summary["histograms"], "python.hist")


class Refusals(InDirectory):
    """Bad keys and values are Error with the program's one line and status,
    before the generator is set up: one process takes them all."""

    CASES = [
        # keywords, the same as card text
        ({"evnts": 10}, "evnts = 10"),
        ({"events": 0}, "events = 0"),
        ({"events": "many"}, 'events = "many"'),
        ({"seed": -1}, "seed = -1"),
        ({"generator": "QUORX9"}, 'generator = "QUORX9"'),
        ({"selection": {"kinds": ["wide"]}}, '[selection]\nkinds = ["wide"]'),
        ({"selection": {"theta_mrad": [30, 50], "theta_rad": [0.03, 0.05]}},
         "[selection]\ntheta_mrad = [30, 50]\ntheta_rad = [0.03, 0.05]"),
        ({"settings": {"energy_gev": -5.0}}, "[settings]\nenergy_gev = -5.0"),
        ({"remove_soft": True, "selection": {"kinds": ["bare"]}},
         'remove_soft = true\n[selection]\nkinds = ["bare"]'),
        ({"keys": {"KeyOpt": 3999}}, "[keys]\nKeyOpt = 3999"),
        # settings the generator cannot take, and outside its validity domain
        ({"settings": {"theta_rad": [0.1, 1.6]}}, "[settings]\ntheta_rad = [0.1, 1.6]"),
        ({"settings": {"energy_gev": 2e6}}, "[settings]\nenergy_gev = 2e6"),
        ({"output": {"summary": "a.json", "events": "a.json"}},
         '[output]\nsummary = "a.json"\nevents = "a.json"'),
    ]

    def test_bad_cards(self):
        for keys, text in self.CASES:
            with self.subTest(keys=keys):
                with open("bad.toml", "w") as f:
                    f.write(text + "\n")
                done = program("--card", "bad.toml", check=False)
                self.assertNotEqual(done.returncode, 0)
                line = done.stderr.strip().splitlines()[-1]
                with self.assertRaises(quorix.Error) as caught:
                    quorix.Generator(**keys)
                self.assertEqual(caught.exception.status, done.returncode)
                # The same words after the place: "bad.toml:1: " or "the run
                # card bad.toml: " there, "arguments: " or "the run card
                # arguments: " here.
                mine = str(caught.exception)
                self.assertNotIn("\n", mine)
                theirs = line[len("quorix: "):]
                if "arguments" in mine.split(": ", 1)[0]:
                    self.assertIn("bad.toml", theirs.split(": ", 1)[0])
                    mine, theirs = mine.split(": ", 1)[1], theirs.split(": ", 1)[1]
                self.assertEqual(mine, theirs)
                self.assertEqual(os.listdir("."), ["bad.toml"])

    def test_values_no_card_holds(self):
        for keys, words in [({"events": None, "seed": object()}, "seed: a value of type object is no card value"),
                            ({1: 2}, "a key must be a string")]:
            with self.subTest(keys=words):
                with self.assertRaises(quorix.Error) as caught:
                    quorix._quorix.Session("", keys)
                self.assertIn(words, str(caught.exception))

    def test_random_keywords(self):
        # Random dictionaries of the card's keys and others, with values of
        # every kind, nested deep, holding themselves: each is read or
        # refused with one line, never a crash.
        import random
        rng = random.Random(20270101)
        keys = ["generator", "events", "seed", "weighted", "remove_soft", "settings", "keys", "selection",
                "generation", "output", "batch", "kinds", "theta_mrad", "theta_rad", "zmin", "cone_mrad",
                "energy_gev", "ir_cut", "KeyPia", "KeyOpt", "report", "summary", "task", "tasks", "x"]
        leaves = [0, 1, -1, 2 ** 31, 2 ** 63 - 1, 2 ** 64, 0.5, -0.0, float("nan"), float("inf"), 1e308,
                  True, False, "", "bare", "calo", "QUORX4", "a\nb", "\x00", np.float64(0.03), np.int32(7),
                  np.bool_(True), np.array([30.0, 50.0]), [], [30, 50], [1, "a"], [[1]], (0.1, 0.9)]

        def value(depth):
            r = rng.random()
            if depth < 4 and r < 0.3:
                return {rng.choice(keys): value(depth + 1) for _ in range(rng.randint(0, 4))}
            if depth < 4 and r < 0.4:
                return [value(depth + 1) for _ in range(rng.randint(0, 3))]
            return rng.choice(leaves)

        refused = 0
        for _ in range(3000):
            d = {rng.choice(keys): value(0) for _ in range(rng.randint(0, 5))}
            try:
                quorix._quorix.check_keys(d)
            except quorix.Error as e:
                refused += 1
                self.assertIn(e.status, (1, 2))
                self.assertNotIn("\n", str(e))
                self.assertTrue(str(e).startswith("arguments"), str(e))
        self.assertGreater(refused, 2000)
        deep = {}
        for _ in range(10000):
            deep = {"selection": deep}
        selfish = {}
        selfish["settings"] = selfish
        for d in (deep, selfish):
            with self.assertRaises(quorix.Error) as caught:
                quorix._quorix.check_keys(d)
            self.assertIn("nested deeper than 64 levels", str(caught.exception))

    def test_bad_summary(self):
        with open("bad.json", "w") as f:
            f.write('{"program": "quorix"}')
        with self.assertRaises(quorix.Error) as caught:
            quorix.read_summary("bad.json")
        self.assertEqual(caught.exception.status, 1)
        with self.assertRaises(quorix.Error):
            quorix.read_summary("missing.json")


class OneGenerator(InDirectory):
    """The records hold one generator: a second is refused, the first goes on."""

    def test_second_generator_raises(self):
        program("--events", "1000", "--seed", "3", "--summary", "program.json")
        first = quorix.Generator(events=1000, seed=3)
        first.next_batch(10)
        with self.assertRaises(quorix.Error) as caught:
            quorix.Generator(events=10, seed=4)
        self.assertIn("another generator is alive", str(caught.exception))
        with self.assertRaises(quorix.Error):
            first.finish()  # 10 of 1000 events made
        while first.next_batch(333) is not None:
            pass
        self.assertEqual(first.finish()["cross_section_nb"],
                         quorix.read_summary("program.json")["cross_section_nb"])
        first.close()
        with self.assertRaises(quorix.Error) as caught:
            quorix.run(events=10)
        self.assertIn("already run in this process", str(caught.exception))


class Stop(InDirectory):
    """A stop inside the library raises; the process goes on."""

    def test_library_stop_raises(self):
        # Settings the program takes, on which QUORX4 stops inside its event
        # loop: an infrared cut of 1e-100 asks for more photons than it makes.
        with open("stop.toml", "w") as f:
            f.write("events = 200\n[settings]\nir_cut = 1e-100\nenergy_gev = 1e6\n")
        done = program("--card", "stop.toml", "--report", "program.16", check=False)
        self.assertEqual(done.returncode, 3)
        gen = quorix.Generator(events=200, settings={"ir_cut": 1e-100, "energy_gev": 1e6},
                               output={"report": "stop.16", "summary": "stop.json"})
        with self.assertRaises(quorix.Error) as caught:
            gen.next_batch(200)
        self.assertEqual(caught.exception.status, 3)
        self.assertEqual("quorix: " + str(caught.exception),
                         done.stderr.strip().splitlines()[-1].replace("program.16", "stop.16"))
        # The report is kept, as the program keeps it; nothing else is written.
        self.assertEqual(sorted(os.listdir(".")), ["program.16", "stop.16", "stop.toml"])
        with open("stop.16") as f, open("program.16") as g:
            self.assertEqual(f.read(), g.read())
        # The stopped generator stays stopped; no other one starts.
        with self.assertRaises(quorix.Error) as caught:
            gen.next_batch(1)
        self.assertEqual(caught.exception.status, 3)
        gen.close()
        self.assertEqual(sorted(os.listdir(".")), ["program.16", "stop.16", "stop.toml"])
        with self.assertRaises(quorix.Error) as caught:
            quorix.Generator(events=10)
        self.assertEqual(caught.exception.status, 2)
        print("standard output still works", flush=True)


def job(seed):
    """One job of a pool: its own process, its own seed."""
    return quorix.run(events=2000, seed=seed, weighted=True, selection={"kinds": ["bare"]},
                      output={"summary": "job%d.json" % seed, "report": "job%d.16" % seed})["seed"]


class Merge(InDirectory):
    """Jobs from a process pool merge as the program merges them."""

    def test_merge_equals_program(self):
        with multiprocessing.get_context("spawn").Pool(2, maxtasksperchild=1) as pool:
            self.assertEqual(pool.map(job, [1, 2, 3]), [1, 2, 3])
        jobs = ["job1.json", "job2.json", "job3.json"]
        merged = quorix.merge("python.json", jobs)
        program("merge", "program.json", *jobs)
        with open("python.json", "rb") as a, open("program.json", "rb") as b:
            self.assertEqual(a.read(), b.read())
        self.assertEqual(merged["seeds"], [1, 2, 3])
        self.assertEqual(merged["events"], 6000)
        self.assertEqual(quorix.merge("three.json", jobs, expected_jobs=3, incomplete=True)["events"], 6000)
        # Jobs the program refuses: its line and status, nothing written.
        for args, keys in ((["job1.json", "job1.json"], {}), (jobs, {"expected_jobs": 4})):
            with self.subTest(keys=keys):
                with self.assertRaises(quorix.Error) as caught:
                    quorix.merge("bad.json", args, **keys)
                done = program("merge", "bad.json", *args, *(["--jobs", "4"] if keys else []), check=False)
                self.assertNotEqual(done.returncode, 0)
                self.assertEqual(caught.exception.status, done.returncode)
                self.assertEqual("quorix merge: " + str(caught.exception), done.stderr.strip().splitlines()[-1])
                self.assertFalse(os.path.exists("bad.json"))


class Example(InDirectory):
    """The example script makes its picture with the program's numbers."""

    def test_example_picture_and_numbers(self):
        script = os.environ["QUORIX_EXAMPLE"]
        done = subprocess.run([sys.executable, script, "--events", "4000", "--seed", "21", "--out", "dz.png",
                               "--summary", "dz.json"],
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        self.assertEqual(done.returncode, 0, done.stderr)
        with open("dz.png", "rb") as f:
            self.assertEqual(f.read(8), b"\x89PNG\r\n\x1a\n")
        # Its numbers: "kind zmin xsec_nb error_nb", each as Python writes the double.
        printed = {}
        for line in done.stdout.splitlines():
            w = line.split()
            if len(w) == 4 and w[0] in ("bare", "calo"):
                printed[(w[0], float(w[1]))] = (float(w[2]), float(w[3]))
        # The program replays the example's run from its summary.
        program("--card", "dz.json", "--summary", "program.json", "--report", "program.16")
        theirs = quorix.read_summary("program.json")
        self.assertEqual(len(printed), len(theirs["selections"]))
        for s in theirs["selections"]:
            self.assertEqual(printed[(s["kind"], s["zmin"])], (s["xsec_nb"], s["error_nb"]))


if __name__ == "__main__":
    unittest.main()
