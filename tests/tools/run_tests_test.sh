#!/bin/sh
# run_tests_test.sh RUN_TESTS_SCRIPT
# tools/run-tests.sh runs the tests of every tree even after a failing one,
# lists the failures of all trees at the end and exits non-zero; with no
# failure it exits 0.
set -eu
script=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir "$tmp/one" "$tmp/two"
cat > "$tmp/one/CTestTestfile.cmake" <<'CT'
add_test(one.pass "true")
add_test(one.fail "false")
CT
cat > "$tmp/two/CTestTestfile.cmake" <<'CT'
add_test(cpp.fail "false")
add_test(cpp.pass "true")
add_test(other.fail "false")
CT
if sh "$script" 2 "$tmp/one" '' "$tmp/two" '^cpp[.]' > "$tmp/log" 2>&1; then
  echo "FAIL: exit status 0 with failing tests"; cat "$tmp/log"; exit 1
fi
tail -n 3 "$tmp/log" > "$tmp/summary"
expected="make test: failed tests in all trees:
  $tmp/one: one.fail
  $tmp/two: cpp.fail"
if [ "$(cat "$tmp/summary")" != "$expected" ]; then
  echo "FAIL: summary is"; cat "$tmp/summary"; echo "expected"; echo "$expected"; exit 1
fi
# the second tree ran although the first failed, and only its cpp tests
grep -q 'cpp.pass .*Passed' "$tmp/log" || { echo "FAIL: the second tree did not run"; exit 1; }
if grep -q 'other.fail' "$tmp/log"; then echo "FAIL: REGEX not applied"; exit 1; fi
sh "$script" 2 "$tmp/two" '^cpp[.]pass' > "$tmp/log" 2>&1 || { echo "FAIL: passing run exited non-zero"; cat "$tmp/log"; exit 1; }
tail -n 1 "$tmp/log" | grep -q 'every tree passed' || { echo "FAIL: no pass summary"; exit 1; }
echo "run-tests.sh: ok"
