#!/bin/sh
# The examples' Slurm workflow on a one-machine cluster started here: the
# array job of examples/slurm (4 tasks, a seed each), the merge job after it
# (--dependency=afterok), and the merged result against one process of the
# same total: counts and sums exactly the sums of the parts, cross-sections
# within three combined errors, every task's log whole.  It also times the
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
export QUORIX="$work/timed_quorix" QUORIX_EVENTS="$events"
cd "$work/job"
jobs=$(sbatch --parsable --array=0-3 --chdir="$work/job" "$examples/quorix_array.sbatch")
sbatch --wait --dependency=afterok:"$jobs" --chdir="$work/job" "$examples/merge.sbatch" >/dev/null

cd "$work/single"
"$program" --events $((4 * events)) --seed 98 --summary long.json > long.log

python3 - "$work" "$events" <<'PY'
import json, math, sys
work, events = sys.argv[1], int(sys.argv[2])
jobs = [json.load(open("%s/job/job.%d.json" % (work, k))) for k in range(4)]
merged = json.load(open(work + "/job/merged.json"))
long = json.load(open(work + "/single/long.json"))
failures = []
for key in ("events", "attempts", "sum_weights", "sum_squared_weights"):
    if merged[key] != sum(j[key] for j in jobs):
        failures.append("merged %s %r is not the sum of the jobs'" % (key, merged[key]))
if merged["seeds"] != [1, 2, 3, 4]:
    failures.append("merged seeds %r" % merged["seeds"])
difference = merged["cross_section_nb"] - long["cross_section_nb"]
combined = math.hypot(merged["error_nb"], long["error_nb"])
print("array_test: merged %.4f +- %.4f nb, one process %.4f +- %.4f nb (%.2f combined errors)"
      % (merged["cross_section_nb"], merged["error_nb"], long["cross_section_nb"],
         long["error_nb"], difference / combined))
if abs(difference) > 3 * combined:
    failures.append("merged and single cross-sections differ by more than 3 combined errors")
for k in range(4):
    log = open("%s/job/quorix.%d.log" % (work, k)).read()
    if not log.startswith(" quorix: no quorix.cmd here") or "QUORIX result" not in log:
        failures.append("task %d's log is not whole" % k)
for f in failures:
    print("array_test: " + f)
sys.exit(1 if failures else 0)
PY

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
  sbatch --wait --array=0-3 --chdir="$work/rate" "$examples/quorix_array.sbatch" >/dev/null
  first_start=$(sort -n "$work/starts" | head -n 1)
  last_end=$(sort -n "$work/ends" | tail -n 1)
  start=$(date +%s.%N)
  "$program" --events "$events" --seed 99 > single.log
  single_seconds=$(echo "$(date +%s.%N) - $start" | bc)
  ratio=$(echo "4 * $single_seconds / ($last_end - $first_start)" | bc -l)
  start=$(date +%s.%N)
  for seed in 101 102 103 104; do
    "$program" --events "$events" --seed "$seed" --report "plain$seed.16" > "plain$seed.log" &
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
