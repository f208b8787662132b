#!/bin/sh
# run_fuzzer.sh FUZZER SEEDS WORK
# Runs a libFuzzer target for ARIW_FUZZ_SECONDS seconds (default 20) over
# the seed corpus SEEDS (read only) and the growing corpus WORK, with the
# mutation seed ARIW_FUZZ_SEED (default 1, so that a run in make test
# repeats the last one; 0 draws one). A failing input is written to
# WORK/crash-* (or timeout-*); add it to SEEDS and to a normal test.
set -eu
fuzzer=$1 seeds=$2 work=$3
mkdir -p "$work/corpus"
exec "$fuzzer" -max_total_time="${ARIW_FUZZ_SECONDS:-20}" -seed="${ARIW_FUZZ_SEED:-1}" -timeout=20 -rss_limit_mb=2048 \
  -artifact_prefix="$work/" -print_final_stats=1 "$work/corpus" "$seeds"
