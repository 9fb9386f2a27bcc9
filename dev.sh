#!/bin/sh
# QUORIX developer entry.
#   ./dev.sh run    set up, build and run the package's main job
#   ./dev.sh test   set up, build and run the whole test suite, then the same
#                   suite once more under AddressSanitizer and UBSan, then the
#                   Java tests against the library built for i386 in the i386
#                   virtual machine, its events compared with the 64-bit one's
set -eu
cd "$(dirname "$0")"
jobs=$(nproc 2>/dev/null || echo 2)

build() {  # build DIR [cmake options...]
  dir=$1
  shift
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
}

case "${1:-}" in
  run)
    scripts/setup.sh
    # The build's own lines are kept out of the way unless it fails.
    build build > build.log 2>&1 || { cat build.log; exit 1; }
    shift
    exec ./build/quorix "$@"
    ;;
  test)
    scripts/setup.sh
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
