#!/bin/sh
# configure.sh SOURCE_DIR BUILD_DIR [cmake arguments...]
# Configures BUILD_DIR from SOURCE_DIR unless it was last configured from the
# same source with exactly these arguments and compilers (CC, CXX). When they
# changed, the cache is discarded (cmake --fresh), so that a flag left out is
# really gone rather than kept from the old cache.
set -eu
src=$1 dir=$2
shift 2
stamp="$dir/ariw-configure.txt"
want=$(printf 'source=%s\nCC=%s\nCXX=%s\nargs=%s' "$(cd "$src" && pwd)" "${CC:-}" "${CXX:-}" "$*")
if [ -f "$dir/CMakeCache.txt" ] && [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$want" ]; then
  exit 0
fi
fresh=""
[ -f "$dir/CMakeCache.txt" ] && fresh="--fresh"
cmake $fresh -S "$src" -B "$dir" "$@"
printf '%s\n' "$want" > "$stamp"
