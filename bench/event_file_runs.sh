#!/bin/bash
# Whole-program runs with and without an event file, alternating, on three
# pinned cores (the generator and two spare): the wall-time and CPU ratios of
# a .zst, a .gz and a plain file against the same run without a file, as
# medians of the pairs with their range.
# Usage: bench/event_file_runs.sh QUORIX [PAIRS=9] [CORES=12,13,14]
#        [WEIGHTED_EVENTS=300000]
# The files are written in a fresh directory under /tmp, removed at the end.
set -e
q=$(realpath "$1"); pairs=${2:-9}; cores=${3:-12,13,14}; nw=${4:-300000}
[ -x "$q" ] || { echo "usage: $0 QUORIX [PAIRS] [CORES] [WEIGHTED_EVENTS]"; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
# Wall and CPU seconds (user + system) of one run.
run() {
  /usr/bin/time -f "%e %U %S" -o "$work/time" taskset -c "$cores" "$q" --seed 1 --weighted --events "$nw" "$@" \
    >/dev/null 2>&1
  awk '{print $1, $2 + $3}' "$work/time"
}
for i in $(seq "$pairs"); do
  for file in f.hepmc.zst f.hepmc.gz f.hepmc; do
    echo "$file none $(run)"
    echo "$file with $(run --hepmc "$file")"
  done
done > times
python3 - times <<'PY'
import statistics as st, sys
rows = [line.split() for line in open(sys.argv[1])]
for file in ["f.hepmc.zst", "f.hepmc.gz", "f.hepmc"]:
    none = [r for r in rows if r[0] == file and r[1] == "none"]
    withf = [r for r in rows if r[0] == file and r[1] == "with"]
    for what, k in [("wall", 2), ("cpu", 3)]:
        ratios = sorted(float(b[k]) / float(a[k]) for a, b in zip(none, withf))
        print(f"{file:12} {what:4} ratio median {st.median(ratios):.3f}  range {ratios[0]:.3f} - {ratios[-1]:.3f}")
PY
