#!/bin/sh
# The numbers of docs/luminometer_numbers.md: the cards of examples/luminometer
# run as JOBS jobs of EVENTS events each (--task 1..JOBS: seed = the card's
# seed + task), side by side, and added up by quorix merge.
#   scripts/luminometer_numbers.sh BUILD OUTDIR [JOBS [EVENTS]]
# (defaults 8 jobs of 125000000 events: 10^9 events per card, about 6
# minutes a card on 8 cores).  Prints the tables.
set -eu
build=$(cd "$1" && pwd)
out=$2
jobs=${3:-8}
events=${4:-125000000}
here=$(cd "$(dirname "$0")/.." && pwd)
cards=$here/examples/luminometer
mkdir -p "$out"
cd "$out"

# Runs "$@" once per task, TASK in its arguments replaced by the task (the
# program names each job's outputs after it), each with its standard output
# and error in NAME.TASK.out and .err; fails when any job does.
jobs_of() {
  name=$1
  shift
  pids=
  for t in $(seq 1 "$jobs"); do
    (
      program=$1
      shift
      for a; do
        shift
        set -- "$@" "$(printf '%s' "$a" | sed "s/TASK/$t/g")"
      done
      exec "$build/$program" "$@"
    ) >"$name.$t.out" 2>"$name.$t.err" &
    pids="$pids $!"
  done
  for p in $pids; do wait "$p"; done
  for t in $(seq 1 "$jobs"); do
    if [ -s "$name.$t.err" ]; then
      echo "$name job $t: $(cat "$name.$t.err")" >&2
      exit 1
    fi
  done
}

for card in z_pole zh_240 top_365; do
  jobs_of "$card" quorix --card "$cards/$card.toml" --events "$events" --task TASK \
    --report "$card.16" --summary "$card.job.json"
  "$build/quorix" merge "$card.json" "$card".job.*.json >"${card}_merge.txt"
done
/usr/bin/python3 "$here/scripts/luminometer_tables.py" z_pole.json zh_240.json top_365.json
