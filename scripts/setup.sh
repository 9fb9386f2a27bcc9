#!/bin/sh
# Installs the Debian packages that building and testing QUORIX needs.  Quick
# when they are all present: apt is only called for what is missing.  The
# i386 packages (a 32-bit virtual machine, the 32-bit libf2c and compilers)
# serve the 32-bit build of the library and its Java tests; Python with mpmath
# runs the scripts behind the tests' reference values; TeX Live, latex2html
# (html.sty) and poppler-utils compile and render the LaTeX writer's output;
# pkg-config serves the test that builds the examples against the installed
# package; libfmt-dev (headers only) gives the event writer its shortest
# digits and nlohmann-json3-dev (headers only) reads and writes the JSON
# summaries; slurm-wlm and munge give the batch test its one-machine cluster.
set -eu

packages="g++ gcc gfortran make cmake libf2c2-dev googletest libgtest-dev libbenchmark-dev libhepmc3-dev libfmt-dev nlohmann-json3-dev binutils
openjdk-17-jdk-headless g++-multilib openjdk-17-jre-headless:i386 libf2c2-dev:i386
python3 python3-mpmath pkg-config
texlive-latex-base texlive-pictures latex2html poppler-utils
slurm-wlm munge bc"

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
