#!/bin/sh
# run-tests.sh JOBS DIR [REGEX] [DIR [REGEX] ...]: CTest in every build
# tree given (with the tests matching REGEX, or all for an empty one), each
# one even when an earlier one failed; at the end, the failures of every
# tree together, and a non-zero status if there were any.
set -u
jobs=$1; shift
failed=""
status=0
while [ $# -ge 2 ]; do
  dir=$1; regex=$2; shift 2
  if [ -n "$regex" ]; then
    (cd "$dir" && ctest --output-on-failure -j "$jobs" -R "$regex")
  else
    (cd "$dir" && ctest --output-on-failure -j "$jobs")
  fi
  rc=$?
  if [ $rc -ne 0 ]; then
    status=1
    list="$dir/Testing/Temporary/LastTestsFailed.log"
    if [ -f "$list" ]; then
      failed="$failed$(sed "s|^[0-9]*:|  $dir: |" "$list")
"
    else
      failed="$failed  $dir: ctest exited with status $rc
"
    fi
  fi
done
if [ $status -ne 0 ]; then
  printf '\nmake test: failed tests in all trees:\n%s' "$failed"
else
  printf '\nmake test: every tree passed\n'
fi
exit $status
