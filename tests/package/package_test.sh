#!/bin/sh
# package_test.sh ROOT OCTAVE PLUGIN_ROOT
# Builds the Octave package (tools/make-package.sh), installs it with
# `pkg install` into a temporary prefix, loads it and calls every entry and
# function (installed_package.m). HOME points into the temporary folder as
# well, so nothing reaches the user's ~/.octave or package lists.
set -eu
root=$1 octave=$2 plugins=$3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
archive=$(sh "$root/tools/make-package.sh" "$tmp/dist")
mkdir "$tmp/home"
cd "$tmp"
HOME=$tmp/home ARIW_PLUGIN_ROOT= "$octave" --no-gui --norc --no-history --no-window-system --quiet \
  --eval "addpath('$root/tests/package'); installed_package('$archive', '$tmp/prefix', '$plugins')"
test -z "$(ls -A "$tmp/home")" || { echo "the install wrote into HOME:"; ls -A "$tmp/home"; exit 1; }
