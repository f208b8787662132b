#!/bin/sh
# check_symbols.sh PLUGIN_DIR|MODULE MAP
# A plug-in (the .mex in PLUGIN_DIR) or another module loaded into a host
# (the Python extension module) must (1) leave no BLAS or LAPACK symbol
# undefined, so that none binds to the host's copy, and (2) export exactly
# the symbols of MAP.
set -eu
dir=$1 map=$2
if [ -f "$dir" ]; then
  plugin=$dir
else
  plugin=$(ls "$dir"/*.mex* | head -n 1)
fi
status=0
undefined=$(nm -D --undefined-only "$plugin" | awk '{print $NF}' | sed 's/@.*//')
blas=$(printf '%s\n' "$undefined" | grep -E '^(LAPACKE_|cblas_|openblas_|[sdcz](gemm|trsm|dot|potrf|getrf|gemv|axpy|scal|laswp|trsv)_?$|xerbla_?$)' || true)
if [ -n "$blas" ]; then
  echo "undefined BLAS/LAPACK symbols in $plugin:"; echo "$blas"; status=1
fi
exported=$(nm -D --defined-only "$plugin" | awk '{print $NF}' | sed 's/@.*//' | sort -u)
expected=$(sed -n 's/^ *\([A-Za-z_][A-Za-z0-9_]*\);$/\1/p' "$map" | sort -u)
if [ "$exported" != "$expected" ]; then
  echo "exported symbols of $plugin differ from $map:"
  printf '%s\n' "$exported" > /tmp/ariw_exported.$$; printf '%s\n' "$expected" > /tmp/ariw_expected.$$
  diff /tmp/ariw_expected.$$ /tmp/ariw_exported.$$ || true
  rm -f /tmp/ariw_exported.$$ /tmp/ariw_expected.$$
  status=1
fi
[ $status -eq 0 ] && echo "$plugin: no BLAS/LAPACK undefined; exports match $(basename "$map")"
exit $status
