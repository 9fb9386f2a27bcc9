#!/usr/bin/env python3
# Runs every reference script scripts/reference/*_test.py in name order and
# prints each one's table under a header line naming the script; the exit
# status is non-zero when any script fails.
# Run: python3 scripts/reference/run_all.py [--slow] [--quick] [name ...]
#   --slow     passed on to the scripts that have a long optional check
#   --quick    leave out the scripts that take minutes (a line "# slow: ..."
#              in the script says so); the test suite runs the rest
#   name ...   run only the scripts whose stem contains one of these words
import pathlib
import subprocess
import sys


def main(argv):
    slow = [a for a in argv if a == "--slow"]
    quick = "--quick" in argv
    words = [a for a in argv if a not in ("--slow", "--quick")]
    here = pathlib.Path(__file__).resolve().parent
    scripts = sorted(here.glob("*_test.py"))
    if words:
        scripts = [s for s in scripts if any(w in s.stem for w in words)]
    if quick:
        scripts = [s for s in scripts
                   if not any(line.startswith("# slow:") for line in s.read_text().splitlines())]
    failed = []
    for script in scripts:
        print("==== %s" % script.relative_to(here.parent.parent), flush=True)
        status = subprocess.call([sys.executable, str(script)] + slow)
        if status != 0:
            failed.append(script.name)
    if failed:
        print("failed: %s" % " ".join(failed), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
