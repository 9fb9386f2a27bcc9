#!/bin/bash
# Whole-program runs of two quorix builds alternating on one core: events
# per second, unweighted and weighted, with and without --hepmc, as medians
# with their range, the paired speed-up and the --hepmc cost ratios.
# Usage: bench/paired_runs.sh OLD_QUORIX NEW_QUORIX [PAIRS=7] [CORE=11]
#        [UNWEIGHTED_EVENTS=100000] [WEIGHTED_EVENTS=300000]
set -e
old=$(realpath "$1"); new=$(realpath "$2"); pairs=${3:-7}; core=${4:-11}; nu=${5:-100000}; nw=${6:-300000}
[ -x "$old" ] && [ -x "$new" ] || { echo "usage: $0 OLD_QUORIX NEW_QUORIX [PAIRS] [CORE] [NU] [NW]"; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
# CPU seconds (user + system) of one run.
cpu() {
  /usr/bin/time -f "%U %S" -o "$work/cpu" taskset -c "$core" "$@" >/dev/null 2>&1
  awk '{print $1 + $2}' "$work/cpu"
}
for i in $(seq "$pairs"); do
  for build in old new; do
    q=$old; [ $build = new ] && q=$new
    echo "$build u $(cpu "$q" --seed 1 --events "$nu")"
    echo "$build w $(cpu "$q" --seed 1 --weighted --events "$nw")"
    echo "$build uh $(cpu "$q" --seed 1 --events "$nu" --hepmc f.hepmc)"
    echo "$build wh $(cpu "$q" --seed 1 --weighted --events "$nw" --hepmc f.hepmc)"
  done
done > times
python3 - "$nu" "$nw" times <<'PY'
import statistics as st, sys
nu, nw = int(sys.argv[1]), int(sys.argv[2])
d = {}
for line in open(sys.argv[3]):
    build, kind, t = line.split()
    d.setdefault((build, kind), []).append(float(t))
for kind in ["u", "w", "uh", "wh"]:
    n = nu if kind.startswith("u") else nw
    for build in ["old", "new"]:
        r = sorted(n / t for t in d[(build, kind)])
        print(f"{build} {kind:2} events/s median {st.median(r):8.0f}  range {r[0]:8.0f} - {r[-1]:8.0f}")
for kind in ["u", "w"]:
    p = sorted(a / b for a, b in zip(d[("old", kind)], d[("new", kind)]))
    print(f"speed-up {kind}: paired median {st.median(p):.3f}  range {p[0]:.3f} - {p[-1]:.3f}")
    for build in ["old", "new"]:
        h = sorted(a / b for a, b in zip(d[(build, kind + "h")], d[(build, kind)]))
        print(f"  {build} --hepmc / plain {kind}: median {st.median(h):.3f}  range {h[0]:.3f} - {h[-1]:.3f}")
PY
