#!/bin/sh
# install-deps.sh [--check]
# The Debian packages the build and the tests need.
#   --check   quick: looks for one file of each package (no package database);
#             when one is missing, asks dpkg once which packages are absent,
#             names them and fails (`make` runs this).
#   (none)    asks dpkg once which packages are absent and, as root, installs
#             them with apt-get; otherwise prints the exact command and stops
#             (`make deps`, and `make test` when the check fails).
set -eu
# Each package with a file it installs (a shell pattern). gnuplot-nox,
# ghostscript and fonts-freefont-otf let a headless Octave draw and print
# figures (gnuplot renders, ghostscript makes the PNG, Octave measures text
# with FreeSans); parallel runs chains and data sets as separate processes,
# on other machines too, moving files there with rsync (docs/scale-out.md).
# binutils brings ld.gold, which links the shared numerical library. The
# Python package (python/): NumPy and pybind11 to build it, pytest to test
# it; matplotlib, pandas and xarray for its figures and labelled results.
PACKAGES="
cmake               /usr/bin/cmake
g++                 /usr/bin/g++
binutils            /usr/bin/ld.gold
clang               /usr/bin/clang
librandom123-dev    /usr/include/Random123/philox.h
libclang-rt-14-dev  /usr/lib/llvm-14/lib/clang/*/include/fuzzer/FuzzedDataProvider.h
pkg-config          /usr/bin/pkg-config
make                /usr/bin/make
valgrind            /usr/bin/valgrind
libopenblas64-serial-dev /usr/lib/*/openblas64-serial/libopenblas64.a
liblapacke64-dev    /usr/lib/*/liblapacke64.a
libgtest-dev        /usr/include/gtest/gtest.h
libbenchmark-dev    /usr/include/benchmark/benchmark.h
octave              /usr/bin/octave-cli
octave-dev          /usr/bin/mkoctfile
gnuplot-nox         /usr/bin/gnuplot-nox
ghostscript         /usr/bin/gs
fonts-freefont-otf  /usr/share/fonts/opentype/freefont/FreeSans.otf
octave-parallel     /usr/share/octave/packages/parallel-*/packinfo/DESCRIPTION
parallel            /usr/bin/parallel
rsync               /usr/bin/rsync
python3-dev         /usr/bin/python3-config
python3-numpy       /usr/lib/python3/dist-packages/numpy/__init__.py
python3-pybind11    /usr/lib/python3/dist-packages/pybind11/include/pybind11/pybind11.h
python3-pytest      /usr/bin/pytest
python3-matplotlib  /usr/lib/python3/dist-packages/matplotlib/__init__.py
python3-pandas      /usr/lib/python3/dist-packages/pandas/__init__.py
python3-xarray      /usr/lib/python3/dist-packages/xarray/__init__.py
"
names=$(printf '%s\n' "$PACKAGES" | awk 'NF { print $1 }')

present() { for f in $1; do [ -e "$f" ] && return 0; done; return 1; }

# The packages dpkg does not list as installed, in one query.
absent() {
  # shellcheck disable=SC2086
  installed=$(dpkg-query -W -f='${Package} ${Status}\n' $names 2>/dev/null | awk '/ install ok installed$/ { print $1 }')
  for p in $names; do
    printf '%s\n' "$installed" | grep -qx "$p" || printf ' %s' "$p"
  done
}

if [ "${1:-}" = "--check" ]; then
  lost=""
  while read -r p f; do
    [ -n "$p" ] || continue
    present "$f" || { lost="$p ($f)"; break; }
  done <<LIST
$PACKAGES
LIST
  [ -z "$lost" ] && exit 0
  missing=$(absent)
  echo "not found: $lost; missing Debian packages:${missing:- none (a file of one was removed)}; run: make deps" >&2
  exit 1
fi

missing=$(absent)
[ -z "$missing" ] && exit 0
if [ "$(id -u)" -eq 0 ]; then
  echo "installing:$missing"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  # shellcheck disable=SC2086
  apt-get install -y -q --no-install-recommends $missing
else
  echo "missing Debian packages:$missing"
  echo "run as root:  apt-get update && apt-get install -y$missing"
  exit 1
fi
