#!/bin/sh
# Installs the Debian packages the build and the tests need. As root it runs
# apt-get; otherwise it prints the exact command and stops.
set -eu
# gnuplot-nox, ghostscript and fonts-freefont-otf let a headless Octave draw
# and print figures (gnuplot renders, ghostscript makes the PNG, Octave
# measures text with FreeSans).
PACKAGES="cmake g++ clang librandom123-dev libclang-rt-14-dev pkg-config make valgrind libopenblas64-serial-dev liblapacke64-dev libgtest-dev libbenchmark-dev octave octave-dev gnuplot-nox ghostscript fonts-freefont-otf octave-parallel"
# parallel runs chains and data sets as separate processes, on other machines
# too, moving files there with rsync (docs/scale-out.md).
PACKAGES="$PACKAGES parallel rsync"
# The Python package (python/): NumPy and pybind11 to build it, pytest to
# test it; matplotlib, pandas and xarray for its figures and labelled results.
PACKAGES="$PACKAGES python3-dev python3-numpy python3-pybind11 python3-pytest python3-matplotlib python3-pandas python3-xarray"
missing=""
for p in $PACKAGES; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done
[ -z "$missing" ] && exit 0
if [ "$(id -u)" -eq 0 ]; then
  echo "installing:$missing"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends $missing
else
  echo "missing Debian packages:$missing"
  echo "run as root:  apt-get update && apt-get install -y$missing"
  exit 1
fi
