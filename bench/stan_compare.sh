#!/bin/sh
# bench/stan_compare.sh [DATASET [OPTIONS]]
#
# Side by side with Stan on one data set: sim150 (simulated, n = 2,
# T = 150; the default), demo (the demo's data as the demo uses it), tiny
# (simulated, n = 2, T = 25: a check of the Stan program against a long run
# of ours) or daily (simulated daily returns, n = 4, T = 1900: ours only,
# since Stan's NUTS on 1900 covariance matrices would take hours). OPTIONS are ariw_estimate's name-value pairs as one Octave text,
# e.g. "'draws', 500, 'burnin', 250, 'sampler', 'pg'"; by default its own
# defaults, with 4 chains in 4 worker processes.
#
#  1. bench/stan/run_ours.m runs ariw_estimate and writes our draws (the
#     scalar parameters and three log-variances, from fit.paths) and the
#     data with fit.prior for Stan;
#  2. bench/stan/compare.R runs bench/stan/ariw.stan with rstan on them (4
#     chains, 4 cores, default NUTS unless STAN_* say otherwise; see the
#     script) and writes bench/results/DATASET.md, which it also prints;
#     With STAN_SKIP=1, and always on daily, Stan is not run: step 2 is
#     bench/stan/compare_stored.R with no Stan columns (the same ess_bulk
#     and rhat of posterior over our draws);
#  3. on tiny, bench/stan/check_density.R and .m compare the Stan program's
#     log density with an independent statement of the model (the
#     toolbox's generator and prior) at six points; it fails on a mismatch.
#
# ARIW_BENCH_TAG=name writes bench/results/DATASET-name.md instead (to keep
# the tables of several samplers side by side). Work files go to
# BUILD_DIR/bench-stan/DATASET (BUILD_DIR: ARIW_BUILD_DIR or build): Stan's
# runs there, ours in its subfolder TAG (or default). STAN_REUSE_OURS=1
# skips step 1 and reuses that subfolder's last output.
# Needs R with rstan and posterior: bench/stan/install-deps.sh (which
# `make bench-stan` runs) installs them.
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
dataset=${1:-sim150}
opts=${2:-}
build=${ARIW_BUILD_DIR:-$here/build}
stan=$build/bench-stan/$dataset
work=$stan/${ARIW_BENCH_TAG:-default}
result=$here/bench/results/$dataset${ARIW_BENCH_TAG:+-$ARIW_BENCH_TAG}.md
mkdir -p "$work" "$here/bench/results"
case $dataset in
  sim150|demo|tiny|daily) ;;
  *) echo "bench/stan_compare.sh: unknown data set '$dataset' (sim150, demo, tiny, daily)" >&2; exit 2 ;;
esac
for tool in octave-cli Rscript; do
  command -v $tool > /dev/null || { echo "bench/stan_compare.sh: $tool missing; run sh bench/stan/install-deps.sh" >&2; exit 1; }
done

if [ "${STAN_REUSE_OURS:-}" != 1 ] || [ ! -f "$work/ours_draws.csv" ]; then
  echo "ours: ariw_estimate on $dataset ($opts)"
  ARIW_BENCH_DATA=$dataset ARIW_BENCH_OUT=$work ARIW_BENCH_OPTS=$opts \
    octave-cli --no-gui --norc --quiet --no-history "$here/bench/stan/run_ours.m"
fi
if [ "${STAN_SKIP:-}" = 1 ] || [ "$dataset" = daily ]; then
  echo "ours only: no Stan run on $dataset"
  Rscript "$here/bench/stan/compare_stored.R" "$work" none "$result"
  exit 0
fi
echo "Stan: rstan on $dataset"
Rscript "$here/bench/stan/compare.R" "$work" "$stan" "$dataset" "$result"
# On tiny (or with STAN_CHECK_DENSITY=1): the Stan program's log density
# against an independent statement of the model at points of a short run.
if [ "$dataset" = tiny ] || [ "${STAN_CHECK_DENSITY:-}" = 1 ]; then
  echo "check: the Stan program's log density"
  Rscript "$here/bench/stan/check_density.R" "$work" "$build/bench-stan/stan_model"
  ARIW_BENCH_OUT=$work octave-cli --no-gui --norc --quiet --no-history "$here/bench/stan/check_density.m" \
    > "$work/check_density.txt"
  cat "$work/check_density.txt"
  {
    echo "## The Stan program's log density against the model stated with the toolbox"
    echo
    echo "bench/stan/check_density.m at points of a short Stan run and two points away from the posterior:"
    echo
    sed 's/^/    /' "$work/check_density.txt"
    echo
  } >> "$result"
fi
