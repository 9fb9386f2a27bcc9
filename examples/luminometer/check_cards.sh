#!/bin/sh
# Every luminometer card runs as it is, with fewer events, inside the
# generator's validity domain: status 0 and nothing on standard error (no
# warning of the settings, the generated range or the weights).
#   check_cards.sh QUORIX CARD...
set -eu
quorix=$1
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
for card in "$@"; do
  if ! "$quorix" --card "$card" --events 5000 --report report.16 >out.txt 2>err.txt; then
    echo "$card: the run failed: $(cat err.txt)"
    exit 1
  fi
  if [ -s err.txt ]; then
    echo "$card: the run warns: $(cat err.txt)"
    exit 1
  fi
done
echo "$# cards run without warnings"
