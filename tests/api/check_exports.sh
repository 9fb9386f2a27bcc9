#!/bin/sh
# The library's dynamic symbols are exactly the listed ones: every name of the
# operations and records list, both as written and as its Fortran name (lower
# case, trailing underscore), plus the JNI entry points, which have no Fortran
# name.  A missing or an unlisted symbol fails.
lib=$1
list=$2
jni_list=$3
# Names the sanitizer build's instrumentation adds are not the package's.
defined=$(nm -D --defined-only "$lib" | awk '{print $3}' |
  grep -v -E '^_*(asan|odr_asan|ubsan|sancov|lsan)' | sort -u)
expected=$(
  for name in $(cat "$list"); do
    printf '%s\n' "$name"
    printf '%s_\n' "$name" | tr 'A-Z' 'a-z'
  done
  cat "$jni_list"
)
expected=$(printf '%s\n' "$expected" | grep -v '^$' | sort -u)
status=0
for symbol in $(printf '%s\n' "$expected" | grep -vxF -e "$defined"); do
  echo "missing export: $symbol"
  status=1
done
for symbol in $(printf '%s\n' "$defined" | grep -vxF -e "$expected"); do
  echo "unlisted export: $symbol"
  status=1
done
[ $status -eq 0 ] && echo "all $(wc -w < "$list") operations and records exported with their Fortran names, and $(wc -w < "$jni_list") JNI entry points; nothing else"
exit $status
