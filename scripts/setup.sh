#!/bin/sh
# Installs the Debian packages QUORIX needs.  Quick when they are all
# present: apt is only called for what is missing.
#   scripts/setup.sh run    what building and running the quorix program needs:
#                           compilers, CMake, libf2c, HepMC3, libfmt (headers
#                           only: the event writer's shortest digits),
#                           nlohmann-json and toml++ (headers only: summaries
#                           and run cards), zlib and libzstd (compressed
#                           event files)
#   scripts/setup.sh test   all of that and what the test suite needs besides:
#                           GoogleTest and Google Benchmark; the i386 packages
#                           (a 32-bit virtual machine, the 32-bit libf2c and
#                           compilers) for the 32-bit build and its Java tests;
#                           Python with mpmath for the scripts behind the
#                           tests' reference values; pybind11, numpy,
#                           matplotlib and Python's headers for the Python
#                           module, its tests and its example; TeX Live, latex2html
#                           (html.sty) and poppler-utils to compile and render
#                           the LaTeX writer's output; pkg-config for the
#                           installed-package test; slurm-wlm, munge and bc for
#                           the batch test's one-machine cluster.
set -eu

run_packages="g++ gcc gfortran make cmake libf2c2-dev libhepmc3-dev libfmt-dev nlohmann-json3-dev
libtomlplusplus-dev zlib1g-dev libzstd-dev binutils"
test_packages="googletest libgtest-dev libbenchmark-dev
openjdk-17-jdk-headless g++-multilib openjdk-17-jre-headless:i386 libf2c2-dev:i386
python3 python3-mpmath pkg-config
pybind11-dev python3-numpy python3-matplotlib python3-dev
texlive-latex-base texlive-pictures latex2html poppler-utils
slurm-wlm munge bc"

case "${1:-test}" in
  run) packages=$run_packages ;;
  test) packages="$run_packages $test_packages" ;;
  *)
    echo "usage: scripts/setup.sh run | test" >&2
    exit 2
    ;;
esac

missing=""
for package in $packages; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $package"
  fi
done

if [ -z "$missing" ]; then
  exit 0
fi

echo "setup: installing$missing"
if [ "$(id -u)" -eq 0 ]; then
  sudo_command=""
elif command -v sudo >/dev/null 2>&1; then
  sudo_command="sudo"
else
  echo "setup: missing packages$missing and no root rights to install them" >&2
  exit 1
fi
case "$missing" in
  *:i386*)
    if ! dpkg --print-foreign-architectures | grep -qx i386; then
      $sudo_command dpkg --add-architecture i386
    fi
    ;;
esac
export DEBIAN_FRONTEND=noninteractive
$sudo_command apt-get update -qq
# shellcheck disable=SC2086
$sudo_command apt-get install -y -qq --no-install-recommends $missing
