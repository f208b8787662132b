#!/bin/sh
# install_test.sh BUILD_DIR CONSUMER_DIR CXX
# Installs the build into a fresh prefix, checks that headers, libraries,
# both package files and every plug-in are there, then builds the program of
# CONSUMER_DIR against the installed library twice, through the CMake
# package and through pkg-config, runs both and compares their output.
set -eu
build=$1 consumer=$2 cxx=$3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
prefix=$tmp/prefix
cmake --install "$build" --prefix "$prefix" > "$tmp/install.log"

status=0
need() { [ -e "$prefix/$1" ] || { echo "FAIL: not installed: $1"; status=1; }; }
need include/ariw/runtime/host.h
need include/ariw/runtime/emx_array.h
need include/ariw/sampler/pgibbs.h
need include/ariw/response/condi_exp_logdiag2017withUNC.h
need include/ariw/generator/gen_Inuwishinv.h
need include/ariw/binding/emlrt_standalone.h
libdir=$(cd "$prefix" && dirname "$(find . -name libariw_core.a | head -n 1)" | sed 's|^\./||')
need "$libdir/libariw_core.a"
need "$libdir/libariw_standalone.a"
need "$libdir/cmake/ariw/ariwConfig.cmake"
need "$libdir/pkgconfig/ariw.pc"
need "$libdir/libariw_blas.so"
for d in "$build"/plugins/*/; do
  deliverable=$(basename "$d")
  for f in "$d"*; do need "$libdir/ariw/plugins/$deliverable/$(basename "$f")"; done
done
# Every installed plug-in that needs the shared BLAS library finds the
# installed one.
users=0
for p in "$prefix/$libdir"/ariw/plugins/*/*.mex; do
  readelf -d "$p" | grep -q 'NEEDED.*\[libariw_blas\.so\]' || continue
  users=$((users + 1))
  found=$(ldd "$p" | awk '$1 == "libariw_blas.so" { print $3 }')
  [ "$found" -ef "$prefix/$libdir/libariw_blas.so" ] || { echo "FAIL: $p finds libariw_blas.so at '$found'"; status=1; }
done
[ $users -gt 0 ] || { echo "FAIL: no installed plug-in uses libariw_blas.so"; status=1; }
if find "$prefix/include" -name '*.h' | xargs grep -l '#include *"binding/\(gateway\|emlrt_mex\)' 2>/dev/null; then
  echo "FAIL: an installed header needs a host header"; status=1
fi
[ $status -eq 0 ] || exit 1

# Through the CMake package.
cmake -S "$consumer" -B "$tmp/cmake-build" -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_PREFIX_PATH="$prefix" \
  > "$tmp/configure.log" 2>&1 || { cat "$tmp/configure.log"; exit 1; }
cmake --build "$tmp/cmake-build" > "$tmp/build.log" 2>&1 || { cat "$tmp/build.log"; exit 1; }
"$tmp/cmake-build/sampler_call" > "$tmp/cmake.out" || { echo "FAIL: the CMake-built program"; cat "$tmp/cmake.out"; exit 1; }

# Through pkg-config.
export PKG_CONFIG_PATH="$prefix/$libdir/pkgconfig"
"$cxx" $(pkg-config --cflags ariw) -O1 "$consumer/sampler_call.cpp" -o "$tmp/sampler_call_pc" $(pkg-config --libs ariw)
"$tmp/sampler_call_pc" > "$tmp/pc.out" || { echo "FAIL: the pkg-config-built program"; cat "$tmp/pc.out"; exit 1; }

if ! cmp -s "$tmp/cmake.out" "$tmp/pc.out"; then
  echo "FAIL: the two builds of the program disagree"; diff "$tmp/cmake.out" "$tmp/pc.out"; exit 1
fi
cat "$tmp/cmake.out"
echo "installed library used through the CMake package and pkg-config"
