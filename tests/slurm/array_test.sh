#!/bin/sh
# The examples' Slurm workflow on a one-machine cluster started here: the
# run card of examples/slurm as an array job (4 tasks, each its seed and its
# outputs from the card), the merge job after it (--dependency=afterany,
# merging what the card names), and the merged result against one process of
# the same total: counts and sums exactly the sums of the parts, the
# cross-sections of the generated range and of each selection within three
# combined errors, every task's log whole; a task whose summary is gone is
# named by the merge job, which runs after a cancelled task too.  It also times the
# array against one task of the same size: with 4 idle cores the array gives
# at least 3.5 times the events per second.  Skipped (77) without root or
# Slurm.
#   array_test.sh QUORIX_PROGRAM EXAMPLES_DIR WORK_DIR
set -eu
program=$1
examples=$(cd "$2" && pwd)
work=$3
here=$(cd "$(dirname "$0")" && pwd)
if [ "$(id -u)" -ne 0 ] || ! command -v slurmctld >/dev/null || ! command -v munged >/dev/null; then
  echo "array_test: needs root, slurm-wlm and munge; skipped"
  exit 77
fi
rm -rf "$work"
mkdir -p "$work/job" "$work/single"
work=$(cd "$work" && pwd)
trap '"$here/one_machine_slurm.sh" stop "$work/cluster"' EXIT
QUORIX_SLURM_PORT=16827 "$here/one_machine_slurm.sh" start "$work/cluster"
. "$work/cluster/env"

events=${QUORIX_TEST_EVENTS:-100000}
# The program through a wrapper that notes when each task's run starts and
# ends, so that the array's rate leaves out Slurm's scheduling latency.
cat > "$work/timed_quorix" <<WRAP
#!/bin/sh
date +%s.%N >> "$work/starts"
"$program" "\$@"
status=\$?
date +%s.%N >> "$work/ends"
exit \$status
WRAP
chmod +x "$work/timed_quorix"
card="$examples/run.toml"
export QUORIX="$work/timed_quorix" QUORIX_EVENTS="$events" QUORIX_CARD="$card"
cd "$work/job"
jobs=$(sbatch --parsable --array=1-4 --chdir="$work/job" "$examples/quorix_array.sbatch")
sbatch --wait --dependency=afterany:"$jobs" --chdir="$work/job" "$examples/merge.sbatch" >/dev/null

cd "$work/single"
"$program" --card "$card" --events $((4 * events)) --seed 98 --summary long.json --report long.16 \
  --histograms long.hist > long.log

python3 - "$work" "$events" <<'PY'
import json, math, sys
work, events = sys.argv[1], int(sys.argv[2])
jobs = [json.load(open("%s/job/job.%d.json" % (work, k))) for k in range(1, 5)]
merged = json.load(open(work + "/job/merged.json"))
long = json.load(open(work + "/single/long.json"))
failures = []
for key in ("events", "attempts", "sum_weights", "sum_squared_weights"):
    if merged[key] != sum(j[key] for j in jobs):
        failures.append("merged %s %r is not the sum of the jobs'" % (key, merged[key]))
if merged["seeds"] != [1001, 1002, 1003, 1004]:
    failures.append("merged seeds %r" % merged["seeds"])
if len(merged["selections"]) != 2 or len(long["selections"]) != 2:
    failures.append("the merged run does not hold the card's two selections")
for i, (m, l) in enumerate(zip(merged["selections"], long["selections"])):
    for key in ("events", "sum_weights", "sum_squared_weights"):
        total = 0
        for j in jobs:
            total += j["selections"][i][key]
        if m[key] != total:
            failures.append("merged %s selection's %s %r is not the sum of the jobs'" % (m["kind"], key, m[key]))
    d = m["xsec_nb"] - l["xsec_nb"]
    c = math.hypot(m["error_nb"], l["error_nb"])
    print("array_test: %s selection: merged %.4f +- %.4f nb, one process %.4f +- %.4f nb (%.2f combined errors)"
          % (m["kind"], m["xsec_nb"], m["error_nb"], l["xsec_nb"], l["error_nb"], d / c))
    if abs(d) > 3 * c:
        failures.append("the merged %s selection and one process differ by more than 3 combined errors" % m["kind"])
difference = merged["cross_section_nb"] - long["cross_section_nb"]
combined = math.hypot(merged["error_nb"], long["error_nb"])
print("array_test: merged %.4f +- %.4f nb, one process %.4f +- %.4f nb (%.2f combined errors)"
      % (merged["cross_section_nb"], merged["error_nb"], long["cross_section_nb"],
         long["error_nb"], difference / combined))
if abs(difference) > 3 * combined:
    failures.append("merged and single cross-sections differ by more than 3 combined errors")
for k in range(1, 5):
    log = open("%s/job/quorix.%d.log" % (work, k)).read()
    if not log.startswith(" quorix: settings of the run card") or "QUORIX selections" not in log:
        failures.append("task %d's log is not whole" % k)
for f in failures:
    print("array_test: " + f)
sys.exit(1 if failures else 0)
PY

# One task cancelled: the array is submitted held, task 3 cancelled, the
# rest released; the merge job (afterany) runs all the same and names the
# missing task with how to run it again.
mkdir -p "$work/cancel" && cd "$work/cancel"
held=$(QUORIX_EVENTS=2000 sbatch --parsable --hold --array=1-4 --chdir="$work/cancel" "$examples/quorix_array.sbatch")
scancel "${held}_3"
scontrol release "$held"
if sbatch --wait --dependency=afterany:"$held" --chdir="$work/cancel" "$examples/merge.sbatch" >/dev/null; then
  echo "array_test: the merge job succeeded with task 3 cancelled"
  exit 1
fi
grep -qx "quorix merge: 1 of 4 tasks left no summary (job.3.json): run them again, e.g. sbatch --array=3 quorix_array.sbatch" \
  "$work/cancel/merge.log" || { echo "array_test: the merge job did not name the cancelled task:"; cat "$work/cancel/merge.log"; exit 1; }
[ ! -e "$work/cancel/merged.json" ] || { echo "array_test: a merged summary without task 3"; exit 1; }
echo "array_test: with task 3 cancelled the merge job ran and named it"

# The rate: the array's four tasks from the first start to the last end
# against one task alone, in up to three rounds (other work on the machine
# only lowers the ratio); checked with at least 4 cores.  Each round also
# runs four plain processes at once: when even they get less than 3.9 times
# the rate of one (the cores are not idle: a shared machine's neighbours
# take their share), the array must reach 0.9 of what the plain processes
# got, so that Slurm's own part is still checked.
[ "$(nproc)" -ge 4 ] || { echo "array_test: fewer than 4 cores, rate not checked"; exit 0; }
for round in 1 2 3; do
  rm -rf "$work/rate" && mkdir -p "$work/rate" && cd "$work/rate"
  rm -f "$work/starts" "$work/ends"
  sbatch --wait --array=1-4 --chdir="$work/rate" "$examples/quorix_array.sbatch" >/dev/null
  first_start=$(sort -n "$work/starts" | head -n 1)
  last_end=$(sort -n "$work/ends" | tail -n 1)
  start=$(date +%s.%N)
  "$program" --card "$card" --events "$events" --seed 99 --summary single.json --report single.16 \
    --histograms single.hist > single.log
  single_seconds=$(echo "$(date +%s.%N) - $start" | bc)
  ratio=$(echo "4 * $single_seconds / ($last_end - $first_start)" | bc -l)
  start=$(date +%s.%N)
  for seed in 101 102 103 104; do
    "$program" --card "$card" --events "$events" --seed "$seed" --summary "plain$seed.json" \
      --report "plain$seed.16" --histograms "plain$seed.hist" > "plain$seed.log" &
  done
  wait
  plain=$(echo "4 * $single_seconds / ($(date +%s.%N) - $start)" | bc -l)
  printf 'array_test: round %d: 4 tasks of %d events against one: %.2f times the rate (4 plain processes: %.2f)\n' \
    "$round" "$events" "$ratio" "$plain"
  if [ "$(echo "$ratio >= 3.5" | bc)" -eq 1 ]; then exit 0; fi
  if [ "$(echo "$plain < 3.9 && $ratio >= 0.9 * $plain" | bc)" -eq 1 ]; then
    echo "array_test: the cores are not idle (4 plain processes get $plain times the rate); the array keeps 0.9 of that"
    exit 0
  fi
done
echo "array_test: the array gives less than 3.5 times the events per second of one task"
exit 1
