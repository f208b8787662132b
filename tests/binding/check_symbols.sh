#!/bin/sh
# check_symbols.sh OBJECT MAP
# OBJECT is a plug-in (a folder holding one .mex), another module loaded
# into a host (the Python extension module) or the shared BLAS library
# (libariw_blas.so). It must (1) leave no BLAS or LAPACK symbol undefined,
# so that none binds to the host's copy, and (2) export exactly the symbols
# of MAP. Its references of ours into the shared library (ariw_d*) must (3)
# be found: its run path resolves libariw_blas.so, and that library defines
# each of them.
set -eu
object=$1 map=$2
if [ -d "$object" ]; then object=$(ls "$object"/*.mex* | head -n 1); fi
status=0
undefined=$(nm -D --undefined-only "$object" | awk '{print $NF}' | sed 's/@.*//')
blas=$(printf '%s\n' "$undefined" | grep -E '^(LAPACKE_|cblas_|openblas_|[sdcz](gemm|trsm|dot|potrf|getrf|gemv|axpy|scal|laswp|trsv)_?$|xerbla_?$)' || true)
if [ -n "$blas" ]; then
  echo "undefined BLAS/LAPACK symbols in $object:"; echo "$blas"; status=1
fi
exported=$(nm -D --defined-only "$object" | awk '{print $NF}' | sed 's/@.*//' | sort -u)
expected=$(sed -n 's/^ *\([A-Za-z_][A-Za-z0-9_]*\);$/\1/p' "$map" | sort -u)
if [ "$exported" != "$expected" ]; then
  echo "exported symbols of $object differ from $map:"
  printf '%s\n' "$exported" > /tmp/ariw_exported.$$; printf '%s\n' "$expected" > /tmp/ariw_expected.$$
  diff /tmp/ariw_expected.$$ /tmp/ariw_exported.$$ || true
  rm -f /tmp/ariw_exported.$$ /tmp/ariw_expected.$$
  status=1
fi
ours=$(printf '%s\n' "$undefined" | grep -E '^ariw_d' || true)
if [ -n "$ours" ]; then
  library=$(ldd "$object" | awk '$1 == "libariw_blas.so" { print $3 }')
  if [ -z "$library" ] || [ "$library" = "not" ]; then
    echo "$object: its run path does not find libariw_blas.so"; status=1
  else
    defined=$(nm -D --defined-only "$library" | awk '{print $NF}')
    for s in $ours; do
      printf '%s\n' "$defined" | grep -qx "$s" || { echo "$object: $s is not defined by $library"; status=1; }
    done
  fi
fi
[ $status -eq 0 ] && echo "$object: no BLAS/LAPACK undefined; exports match $(basename "$map")${ours:+; BLAS from ${library:-}}"
exit $status
