#!/bin/sh
# make-package.sh OUT_DIR: writes OUT_DIR/ariw-<version>.tar.gz, an Octave
# package: DESCRIPTION, COPYING, INDEX, the toolbox in inst/, and in src/ the
# sources of the plug-ins with a Makefile that builds them when the package
# is installed (tools/package/Makefile).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(mkdir -p "$1" && cd "$1" && pwd)
version=$(sed -n 's/^project(ariw VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
name=ariw-$version
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
pkg=$stage/$name
mkdir -p "$pkg/inst" "$pkg/src/ariw"

# The toolbox; PKG_ADD/PKG_DEL serve the source tree only.
cp "$root"/octave/*.m "$pkg/inst/"
cp -r "$root/octave/private" "$pkg/inst/"

# The plug-in sources and their CMake build (no tests, no benchmarks).
for d in cmake blas runtime linalg sampling sampler generator response estimation binding; do
  cp -r "$root/$d" "$pkg/src/ariw/"
done
mkdir -p "$pkg/src/ariw/octave"
cp -r "$root/octave/entries" "$pkg/src/ariw/octave/"
cp "$root/CMakeLists.txt" "$pkg/src/ariw/"
cp "$root/tools/package/Makefile" "$pkg/src/Makefile"
cp "$root/COPYING" "$pkg/COPYING"

cat > "$pkg/DESCRIPTION" <<DESC
Name: ariw
Version: $version
Date: $(date -u +%Y-%m-%d)
Author: The ariw developers
Maintainer: The ariw developers
Title: Covariance paths under an autoregressive inverse-Wishart law
Description: Bayesian analysis of a time series of covariance matrices
 under an autoregressive inverse-Wishart law. Three MEX plug-ins (particle
 Gibbs path update, inverse-Wishart innovations, log-variance impulse
 responses) and the functions that draw their variates, check their calls,
 estimate the model, compute responses and plot paths and responses.
Categories: Statistics
Depends: octave (>= 7.0.0)
BuildRequires: cmake, g++, binutils, pkg-config, librandom123-dev, libopenblas64-serial-dev, liblapacke64-dev
License: GPLv3+
DESC

# INDEX from the overview in ariw.m: its headings and the names under them.
{
  echo "ariw >> Covariance paths under an autoregressive inverse-Wishart law"
  echo "Overview"
  echo " ariw"
  awk '/^%   Plug-in entries/ { on = 1 } /^%   Getting started/ { on = 0 }
       on && /^%   [A-Z].*:$/ { h = substr ($0, 5); sub (/ \(.*/, "", h); sub (/[,:].*/, "", h); print h }
       on && /^%     [a-z_A-Z0-9]+ +- / { print " " $2 }' "$root/octave/ariw.m"
} > "$pkg/INDEX"

tar -C "$stage" -czf "$out/$name.tar.gz" "$name"
echo "$out/$name.tar.gz"
