#!/bin/sh
# selection_difference against the program on the same card: the run it makes
# is the program's (the same summary but for the output names), its
# difference, from each event put through each selection alone, is the
# program's beams against headon bit for bit and the two cross-sections
# subtracted, and a selection the card does not have is one line on standard
# error, status 2.
#   selection_difference_check.sh QUORIX SELECTION_DIFFERENCE CARD
set -eu
quorix=$1 tool=$2 card=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
"$quorix" --card "$card" --events 20000 --report program.16 --summary program.json >/dev/null
"$tool" beams headon --card "$card" --events 20000 --report tool.16 --summary tool.json >tool.out
/usr/bin/python3 - <<'PY'
import json, sys
program, tool = json.load(open("program.json")), json.load(open("tool.json"))
for s in (program, tool):
    del s["run"]["output"]
if program != tool:
    sys.exit("the summaries differ: " + str([k for k in program if program[k] != tool.get(k)]))
lines = {tuple(l.split()[:2]): l.split() for l in open("tool.out") if l.split()}
by_name = {s["name"]: s for s in program["selections"]}
for name in ("beams", "headon"):
    words = lines[("selection", name)]
    if float(words[5]) != by_name[name]["sum_weights"] or int(words[3]) != by_name[name]["events"]:
        sys.exit("the sums of " + name + " differ from the program's")
only = {n: int(lines[("only", n)][3]) for n in ("beams", "headon")}
if by_name["beams"]["events"] - only["beams"] != by_name["headon"]["events"] - only["headon"]:
    sys.exit("the events inside both do not add up")
d = lines[("difference", "beams")]
expected = by_name["beams"]["xsec_nb"] - by_name["headon"]["xsec_nb"]
if abs(float(d[4]) - expected) > 1e-12 * by_name["headon"]["xsec_nb"] or not float(d[6]) > 0:
    sys.exit("the difference is not sigma_beams - sigma_headon: " + " ".join(d))
against = by_name["beams"]["against"]
if against["selection"] != "headon" or (float(d[4]), float(d[6])) != (
        against["difference_nb"], against["difference_error_nb"]):
    sys.exit("the difference is not the program's beams against headon: " + " ".join(d))
PY
if "$tool" beams nowhere --card "$card" --events 10 --report bad.16 >bad.out 2>bad.err; then
  echo "an unknown selection was accepted"; exit 1
else
  status=$?
fi
[ "$status" -eq 2 ] || { echo "status $status for an unknown selection"; exit 1; }
[ "$(cat bad.err)" = "selection_difference: the card has no selection named nowhere" ] ||
  { echo "unexpected message: $(cat bad.err)"; exit 1; }
echo "selection_difference agrees with the program"
