#!/bin/sh
# bench/compare_estimator.sh CURRENT_PLUGINS BASELINE_PLUGINS
#
# Runs bench/estimator_bits.m against two builds' plug-in folders (e.g.
# build/plugins and the plug-ins of a build of main) and compares the
# digests of every fit, case by case. Prints the cases that differ and a
# summary; exits with status 1 when any differs.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d "${TMPDIR:-/tmp}/ariw_bits.XXXXXX")
trap 'rm -rf "$tmp"' EXIT INT TERM
for side in current baseline; do
  if [ "$side" = current ]; then root=$1; else root=$2; fi
  (cd "$tmp" && ARIW_PLUGIN_ROOT=$root octave-cli --no-gui --norc --quiet "$here/estimator_bits.m" 2>/dev/null) \
    | grep ': ' > "$tmp/$side.txt" || true
done
for side in current baseline; do
  if [ ! -s "$tmp/$side.txt" ]; then
    echo "compare_estimator: no fits from the $side plug-ins (run bench/estimator_bits.m with them to see why)"
    exit 1
  fi
done
cases=$(wc -l < "$tmp/baseline.txt")
differ=$(diff "$tmp/current.txt" "$tmp/baseline.txt" | grep -c '^<' || true)
diff "$tmp/current.txt" "$tmp/baseline.txt" | grep '^[<>]' || true
echo "compare_estimator: $cases cases, $differ differ"
[ "$cases" -gt 0 ] && [ "$differ" -eq 0 ]
