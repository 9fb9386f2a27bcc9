"""scripts/plot_distributions.py on the committed distributions of
tests/tools/data (the C++ writer's text, checked by distributions_test.cc):
its PNG and PDF figures, and one line with status 2 for each bad input,
with nothing left in the output directory."""
import copy
import json
import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.join(HERE, "..", "..", "scripts", "plot_distributions.py")
FIXTURE = os.path.join(HERE, "data", "distributions.json")
MAGIC = {"png": b"\x89PNG\r\n\x1a\n", "pdf": b"%PDF-", "svg": b"<?xml"}


def run(*args):
    return subprocess.run([sys.executable, SCRIPT, *args], capture_output=True, text=True, timeout=120)


class Figures(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.TemporaryDirectory()
        self.out = os.path.join(self.work.name, "plots")

    def tearDown(self):
        self.work.cleanup()

    def expect_figures(self, result, names):
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stderr, "")
        self.assertEqual(result.stdout.split(), [os.path.join(self.out, n) for n in names])
        # Nothing but the figures, no temporary left behind.
        self.assertEqual(sorted(os.listdir(self.out)), sorted(names))
        for n in names:
            with open(os.path.join(self.out, n), "rb") as f:
                head = f.read(16)
            self.assertGreater(os.path.getsize(os.path.join(self.out, n)), 1000, n)
            self.assertTrue(head.startswith(MAGIC[n.rsplit(".", 1)[1]]), n)

    def test_one_figure_per_selection_as_png_and_pdf(self):
        self.expect_figures(run(FIXTURE, self.out),
                            ["bare_24_58.png", "bare_24_58.pdf", "calo.cone-10.png", "calo.cone-10.pdf"])

    def test_one_figure_per_histogram(self):
        self.expect_figures(run(FIXTURE, self.out, "--each", "--format", "svg"),
                            ["bare_24_58.z.svg", "bare_24_58.theta_electron.svg", "calo.cone-10.photons.svg"])


def changed(change):
    with open(FIXTURE) as f:
        document = json.load(f)
    document = copy.deepcopy(document)
    change(document)
    return json.dumps(document)


def set_at(path, value):
    def change(document):
        holder = document
        for key in path[:-1]:
            holder = holder[key]
        holder[path[-1]] = value
    return change


Z = ["distributions", 0, "histograms", 0]


class BadInput(unittest.TestCase):
    def test_each_bad_input_is_one_line_with_status_2(self):
        work = tempfile.TemporaryDirectory()
        self.addCleanup(work.cleanup)
        cases = [
            ("missing", None, "cannot read it (No such file or directory)"),
            ("directory", None, "cannot read it (Is a directory)"),
            ("empty", "", "not valid JSON (Expecting value: line 1 column 1 (char 0))"),
            ("broken", '{"distributions": [', "not valid JSON (Expecting value: line 1 column 20 (char 19))"),
            ("list", "[]", 'no array "distributions"'),
            ("short", changed(lambda d: d["distributions"][0]["histograms"][0]["nb"]["dsigma_dx"].pop()),
             'selection "bare_24_58", histogram "z": field "nb.dsigma_dx" has 50 values, not 51'),
            ("nan", changed(set_at(Z + ["nb", "dsigma_dx_error", 3], float("nan"))),
             'selection "bare_24_58", histogram "z": field "nb.dsigma_dx_error.3" is not a finite number'),
            ("text", changed(set_at(Z + ["nb", "overflow", 0], "1")),
             'selection "bare_24_58", histogram "z": field "nb.overflow.0" is not a finite number'),
            ("edges", changed(set_at(Z + ["nb", "edges", 1], 0.0)),
             'selection "bare_24_58", histogram "z": field "nb.edges" does not increase'),
            ("bins", changed(set_at(Z + ["bins"], 0)),
             'selection "bare_24_58", histogram "z": field "bins" is not a whole number in 1..100000'),
            ("path", changed(set_at(["distributions", 1, "selection"], "../up")),
             'selection 1: the name "../up" holds characters outside [A-Za-z0-9_.-] or is empty'),
            ("twice", changed(set_at(["distributions", 1, "selection"], "bare_24_58")),
             'selection "bare_24_58" appears twice'),
        ]
        for name, text, why in cases:
            with self.subTest(name):
                path = os.path.join(work.name, name + ".json")
                if name == "directory":
                    os.mkdir(path)
                elif text is not None:
                    with open(path, "w") as f:
                        f.write(text)
                out = os.path.join(work.name, "out-" + name)
                result = run(path, out)
                self.assertEqual(result.returncode, 2)
                self.assertEqual(result.stderr, f"plot_distributions.py: {path}: {why}\n")
                self.assertEqual(result.stdout, "")
                self.assertFalse(os.path.exists(out))

    def test_unknown_format(self):
        with tempfile.TemporaryDirectory() as work:
            result = run(FIXTURE, work, "--format", "png,jpeg")
            self.assertEqual(result.returncode, 2)
            self.assertEqual(result.stderr, "plot_distributions.py: --format png,jpeg: not a list of png, pdf, svg\n")
            self.assertEqual(os.listdir(work), [])


if __name__ == "__main__":
    unittest.main(verbosity=2)
