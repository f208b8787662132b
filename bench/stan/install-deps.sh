#!/bin/sh
# Installs the Debian packages the comparison with Stan needs (R, rstan, the
# posterior package). Only `make bench-stan` calls it: the build and the
# tests need no R. As root it runs apt-get; otherwise it prints the exact
# command and stops.
set -eu
# r-cran-rstan compiles each Stan program with the C++ toolchain; it pulls
# its headers (StanHeaders, BH, RcppEigen) in as dependencies.
PACKAGES="r-base-core r-base-dev r-cran-rstan r-cran-posterior"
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
