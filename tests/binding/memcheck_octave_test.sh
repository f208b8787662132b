#!/bin/sh
# memcheck_octave_test.sh PLUGIN_ROOT OCTAVE_CLI
#
# Octave itself under valgrind memcheck, through the calls of
# memcheck_calls.m (valid and failing calls of every build of every
# plug-in). Fails when memcheck reports, in a record whose stack reaches our
# code (a source file of this tree or a plug-in under PLUGIN_ROOT), an
# invalid access, a use of uninitialised memory, a bad free, or a block
# definitely or indirectly lost. Records of Octave alone (its own start-up,
# interpreter and exit) are not ours and are ignored: that is the
# suppression of what Octave does without us.
set -eu
root=$(cd "$1" && pwd) octave=$2
tests=$(cd "$(dirname "$0")/.." && pwd)
src=$(dirname "$tests")
log=$(mktemp "${TMPDIR:-/tmp}/ariw_memcheck.XXXXXX")
trap 'rm -f "$log"' EXIT INT TERM

status=0
ARIW_PLUGIN_ROOT=$root ARIW_TESTS=$tests \
  valgrind --tool=memcheck --leak-check=full --show-leak-kinds=definite,indirect --keep-debuginfo=yes \
    --fullpath-after= --num-callers=50 --log-file="$log" \
    "$octave" --no-gui --norc --quiet --no-history --no-window-system "$tests/binding/memcheck_calls.m" || status=$?
[ "$status" -eq 0 ] || { echo "FAIL: the calls under memcheck ended with status $status"; exit 1; }

# Records are separated by an empty "==pid==" line; keep those that report an
# error or a lost block and name a frame of ours.
ours=$(awk -v src="$src/" -v plugins="$root/" '
  function flush() {
    if (bad && (index(rec, src) || index(rec, plugins))) { print rec; n++ }
    rec = ""; bad = 0
  }
  /^==[0-9]+== $/ { flush(); next }
  {
    rec = rec $0 "\n"
    if ($0 ~ /(Invalid (read|write|free)|uninitialised|Mismatched free|Conditional jump|Syscall param|Source and destination overlap|are definitely lost|are indirectly lost|Argument .* of function)/) bad = 1
  }
  END { flush(); exit n > 0 }' "$log") || { echo "FAIL: memcheck reports in our code:"; echo "$ours"; exit 1; }
grep -E "ERROR SUMMARY|definitely lost:|indirectly lost:" "$log" | sed 's/^==[0-9]*== *//'
echo "memcheck: no error and no lost block in our code"
