#!/bin/sh
# bench/run.sh [BUILD_DIR [COMMIT [FILTER_COMMIT [ESTIMATOR_COMMIT]]]]
#
# Times this tree and writes docs/performance.md; with COMMIT (make bench
# BASELINE=<commit>), times that commit beside it in the same run, and the
# estimator's filter beside FILTER_COMMIT (make bench FILTER_BASELINE=...;
# COMMIT when not given); with ESTIMATOR_COMMIT (make bench
# ESTIMATOR_BASELINE=...), compares every fit of the estimator's samplers
# with that commit's bit for bit (bench/compare_estimator.sh):
#  1. COMMIT, if given, is exported into BUILD_DIR/baseline and built with
#     this tree's benchmark sources (sampler, generator, response, and
#     filter where it has the estimator); FILTER_COMMIT likewise into
#     BUILD_DIR/baseline_filter (the filter benchmark only);
#  2. each benchmark runs for each build in turn, pinned to one CPU
#     (ARIW_BENCH_CPU, default 2), ARIW_BENCH_REPS repetitions (default 3),
#     in ARIW_BENCH_ROUNDS rounds (default 3) in which the builds take
#     turns, and the medians (the fastest repetition for the sampler and
#     the filter) are reported (and compared); this tree's sampler runs twice, with its default
#     groups (eight lanes where the processor has AVX-512) and capped at
#     four lanes (ARIW_PARTICLE_LANES=4);
#  3. the kernel benchmarks (our loops against BLAS/LAPACK per order) run
#     for this tree;
#  4. bench/time_plugins.m times every plug-in of each build against its
#     Octave oracle and measures the memory a sampler call adds;
#  5. with COMMIT, bench/compare_sampler.m compares the two samplers bit
#     for bit, this tree's with its default groups, with four lanes and
#     with none (the scalar path); with ESTIMATOR_COMMIT,
#     bench/compare_estimator.sh the estimator plug-ins of this tree and
#     of that commit.
# The figures depend on the machine and on what else runs on it; the page
# records both.
set -eu
build=$(cd "${1:-build}" && pwd)
here=$(cd "$(dirname "$0")/.." && pwd)
baseline=${2:-}
filter_baseline=${3:-$baseline}
estimator_baseline=${4:-}
cpu=${ARIW_BENCH_CPU:-2}
reps=${ARIW_BENCH_REPS:-3}
rounds=${ARIW_BENCH_ROUNDS:-3}
jobs=${JOBS:-4}
work=$build/baseline
out=$here/docs/performance.md
tmp=$(mktemp -d "${TMPDIR:-/tmp}/ariw_bench.XXXXXX")
trap 'rm -rf "$tmp"' EXIT INT TERM

sides=current
[ -n "$baseline" ] && sides="current baseline"

# 1. The other commits, with this tree's benchmark sources (those of the
#    subsystems the commit has: a tree older than the estimator has no
#    filter to time), refreshed at every run.
prepare() {  # prepare COMMIT DIR [TARGETS]
  commit=$1 dir=$2 target=${3:-}
  if [ ! -f "$dir/commit" ] || [ "$(cat "$dir/commit")" != "$commit" ]; then
    echo "building $commit in $dir"
    rm -rf "$dir"
    mkdir -p "$dir/src"
    git -C "$here" archive "$commit" | tar -x -C "$dir/src"
    rm -f "$dir/src/bench/"*_bench.cpp
    cmake -S "$dir/src" -B "$dir/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DARIW_BUILD_TESTS=OFF > "$dir/configure.log"
    echo "$commit" > "$dir/commit"
  fi
  for b in sampler generator response filter; do
    case $b in filter) part=estimation/filter.h ;; *) part=bench/${b}_bench.cpp ;; esac
    if git -C "$here" cat-file -e "$commit:$part" 2>/dev/null; then
      cmp -s "$here/bench/${b}_bench.cpp" "$dir/src/bench/${b}_bench.cpp" || cp "$here/bench/${b}_bench.cpp" "$dir/src/bench/"
    fi
  done
  cmake -S "$dir/src" -B "$dir/build" > "$dir/configure.log"
  if [ -n "$target" ]; then
    # shellcheck disable=SC2086  # the targets are words
    cmake --build "$dir/build" -j "$jobs" --target $target > "$dir/build.log"
  else
    cmake --build "$dir/build" -j "$jobs" > "$dir/build.log"
  fi
}
filter_work=$work
[ -n "$baseline" ] && prepare "$baseline" "$work"
if [ -n "$filter_baseline" ] && [ "$filter_baseline" != "$baseline" ]; then
  filter_work=$build/baseline_filter
  prepare "$filter_baseline" "$filter_work" filter_bench
fi
estimator_work=$build/baseline_estimator
[ -n "$estimator_baseline" ] && prepare "$estimator_baseline" "$estimator_work" "plugin_estimator plugin_estimator_estimate_prepare plugin_iw_innovations"

# 2. Each build, benchmark by benchmark, in turn; the whole round
#    ARIW_BENCH_ROUNDS times, so that a spell of other work on the
#    machine falls on both builds rather than on one.
round=1
while [ "$round" -le "$rounds" ]; do
  for b in sampler generator response filter; do
    bsides=$sides
    [ "$b" = sampler ] && bsides="$sides lanes4"
    for side in $bsides; do
      lanes=
      case $side in
        current) exe=$build/bench/${b}_bench ;;
        lanes4) exe=$build/bench/${b}_bench lanes=4 ;;
        *) if [ "$b" = filter ]; then exe=$filter_work/build/bench/${b}_bench; else exe=$work/build/bench/${b}_bench; fi ;;
      esac
      [ -x "$exe" ] || continue
      echo "running $side $b (round $round of $rounds)"
      env ${lanes:+ARIW_PARTICLE_LANES=$lanes} \
      taskset -c "$cpu" "$exe" --benchmark_filter=-BM_pgibbs_memory --benchmark_repetitions="$reps" \
        --benchmark_report_aggregates_only=true --benchmark_format=csv 2>/dev/null > "$tmp/raw.csv" || true
      # The sampler's and the filter's benchmarks report the fastest repetition (less disturbed
      # by other work than the median), the others the median.
      if grep -q '_min"' "$tmp/raw.csv"; then stat=min; else stat=median; fi
      grep "_$stat\"" "$tmp/raw.csv" | sed 's/_min"/_median"/' | sed "s/^/$stat,$side,/" >> "$tmp/rounds.csv"
    done
  done
  round=$((round + 1))
done
# One row per build and benchmark: the fastest round where the fastest
# repetition is reported, else the median of the rounds' medians.
awk -F, '
  { k = $2 SUBSEP $3; if (!(k in count)) keys[++nk] = k; i = ++count[k]; time[k, i] = $5; row[k, i] = $0; stat[k] = $1 }
  END {
    for (j = 1; j <= nk; ++j) {
      k = keys[j]; m = count[k]
      for (a = 1; a <= m; ++a) idx[a] = a
      for (a = 2; a <= m; ++a) for (c = a; c > 1 && time[k, idx[c]] + 0 < time[k, idx[c - 1]] + 0; --c) { x = idx[c]; idx[c] = idx[c - 1]; idx[c - 1] = x }
      pick = stat[k] == "min" ? idx[1] : idx[int((m + 1) / 2)]
      r = row[k, pick]; sub(/^[^,]*,/, "", r); print r
    }
  }' "$tmp/rounds.csv" > "$tmp/google.csv"
for side in $sides; do
  if [ "$side" = current ]; then exe=$build/bench/sampler_bench; else exe=$work/build/bench/sampler_bench; fi
  taskset -c "$cpu" "$exe" --benchmark_filter=BM_pgibbs_memory 2>/dev/null | grep BM_pgibbs_memory |
    sed "s/^/$side /" >> "$tmp/memory.txt"
done

# 3. Our loops against BLAS/LAPACK at each order.
echo "running the kernel benchmarks"
taskset -c "$cpu" "$build/bench/linalg_bench" --benchmark_filter=_path --benchmark_repetitions=3 \
  --benchmark_report_aggregates_only=true --benchmark_format=csv 2>/dev/null | grep '_median"' > "$tmp/kernels.csv"

# 4. The plug-ins against their oracles, both builds.
echo "running bench/time_plugins.m"
ARIW_PLUGIN_ROOT=$build/plugins ARIW_BASELINE_PLUGINS=${baseline:+$work/build/plugins} \
  taskset -c "$cpu" octave-cli --no-gui --norc --quiet "$here/bench/time_plugins.m" 2>/dev/null > "$tmp/octave.txt" || true

# 5. The sampler of both builds bit for bit.
if [ -n "$baseline" ]; then
  for lanes in default 4 0; do
    echo "running bench/compare_sampler.m ($lanes lanes)"
    case $lanes in
      default) label="default groups" setting= ;;
      0) label="scalar path" setting=ARIW_PARTICLE_LANES=0 ;;
      *) label="$lanes lanes" setting=ARIW_PARTICLE_LANES=$lanes ;;
    esac
    env $setting ARIW_PLUGIN_ROOT=$build/plugins ARIW_BASELINE_PLUGINS=$work/build/plugins \
      octave-cli --no-gui --norc --quiet "$here/bench/compare_sampler.m" 2>/dev/null | sed "s/^/$label: /" >> "$tmp/compare.txt" || true
  done
fi

if [ -n "$estimator_baseline" ]; then
  echo "running bench/compare_estimator.sh"
  sh "$here/bench/compare_estimator.sh" "$build/plugins" "$estimator_work/build/plugins" > "$tmp/estimator_bits.txt" || true
fi

# The sampler's growth in N round by round (each round's fastest
# repetitions): its spread is the machine's noise within one run.
growth_rounds=$(awk -F, '
  { name = $3; gsub(/"/, "", name); sub(/_median$/, "", name)
    if (name == "BM_pgibbs_update/3/1000/4") small[$2, ++ns[$2]] = $5
    if (name == "BM_pgibbs_update/3/10000/4") large[$2, ++nl[$2]] = $5 }
  function spread(side,   k, r, lo, hi) {
    for (k = 1; k <= ns[side] && k <= nl[side]; ++k) {
      if (!(small[side, k] > 0)) continue
      r = large[side, k] / small[side, k]
      if (lo == "" || r < lo) lo = r
      if (hi == "" || r > hi) hi = r
    }
    return lo == "" ? "" : sprintf("%.2f-%.2f", lo, hi)
  }
  END {
    c = spread("current"); b = spread("baseline")
    if (c != "") printf "; round by round %s%s", c, (b != "" ? sprintf(" (earlier tree %s)", b) : "")
  }' "$tmp/rounds.csv")

# The page.
{
  echo "# Performance"
  echo
  echo "Written by \`make bench\` (bench/run.sh) on $(date -u '+%Y-%m-%d %H:%M UTC'). Reproduce with"
  echo
  echo "    make bench                    # BASELINE=<commit> to time a commit beside this tree (FILTER_BASELINE=<commit> for the estimator filter, ESTIMATOR_BASELINE=<commit> to compare the estimator's fits bit for bit); ARIW_BENCH_CPU=<cpu> ARIW_BENCH_REPS=<n> ARIW_BENCH_ROUNDS=<n>"
  echo
  echo "Machine: $(lscpu | sed -n 's/^Model name: *//p' | head -1), $(nproc) CPUs, L2 $(lscpu | sed -n 's/^L2 cache: *//p'), L3 $(lscpu | sed -n 's/^L3 cache: *//p');"
  echo "load average at the end of the run: $(cut -d' ' -f1-3 /proc/loadavg) (other work on the machine makes the figures noisy)."
  echo "This tree: $(git -C "$here" rev-parse --short HEAD)${baseline:+; earlier tree: $baseline}. Benchmarks pinned to CPU $cpu, $rounds rounds of $reps repetitions,"
  echo "the builds taking turns in each round: the fastest repetition for BM_pgibbs_* and BM_filter*, the median of the rounds' medians for the others."
  echo
  echo "The estimator's samplers, side by side and against Stan: [estimator-performance.md](estimator-performance.md); the tables below are those of bench/results/ (\`make bench-stan\`, bench/stan_compare.sh, with the defaults: 4 chains on 4 worker processes, Stan's default NUTS on 4 cores), copied here as they were last written."
  for set in sim150 demo; do
    if [ -f "$here/bench/results/$set.md" ]; then
      echo
      echo "### The estimator against Stan: $set (bench/results/$set.md)"
      echo
      sed -n '/^Data:/p' "$here/bench/results/$set.md"
      echo
      sed -n '/^- ours:/,/^Largest R-hat/p' "$here/bench/results/$set.md"
      echo
      sed -n '/^## Where the two differ/,/^## [^W]/p' "$here/bench/results/$set.md" | sed '/^## [^W]/d; s/^## /#### /'
      if [ -f "$here/bench/results/$set-spread.md" ]; then
        echo
        echo "How much of this ratio is timing and how much the seed: bench/results/$set-spread.md."
      fi
    fi
  done
  if [ -f "$here/bench/results/calibration.md" ]; then
    echo
    echo "### Calibration of the default sampler (bench/results/calibration.md)"
    echo
    sed -n '/^[0-9]* replications of/p; /^The rank of each true value/p' "$here/bench/results/calibration.md" | sed 'G'
    sed -n '/^Smallest p-value/p' "$here/bench/results/calibration.md" | sed 's|docs/calibration.png|[calibration.png](calibration.png)|'
  fi
  echo
  echo "## Library calls (Google Benchmark, standalone host services)"
  echo
  if [ -n "$baseline" ]; then
    echo "| benchmark | this tree | earlier tree | speed-up | per particle-step |"
    echo "|---|---|---|---|---|"
  else
    echo "| benchmark | time | per particle-step |"
    echo "|---|---|---|"
  fi
  awk -F, -v base="$baseline" '
    { name = $2; gsub(/"/, "", name); sub(/_median$/, "", name); t[$1, name] = $4; u[name] = $6; order[name] = NR }
    END {
      for (n in order) names[order[n]] = n
      for (k = 1; k <= NR; ++k) if (k in names) {
        n = names[k]; if (seen[n]++) continue
        c = t["current", n]; b = t["baseline", n]
        step = ""
        if (n ~ /^BM_pgibbs_update(_denseA)?\//) { split(n, a, "/"); f = (u[n] == "ms") ? 1e6 : 1; step = sprintf("%.3f us", c * f / (a[3] * a[4]) / 1000) }
        if (n ~ /^BM_filter(_conditional)?\//) { split(n, a, "/"); f = (u[n] == "ms") ? 1e6 : 1; step = sprintf("%.3f us", c * f / (a[3] * a[5]) / 1000) }  # n/N/B/T
        if (base == "") printf "| %s | %.4g %s | %s |\n", n, c, u[n], step
        else printf "| %s | %.4g %s | %s | %s | %s |\n", n, c, u[n], (b == "" ? "-" : sprintf("%.4g %s", b, u[n])), (b == "" ? "-" : sprintf("%.2fx", b / c)), step
      }
    }' "$tmp/google.csv"
  echo
  awk -F, -v rounds="$growth_rounds" '
    { name = $2; gsub(/"/, "", name); sub(/_median$/, "", name); t[$1, name] = $4; if (name ~ /^BM_pgibbs_update\// && NF > 11) f[$1, name] = $NF }
    END {
      c1 = t["current", "BM_pgibbs_update/3/1000/4"]; c2 = t["current", "BM_pgibbs_update/3/10000/4"]
      b1 = t["baseline", "BM_pgibbs_update/3/1000/4"]; b2 = t["baseline", "BM_pgibbs_update/3/10000/4"]
      if (c1 > 0) printf "Growth in N at T = 4: time(N = 10000)/time(N = 1000) = %.2f%s%s.\n", c2 / c1, (b1 > 0 ? sprintf(" (earlier tree %.2f)", b2 / b1) : ""), rounds
      n1 = "BM_pgibbs_update/3/1000/4"; n2 = "BM_pgibbs_update/3/10000/4"
      if (("current", n2) in f)
        printf "Minor page faults per call at T = 4 (pages touched afresh, because the allocator handed the working arrays back to the system after the previous call): N = 1000 %.0f, N = 10000 %.0f%s.\n", f["current", n1], f["current", n2], ((("baseline", n2) in f) ? sprintf(" (earlier tree %.0f, %.0f)", f["baseline", n1], f["baseline", n2]) : "")
      r1 = t["current", "BM_condi_exp/1/20000"]; r2 = t["current", "BM_condi_exp/1/40000"]
      s1 = t["baseline", "BM_condi_exp/1/20000"]; s2 = t["baseline", "BM_condi_exp/1/40000"]
      if (r1 > 0) printf "Growth in nlength (response, K = 1): time(40000)/time(20000) = %.2f%s.\n", r2 / r1, (s1 > 0 ? sprintf(" (earlier tree %.2f)", s2 / s1) : "")
    }' "$tmp/google.csv"
  echo
  if [ -n "$baseline" ]; then
    if [ -x "$filter_work/build/bench/filter_bench" ]; then
      echo "The sampler and the estimator's filter against their targets (this tree against the earlier one;"
      echo "the filter against ${filter_baseline}):"
    else
      echo "The sampler against its targets (this tree against the earlier one):"
    fi
    echo
    awk -F, '
      { name = $2; gsub(/"/, "", name); sub(/_median$/, "", name); t[$1, name] = $4; if (name ~ /^BM_filter(_conditional)?\// && !(name in fseen)) { fseen[name] = 1; fname[NR] = name } }
      function verdict(ok) { return ok ? "met" : "not met" }
      END {
        n = "BM_pgibbs_update/3/100/40"; c = t["current", n]; b = t["baseline", n]; q = t["lanes4", n]
        if (c > 0 && b > 0) {
          step = c * 1000 / 4000
          printf "- n = 3 (N = 100, T = 40): %.3f us per particle-step, target 0.15 us: %s; %.2fx the earlier tree, target 2.5x: %s%s.\n", step, verdict(step <= 0.15), b / c, verdict(b / c >= 2.5), (q > 0 ? sprintf(" (capped at four lanes: %.3f us, %.2fx)", q * 1000 / 4000, b / q) : "")
        }
        for (k = 2; k <= 12; ++k) {
          n = "BM_pgibbs_update/" k "/250/8"; c = t["current", n]; b = t["baseline", n]; q = t["lanes4", n]
          if (c > 0 && b > 0) printf "- order %d (N = 250, T = 8): %.2fx the earlier tree, target 2x: %s%s.\n", k, b / c, verdict(b / c >= 2), (q > 0 ? sprintf(" (capped at four lanes: %.2fx)", b / q) : "")
        }
        c1 = t["current", "BM_pgibbs_update/3/1000/4"]; c2 = t["current", "BM_pgibbs_update/3/10000/4"]
        if (c1 > 0) printf "- growth in N at T = 4: %.2f, target 10.5: %s.\n", c2 / c1, verdict(c2 / c1 <= 10.5)
        # The estimator filter: the factors of the sampler, 2.5x at n = 3 and 2x at other orders.
        for (k = 1; k <= NR; ++k) if (k in fname) {
          n = fname[k]; c = t["current", n]; b = t["baseline", n]
          if (!(c > 0 && b > 0)) continue
          split(n, a, "/"); goal = (a[2] == 3) ? 2.5 : 2
          printf "- estimator %s %s (n = %s, N = %s, T = %s, %s): %.2fx the earlier filter, target %gx: %s.\n", (n ~ /conditional/ ? "path update (conditional filter and backward draw)" : "filter"), n, a[2], a[3], a[5], (a[4] ? "B != 0" : "B = 0"), b / c, goal, verdict(b / c >= goal)
        }
        # Their growth in N at T = 4, against the target of the sampler.
        split("BM_filter_conditional BM_filter", kinds, " ")
        for (q = 1; q <= 2; ++q) {
          c1 = t["current", kinds[q] "/3/1000/1/4"]; c2 = t["current", kinds[q] "/3/10000/1/4"]
          b1 = t["baseline", kinds[q] "/3/1000/1/4"]; b2 = t["baseline", kinds[q] "/3/10000/1/4"]
          if (c1 > 0) printf "- estimator %s growth in N at T = 4 (n = 3, B != 0): time(N = 10000)/time(N = 1000) = %.2f%s, target 10.5: %s.\n", (q == 1 ? "path update" : "filter"), c2 / c1, (b1 > 0 ? sprintf(" (earlier filter %.2f)", b2 / b1) : ""), verdict(c2 / c1 <= 10.5)
        }
      }' "$tmp/google.csv"
    echo
  fi
  # How far each order stays from the arithmetic peak of its lanes.
  mhz=$(sed -n 's/^cpu MHz[^:]*: *//p' /proc/cpuinfo | head -1)
  wide=8  # the default groups' peak: eight lanes where the processor has AVX-512
  grep -q avx512dq /proc/cpuinfo && wide=16
  echo "The sampler per order against the peak of its lanes (N = 250, T = 8, diagonal A): the flops of a"
  echo "particle-step counted as the kernels make them (about 5.75n³ + 10n²), per cycle at the clock the"
  echo "system reports (${mhz:-unknown} MHz; a core that runs faster makes the fractions smaller), against"
  echo "the peak without fused multiply-adds (they would change the bits): 8 flops per cycle on four AVX2"
  echo "lanes, 16 on eight AVX-512 lanes (an addition and a multiplication each cycle)."
  echo
  echo "| order | flops per particle-step | four lanes: us per particle-step | flops per cycle | of the AVX2 peak | default groups: us per particle-step | flops per cycle | of their peak |"
  echo "|---|---|---|---|---|---|---|---|"
  awk -F, -v mhz="${mhz:-0}" -v wide="$wide" '
    { name = $2; gsub(/"/, "", name); sub(/_median$/, "", name); t[$1, name] = $4; u[$1, name] = $6 }
    function us(side, n) { return t[side, n] * (u[side, n] == "ms" ? 1000 : u[side, n] == "us" ? 1 : 0.001) / 2000 }
    END {
      for (k = 2; k <= 12; ++k) {
        n = "BM_pgibbs_update/" k "/250/8"
        if (!(("current", n) in t)) continue
        flops = 5.75 * k * k * k + 10 * k * k
        c = us("current", n); q = (("lanes4", n) in t) ? us("lanes4", n) : 0
        fc = mhz > 0 ? flops / (c * mhz) : 0; fq = (mhz > 0 && q > 0) ? flops / (q * mhz) : 0
        printf "| %d | %.0f | %s | %s | %s | %.3f | %.2f | %.0f %% |\n", k, flops, (q > 0 ? sprintf("%.3f", q) : "-"), (q > 0 ? sprintf("%.2f", fq) : "-"), (q > 0 ? sprintf("%.0f %%", 100 * fq / 8) : "-"), c, fc, 100 * fc / wide
      }
    }' "$tmp/google.csv"
  echo
  echo "BM_pgibbs_memory: peak resident memory a sampler call (n = 3, N = 1000, T = 500) adds against"
  echo "2n²NT doubles (every particle's state and precision, which the general path keeps; the square path"
  echo "keeps the states only and makes the chosen precisions again) plus its outputs (standalone host: the"
  echo "C library's allocator):"
  echo
  sed -n 's/^\([a-z]*\) .*added_MB=\([0-9.]*\) floor_MB=\([0-9.]*\) ratio=\([0-9.]*\).*/- \1 tree: added \2 MB, floor \3 MB, ratio \4/p' "$tmp/memory.txt"
  echo
  if [ -n "$baseline" ]; then
    echo "Bit for bit against the earlier tree (bench/compare_sampler.m: every output of the sampler over"
    echo "random cases of every order 1 to 12, dense and diagonal A, N not a multiple of 8 or 4, failing calls;"
    echo "this tree with its default groups, capped at four lanes and on the scalar path):"
    echo
    sed 's/^/    /' "$tmp/compare.txt"
    echo
  fi
  if [ -n "$estimator_baseline" ]; then
    echo "Every fit of the estimator against ${estimator_baseline} bit for bit (bench/compare_estimator.sh, bench/estimator_bits.m:"
    echo "ariw_estimate with pmmh, gibbs and nuts with the coefficients given the path and in the trajectory,"
    echo "n = 1 to 4, N = 13 and 48, two seeds, two chains each; a digest of every number of each fit):"
    echo
    sed 's/^/    /' "$tmp/estimator_bits.txt"
    echo
  fi
  echo "## Plug-ins in Octave against the oracles of tests/"
  echo
  echo "Best time of repeated calls; the oracle is the plain-Octave statement of the same computation"
  echo "(tests/sampler/pgibbs_oracle.m, tests/response/condi_exp_oracle.m, the generator's twin in bench/time_plugins.m)."
  echo
  echo "| plug-in | build | time | oracle | oracle/plug-in | max relative difference |"
  echo "|---|---|---|---|---|---|"
  awk '$1 != "memory" && NF == 6 { printf "| %s | %s | %.4g s | %.4g s | %.1fx | %s |\n", $1, $2, $3, $4, $5, $6 }' "$tmp/octave.txt"
  echo
  awk '$1 == "scaling" { printf "Growth in N in Octave (%s build, n = 3, T = 4): time(N = 10000)/time(N = 1000) = %.4g s / %.4g s = %.2f.\n\n", $2, $4, $3, $5 }' "$tmp/octave.txt"
  awk '$1 == "memory" { printf "Memory, sampler n = 3, N = 1000, T = 500 (%s build, Octave host allocator): peak resident memory added %.1f MB, kept doubles plus outputs %.1f MB, ratio %.3f.\n\n", $2, $3 / 1024, $4 / 1024, $5 }' "$tmp/octave.txt"
  awk '$1 != "memory" && NF == 6 { t[$1, $2] = $3 } END { for (p in t) {} ; split("sampler generator response", e, " "); for (k = 1; k <= 3; ++k) if (t[e[k], "baseline"] > 0) printf "%s in Octave: %.2fx faster than the earlier tree.\n", e[k], t[e[k], "baseline"] / t[e[k], "current"] }' "$tmp/octave.txt"
  echo
  echo "## Our loops against BLAS/LAPACK per order (kSmallOrder, linalg/small_order.h)"
  echo
  echo "| kernel | order | our loops | BLAS/LAPACK |"
  echo "|---|---|---|---|"
  awk -F, '
    { name = $1; gsub(/"/, "", name); sub(/_median$/, "", name)
      split(name, a, "/"); kernel = a[1]; sub(/^BM_/, "", kernel); path = (kernel ~ /<true>/) ? "small" : "blas"; sub(/_path<(true|false)>/, "", kernel)
      t[kernel, a[2], path] = $3; u = $5; if (!((kernel, a[2]) in seen)) { seen[kernel, a[2]] = 1; list[++m] = kernel SUBSEP a[2] } }
    END { for (k = 1; k <= m; ++k) { split(list[k], p, SUBSEP); printf "| %s | %s | %.4g ns | %.4g ns |\n", p[1], p[2], t[p[1], p[2], "small"], t[p[1], p[2], "blas"] } }' "$tmp/kernels.csv"
} > "$out"
echo "wrote $out"
