#!/bin/sh
# configure_test.sh CONFIGURE_SCRIPT
# The Makefile's configure step reconfigures exactly when the arguments, the
# compilers or the source change, and a dropped -D leaves the cache.
set -eu
script=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir "$tmp/src"
cat > "$tmp/src/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.18)
project(probe NONE)
file(APPEND ${CMAKE_BINARY_DIR}/runs.txt "run\n")
CMAKE
cp -r "$tmp/src" "$tmp/src2"

status=0
configure() { sh "$script" "$@" > "$tmp/log" 2>&1 || { cat "$tmp/log"; exit 1; }; }
expect_runs() {  # expect_runs N WHAT
  got=$(wc -l < "$tmp/b/runs.txt")
  if [ "$got" -ne "$1" ]; then echo "FAIL: $2: cmake ran $got times, expected $1"; status=1; fi
}
cached() { grep -q "^$1:" "$tmp/b/CMakeCache.txt"; }

configure "$tmp/src" "$tmp/b" -DARIW_X=1
expect_runs 1 "first configure"
configure "$tmp/src" "$tmp/b" -DARIW_X=1
expect_runs 1 "same arguments"
configure "$tmp/src" "$tmp/b" -DARIW_X=2
expect_runs 2 "changed argument"
grep -q '^ARIW_X:UNINITIALIZED=2$' "$tmp/b/CMakeCache.txt" || { echo "FAIL: new value not cached"; status=1; }
configure "$tmp/src" "$tmp/b"
expect_runs 3 "dropped argument"
if cached ARIW_X; then echo "FAIL: a dropped -D stays in the cache"; status=1; fi
CXX=some-other-c++ configure "$tmp/src" "$tmp/b"
expect_runs 4 "changed compiler"
CXX=some-other-c++ configure "$tmp/src" "$tmp/b"
expect_runs 4 "same compiler"
configure "$tmp/src2" "$tmp/b"
expect_runs 5 "other source tree"
[ $status -eq 0 ] && echo "configure.sh reconfigures exactly on a change"
exit $status
