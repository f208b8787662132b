#!/bin/sh
# memory_limit_test.sh PLUGIN_ROOT OCTAVE_CLI
#
# Every plug-in under an address-space limit of 3 GB (ulimit -v): tiny
# inputs that request more than the limit holds end with "MATLAB:nomem",
# and the plug-in computes as before afterwards (memory_limit_calls.m).
set -eu
root=$1 octave=$2
here=$(cd "$(dirname "$0")/.." && pwd)
ulimit -v 3000000
ARIW_PLUGIN_ROOT=$root ARIW_TESTS=$here \
  "$octave" --no-gui --norc --quiet --no-history --no-window-system "$here/binding/memory_limit_calls.m"
