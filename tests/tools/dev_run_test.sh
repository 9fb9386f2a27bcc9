#!/bin/sh
# ./dev.sh run called from a directory of the user's: the command file read
# is the one there, the outputs go there, nothing lands in the checkout.
#   dev_run_test.sh CHECKOUT WORK_DIR
set -eu
checkout=$(cd "$1" && pwd)
rm -rf "$2" && mkdir -p "$2"
work=$(cd "$2" && pwd)
cd "$work"
printf 'ENERGY=91.187\nTHETAMIN=0.03\nTHETAMAX=0.05\nIRCUT=0.001\nEVENTS=150\n' > quorix.cmd
"$checkout/dev.sh" run --summary run.json > run.out 2> run.err || { cat run.out run.err; exit 1; }
fail() { echo "dev_run_test: $*"; exit 1; }
grep -qx ' quorix: reading quorix.cmd' run.out || fail "the program did not read ./quorix.cmd"
grep -q '"events": 150' run.json || fail "the command file's EVENTS did not count"
[ -s fort.16 ] || fail "no report fort.16 here"
for f in fort.16 run.json; do
  [ ! -e "$checkout/$f" ] || fail "the run wrote $f into the checkout"
done
echo "dev_run_test: ./dev.sh run read quorix.cmd in $work and wrote its outputs there"
