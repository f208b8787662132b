#!/bin/sh
# coretype_test.sh PROBE
#
# The small-order kernels, and a sampler and a generator call at n = 3, give
# the same bits whichever CPU kernel OpenBLAS picks: the probe's output is
# compared under two core types (Prescott: SSE3, on every x86-64; Haswell:
# AVX2, or whatever OpenBLAS falls back to on a CPU without it). Whether the
# BLAS products beyond the small orders change is only reported.
set -eu
probe=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/ariw_coretype.XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM

OPENBLAS_CORETYPE=Prescott "$probe" > "$work/a"
OPENBLAS_CORETYPE=Haswell "$probe" > "$work/b"
sed '/^BLAS$/,$d' "$work/a" > "$work/a.ours"
sed '/^BLAS$/,$d' "$work/b" > "$work/b.ours"
[ -s "$work/a.ours" ] || { echo "FAIL: the probe printed nothing"; exit 1; }
if ! cmp -s "$work/a.ours" "$work/b.ours"; then
  echo "FAIL: results differ between OpenBLAS core types"
  diff "$work/a.ours" "$work/b.ours" | head -5
  exit 1
fi
if cmp -s "$work/a" "$work/b"; then
  echo "ours identical under both core types; the BLAS products beyond them are identical too"
else
  echo "ours identical under both core types; the BLAS products beyond them differ"
fi
