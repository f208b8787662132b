#!/bin/sh
# core_boundary.sh SOURCE_ROOT CORE_LIBRARY
# The numerical library never sees the host: (1) no source of its folders
# includes a binding/ header, (2) none of its objects refers to a host symbol
# (mx*, mex*), (3) only the objects of linalg/ call BLAS or LAPACK, and (4)
# only under the shared library's names (ariw_d*), never the standard ones.
set -eu
root=$1 lib=$2
folders="runtime linalg sampling sampler generator response estimation"
status=0

includes=$(cd "$root" && for d in $folders; do grep -Hn '#include *[<"]binding/' $d/*.h $d/*.cpp || true; done)
if [ -n "$includes" ]; then
  echo "binding/ headers included by the numerical library:"; echo "$includes"; status=1
fi

# "archive:member.o:   U symbol" for every undefined reference of every object.
undefined=$(nm -A --undefined-only "$lib" | awk '{ n = split($1, p, ":"); print p[n-1], $NF }')
host=$(printf '%s\n' "$undefined" | awk '$2 ~ /^(mx|mex)[A-Z]/' || true)
if [ -n "$host" ]; then
  echo "host symbols referenced by the numerical library (object, symbol):"; echo "$host"; status=1
fi
linalg=$(cd "$root/linalg" && ls *.cpp | sed 's/$/.o/')
blas=$(printf '%s\n' "$undefined" | awk '$2 ~ /^ariw_d[a-z0-9_]+$/' |
       while read -r obj sym; do
         printf '%s\n' "$linalg" | grep -qx "$obj" || echo "$obj $sym"
       done)
if [ -n "$blas" ]; then
  echo "BLAS/LAPACK called outside linalg/ (object, symbol):"; echo "$blas"; status=1
fi
# The standard names would bind to the host's 32-bit BLAS inside a host: the
# library reaches BLAS and LAPACK only through libariw_blas.so's names.
standard=$(printf '%s\n' "$undefined" | awk '$2 ~ /^(LAPACKE_|cblas_|[sdcz](gemm|trsm|dot|potrf|getrf|gemv|axpy|scal|laswp|trsv)_$)/' || true)
if [ -n "$standard" ]; then
  echo "standard BLAS/LAPACK names referenced by the numerical library (object, symbol):"; echo "$standard"; status=1
fi
[ $status -eq 0 ] && echo "$lib: no binding/ header, no host symbol, BLAS/LAPACK from linalg/ only, through libariw_blas.so"
exit $status
