#!/bin/sh
# QUORIX developer entry.
#   ./dev.sh run    set up what the program needs, build it and run it in the
#                   directory this was called from (its quorix.cmd, its
#                   outputs there); options after "run" go to the program
#   ./dev.sh test   set up, build and run the whole test suite, then the same
#                   suite once more under AddressSanitizer and UBSan, then the
#                   Java tests against the library built for i386 in the i386
#                   virtual machine, its events compared with the 64-bit one's
set -eu
caller=$(pwd)
cd "$(dirname "$0")"
source_dir=$(pwd)
jobs=$(nproc 2>/dev/null || echo 2)

build() {  # build DIR [cmake options...]
  dir=$1
  shift
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
}

case "${1:-}" in
  run)
    scripts/setup.sh run
    # The build's own lines are kept out of the way unless it fails; the
    # program alone, without tests, benchmarks or the Java part.
    build build-run -DQUORIX_TESTS=OFF -DQUORIX_BENCH=OFF -DQUORIX_JAVA_TESTS=OFF \
      -DQUORIX_JAVA=OFF > build-run.log 2>&1 || { cat build-run.log; exit 1; }
    shift
    cd "$caller"
    exec "$source_dir/build-run/quorix" "$@"
    ;;
  test)
    scripts/setup.sh test
    build build
    (cd build && ctest -j "$jobs" --output-on-failure)
    build build-sanitize -DQUORIX_SANITIZE=ON -DQUORIX_BENCH=OFF
    (cd build-sanitize && ctest -j "$jobs" --output-on-failure)
    build build-m32 -DQUORIX_M32=ON -DQUORIX_TESTS=OFF -DQUORIX_BENCH=OFF \
      -DQUORIX_REFERENCE_LIBRARY_DIR="$PWD/build"
    (cd build-m32 && ctest -j "$jobs" --output-on-failure)
    ;;
  *)
    echo "usage: ./dev.sh run | ./dev.sh test" >&2
    exit 2
    ;;
esac
