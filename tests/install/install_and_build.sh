#!/bin/sh
# Installs the built package into a fresh prefix, checks what landed there,
# and builds the example callers against it as an outside project would: once
# through CMake's find_package (consumer/) and once through pkg-config.
# usage: install_and_build.sh BUILD_DIR WORK_DIR EXAMPLES_DIR CONSUMER_DIR
#        LIBDIR VERSION CXX FORTRAN
set -eu
build=$1 work=$2 examples=$3 consumer=$4 libdir=$5 version=$6 cxx=$7 fortran=$8
prefix=$work/prefix
rm -rf "$work"
mkdir -p "$work"

cmake --install "$build" --prefix "$prefix" > "$work/install.log"

fail() { echo "install: $*" >&2; exit 1; }
major=${version%%.*}
for file in "include/quorix.h" "include/quorix_version.h" "bin/quorix" \
            "$libdir/libquorix.so" "$libdir/libquorix.so.$major" "$libdir/libquorix.so.$version" \
            "$libdir/cmake/quorix/quorixConfig.cmake" "$libdir/cmake/quorix/quorixConfigVersion.cmake" \
            "$libdir/pkgconfig/quorix.pc"; do
  [ -e "$prefix/$file" ] || fail "missing $file"
done
soname=$(objdump -p "$prefix/$libdir/libquorix.so" | awk '$1 == "SONAME" {print $2}')
[ "$soname" = "libquorix.so.$major" ] || fail "soname '$soname', expected libquorix.so.$major"
printed=$("$prefix/bin/quorix" --version)
[ "$printed" = "quorix $version" ] || fail "quorix --version printed '$printed'"
# The same version names the generator in the HepMC3 run information.
mkdir -p "$work/run"
(cd "$work/run" && "$prefix/bin/quorix" --events 1 --hepmc events.hepmc > quorix.log)
tool=$(grep '^T ' "$work/run/events.hepmc" | cut -d'|' -f2 | tr -d '\\')
[ "$tool" = "$version" ] || fail "HepMC3 run information gives the version '$tool'"

# find_package(quorix) and the target quorix::quorix.
cmake -S "$consumer" -B "$work/cmake" -DCMAKE_PREFIX_PATH="$prefix" \
      -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_Fortran_COMPILER="$fortran" \
      -DEXAMPLES_DIR="$examples" -DQUORIX_VERSION="$version" > "$work/cmake.log"
cmake --build "$work/cmake" >> "$work/cmake.log"

# pkg-config: the flags it gives are all a compiler needs; the run-time path
# points at the prefix, which is not one the loader searches.
export PKG_CONFIG_PATH="$prefix/$libdir/pkgconfig"
[ "$(pkg-config --modversion quorix)" = "$version" ] || fail "pkg-config --modversion quorix"
flags=$(pkg-config --cflags --libs quorix)
rpath=-Wl,-rpath,$(pkg-config --variable=libdir quorix)
mkdir -p "$work/pkgconfig"
# shellcheck disable=SC2086
"$cxx" -std=c++20 -o "$work/pkgconfig/cpp_caller" "$examples/cpp_caller.cc" $flags "$rpath"
# shellcheck disable=SC2086
"$fortran" -o "$work/pkgconfig/hepevt_caller" "$examples/hepevt_caller.f" $flags "$rpath"
echo "installed quorix $version into $prefix; examples built with find_package and pkg-config"
