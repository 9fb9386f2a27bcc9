#!/bin/sh
# Every name in the list must be a defined dynamic symbol of the library, both
# as written and as its Fortran name (lower case, trailing underscore).
lib=$1
list=$2
defined=$(nm -D --defined-only "$lib" | awk '{print $3}')
missing=0
for name in $(cat "$list"); do
  fortran=$(printf '%s_' "$name" | tr 'A-Z' 'a-z')
  for symbol in "$name" "$fortran"; do
    if ! printf '%s\n' "$defined" | grep -qx "$symbol"; then
      echo "missing export: $symbol"
      missing=1
    fi
  done
done
[ $missing -eq 0 ] && echo "all $(wc -w < "$list") operations and records exported with their Fortran names"
exit $missing
