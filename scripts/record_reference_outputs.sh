#!/bin/sh
# Records what the quorix program writes for a fixed set of runs, so that the
# tests can hold later builds to the same bytes: standard output, standard
# error, the report, the HepMC3 file, the summary and the histogram file of
# each case, in tests/tools/data/reference/CASE/.
#   scripts/record_reference_outputs.sh PROGRAM [DIR]
set -eu
program=$(realpath "$1")
out=$(realpath -m "${2:-$(dirname "$0")/../tests/tools/data/reference}")
mkdir -p "$out"
# The cases: name, command file ("-" for the built-in settings), options.
cases='plain_seed1|-|--seed 1 --events 300
weighted_seed12345|-|--seed 12345 --events 300 --weighted
default_stream|cmd|--events 200
selections_weighted|-|--seed 1 --events 400 --weighted --select bare --select calo --zmin 0.1,0.5,0.9
selections_unweighted|cmd|--seed 12345 --events 400 --select calo --narrow 0.03:0.05 --cone 0.012
peltra_weighted|-|--generator peltra --seed 7 --events 300 --weighted
dornav_selection|-|--generator DORNAV --seed 3 --events 200 --select bare --zmin 0.2'
echo "$cases" | while IFS='|' read -r name cmd options; do
  work=$(mktemp -d)
  (
    cd "$work"
    if [ "$cmd" = cmd ]; then
      printf '/ Z peak\nENERGY = 91.187\nTHETAMIN=0.024 ; THETAMAX=0.1\nTHETAMAX = 0.058\nIRCUT=0.001\nEVENTSTOPRINT=2\n' > quorix.cmd
    fi
    # shellcheck disable=SC2086
    "$program" $options --hepmc events.hepmc --summary summary.json --histograms store.hist \
      > stdout.txt 2> stderr.txt
  )
  mkdir -p "$out/$name"
  for f in stdout.txt stderr.txt fort.16 events.hepmc summary.json store.hist; do
    cp "$work/$f" "$out/$name/$f"
  done
  [ -f "$work/quorix.cmd" ] && cp "$work/quorix.cmd" "$out/$name/quorix.cmd"
  echo "$options" > "$out/$name/options"
  rm -rf "$work"
done
