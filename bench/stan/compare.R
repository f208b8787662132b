# Stan's side of the comparison and the table (bench/stan_compare.sh runs it).
#
#   Rscript bench/stan/compare.R OURS STAN DATASET RESULT.md
#
# OURS holds what bench/stan/run_ours.m wrote (stan_data.R, ours_draws.csv,
# ours_info.txt); STAN keeps the data set's Stan runs. This script compiles
# bench/stan/ariw.stan (cached in STAN/../stan_model), runs it with rstan on
# the same data and prior (or reuses a run of the same program, data and
# settings), computes for both
# samplers with the same estimators (posterior::ess_bulk, rhat, mcse_mean)
# the ESS, ESS per second and R-hat of every quantity, and writes the
# Markdown table to RESULT.md (and prints it).
#
# Environment (all optional):
#   STAN_CHAINS, STAN_CORES   4 and 4
#   STAN_WARMUP, STAN_ITER    rstan's warmup and iter (warm-up plus kept
#                             iterations per chain): 1000 and 2000
#   STAN_SEED                 1
#   STAN_CONTROL              an R expression for rstan's control list, e.g.
#                             "list(adapt_delta = 0.95)"; default NUTS otherwise
#   STAN_FRESH                1: run Stan even when STAN holds a run of the
#                             same program, data and settings (it is reused
#                             otherwise, and the table says so; each is kept
#                             in STAN/stan_run_<md5 of all that>.rds)
suppressPackageStartupMessages({
  library(rstan)
  library(posterior)
})

args <- commandArgs(trailingOnly = TRUE)
if (length(args) != 4) stop("usage: Rscript compare.R OURS STAN DATASET RESULT.md")
work <- normalizePath(args[1])
stan_dir <- normalizePath(args[2])
dataset <- args[3]
result <- args[4]
script_dir <- dirname(normalizePath(sub("^--file=", "", grep("^--file=", commandArgs(), value = TRUE))))
env_num <- function(name, default) {
  v <- Sys.getenv(name, "")
  if (v == "") default else as.numeric(v)
}
chains <- env_num("STAN_CHAINS", 4)
cores <- env_num("STAN_CORES", 4)
warmup <- env_num("STAN_WARMUP", 1000)
iter <- env_num("STAN_ITER", 2000)
seed <- env_num("STAN_SEED", 1)
control_text <- Sys.getenv("STAN_CONTROL", "")
control <- if (control_text == "") NULL else eval(parse(text = control_text))
fresh <- Sys.getenv("STAN_FRESH", "") == "1"

info_lines <- readLines(file.path(work, "ours_info.txt"))
info <- setNames(sub("^[^:]*: ?", "", info_lines), sub(":.*", "", info_lines))
info_get <- function(key) if (key %in% names(info)) info[[key]] else NA
data_file <- file.path(work, "stan_data.R")
sdata <- read_rdump(data_file)
n <- sdata$n; p <- sdata$p; times <- sdata$times

# ---- Stan: compile (cached beside a copy of the program), then sample
cache <- file.path(dirname(stan_dir), "stan_model")
dir.create(cache, showWarnings = FALSE, recursive = TRUE)
stan_src <- file.path(script_dir, "ariw.stan")
stan_copy <- file.path(cache, "ariw.stan")
code <- readLines(stan_src)
if (!file.exists(stan_copy) || !identical(readLines(stan_copy), code)) writeLines(code, stan_copy)
rstan_options(auto_write = TRUE)
# Debian's r-cran-bh is a stub over libboost-dev: the headers are in
# /usr/include, not in the package folder where rstan looks for them.
if (!file.exists(rstan_options("boost_lib")) && file.exists("/usr/include/boost/version.hpp"))
  rstan_options(boost_lib = "/usr/include")
t0 <- proc.time()[["elapsed"]]
model <- stan_model(file = stan_copy, model_name = "ariw")
compile_seconds <- proc.time()[["elapsed"]] - t0

key <- paste(c(code, readLines(data_file), chains, cores, warmup, iter, seed, control_text), collapse = "\n")
# one saved run per program, data and settings: the tables of several of
# our samplers share it
key_file <- tempfile()
writeLines(key, key_file)
saved_file <- file.path(stan_dir, sprintf("stan_run_%s.rds", substr(unname(tools::md5sum(key_file)), 1, 12)))
unlink(key_file)
saved <- if (!fresh && file.exists(saved_file)) readRDS(saved_file) else NULL
reused <- !is.null(saved) && identical(saved$key, key)
if (!reused) {
  t0 <- proc.time()[["elapsed"]]
  fit <- sampling(model, data = sdata, chains = chains, cores = cores, iter = iter, warmup = warmup,
                  seed = seed, control = control, refresh = 0)
  stan_seconds <- proc.time()[["elapsed"]] - t0
  draws <- as.array(fit, pars = c("G", "a", "C", "nu", "logvar"))
  sp <- get_sampler_params(fit, inc_warmup = FALSE)
  max_depth <- if (!is.null(control$max_treedepth)) control$max_treedepth else 10
  saved <- list(key = key, draws = draws, seconds = stan_seconds, elapsed = get_elapsed_time(fit),
                sampler = sp, bfmi = get_bfmi(fit), max_depth = max_depth,
                date = format(Sys.time(), "%Y-%m-%d %H:%M UTC", tz = "UTC"))
  saveRDS(saved, saved_file)
}

# Stan's names in ours: G = [mu, PHI, B], a = diag(A), C's lower triangle,
# logvar[i, j] at t = times[j].
stan_name <- function(q) {
  m <- regmatches(q, regexec("^([A-Za-z]+)\\(([0-9]+)(,([0-9]+))?\\)$", q))[[1]]
  if (length(m) == 0) return(q)
  i <- as.integer(m[3]); j <- if (m[5] == "") NA else as.integer(m[5])
  switch(m[2],
         mu = sprintf("G[%d,1]", i),
         PHI = sprintf("G[%d,%d]", i, 1 + j),
         B = sprintf("G[%d,%d]", i, 1 + p + j),
         A = sprintf("a[%d]", i),
         C = sprintf("C[%d,%d]", i, j),
         logvar = sprintf("logvar[%d,%d]", i, match(j, times)))
}

# ---- ours: the CSV into iterations x chains x quantities
ours_csv <- read.csv(file.path(work, "ours_draws.csv"), check.names = FALSE)
quantities <- setdiff(names(ours_csv), "chain")
ids <- sort(unique(ours_csv$chain))
per_chain <- nrow(ours_csv) / length(ids)
ours_arr <- array(NA_real_, c(per_chain, length(ids), length(quantities)),
                  dimnames = list(NULL, NULL, quantities))
for (k in seq_along(ids)) ours_arr[, k, ] <- as.matrix(ours_csv[ours_csv$chain == ids[k], quantities])
stan_arr <- saved$draws[, , vapply(quantities, stan_name, ""), drop = FALSE]
dimnames(stan_arr)[[3]] <- quantities

stats <- function(arr) {
  x <- as_draws_array(arr)
  s <- summarise_draws(x, mean, mcse_mean, ess_bulk, rhat, ~quantile(.x, c(0.05, 0.95)),
                       ~mcse_quantile(.x, probs = c(0.05, 0.95)))
  # plain numbers (summarise_draws gives pillar_num columns)
  s <- data.frame(lapply(s, function(v) if (is.numeric(v)) as.vector(unclass(v)) else as.character(v)),
                  check.names = FALSE)
  rownames(s) <- s$variable
  s[quantities, ]
}
so <- stats(ours_arr)
ss <- stats(stan_arr)
# ESS per second of the slowest chain's own time (warm-up and sampling; the
# chains run in parallel): the start-up of Octave's worker processes and of
# rstan's cluster is left out of both. Without the chains' times, the call's.
ours_call <- as.numeric(info[["seconds"]])
stan_call <- saved$seconds
chain_secs <- as.numeric(info_get("chain_seconds")); burnin_secs <- as.numeric(info_get("burnin_seconds"))
ours_seconds <- if (is.finite(chain_secs)) chain_secs else ours_call
el <- saved$elapsed
slow <- which.max(rowSums(el))
stan_seconds <- sum(el[slow, ])

# table order: nu, A, C, the coefficients, the log-variances
rank_of <- function(q) match(sub("\\(.*", "", q), c("nu", "A", "C", "mu", "PHI", "B", "logvar"))
order_q <- quantities[order(vapply(quantities, rank_of, 0), seq_along(quantities))]
f <- function(v, d = 3) formatC(v, digits = d, format = "fg")
fx <- function(v) ifelse(is.finite(v), sprintf("%.2f", v), "-")
ratio <- (so$ess_bulk / ours_seconds) / (ss$ess_bulk / stan_seconds)
names(ratio) <- quantities

lines <- c()
add <- function(...) lines <<- c(lines, sprintf(...))
add("# ariw_estimate against Stan: %s", dataset)
add("")
envs <- Sys.getenv(c("ARIW_BENCH_TAG", "STAN_CHAINS", "STAN_CORES", "STAN_WARMUP", "STAN_ITER", "STAN_SEED",
                     "STAN_CONTROL"))
envs <- envs[envs != ""]
# a run limited to some CPUs (taskset) says so: its times are those of that many cores
allowed <- tryCatch(sub("^Cpus_allowed_list:\\s*", "", grep("^Cpus_allowed_list", readLines("/proc/self/status"),
                                                            value = TRUE)), error = function(e) "")
ncpu <- tryCatch(length(parallel::mcaffinity()), error = function(e) NA)
pin <- if (length(allowed) == 1 && !is.na(ncpu) && ncpu < parallel::detectCores()) sprintf("taskset -c %s", allowed)
command <- paste(c(if (length(envs)) sprintf("%s=%s", names(envs), shQuote(envs)), pin, "bench/stan_compare.sh", dataset,
                   if (info[["options"]] != "") shQuote(info[["options"]], type = "sh")), collapse = " ")
add("Written on %s by", format(Sys.time(), "%Y-%m-%d %H:%M UTC", tz = "UTC"))
add("")
add("    %s", command)
add("")
add("Data: %s.", info[["data"]])
commit <- tryCatch(system2("git", c("-C", script_dir, "rev-parse", "--short", "HEAD"), stdout = TRUE), error = function(e) "?")
cpu <- tryCatch(sub(".*: ", "", grep("model name", readLines("/proc/cpuinfo"), value = TRUE)[1]), error = function(e) "?")
load <- tryCatch(paste(strsplit(readLines("/proc/loadavg"), " ")[[1]][1:3], collapse = " "), error = function(e) "?")
tree <- info_get("tree")
add("Machine: %s, %d CPUs; load average at the end: %s. Tree: %s.", cpu, parallel::detectCores(), load,
    if (is.na(tree)) commit else tree)
add("")
add("- ours: `ariw_estimate` (sampler: %s), options `%s`, %s chains of %s kept draws after %s burn-in sweeps, %s worker processes; %s; the whole call %.1f s.",
    info[["sampler"]], if (info[["options"]] == "") "(defaults)" else info[["options"]], info[["chains"]],
    info[["draws"]], info[["burnin"]], info[["workers"]],
    if (is.finite(chain_secs)) sprintf("slowest chain %.1f s, of which burn-in about %.1f s", chain_secs, burnin_secs)
    else "no chain times in the fit", ours_call)
ctl <- if (control_text == "") "default NUTS settings" else sprintf("control = %s", control_text)
add("- Stan: rstan %s, %d chains on %d cores, %d warm-up + %d kept iterations each, %s, seed %d; slowest chain %.1f s (warm-up %.1f s, sampling %.1f s); the whole `sampling` call %.1f s%s; compiling (or loading the cached build) %.0f s, not counted.",
    as.character(packageVersion("rstan")), chains, cores, warmup, iter - warmup, ctl, seed, stan_seconds,
    el[slow, 1], el[slow, 2], stan_call,
    if (reused) sprintf(", run of %s reused", saved$date) else "", compile_seconds)
add("- ESS: bulk ESS of posterior::ess_bulk, R-hat of posterior::rhat, both on the kept draws of all chains; ESS/s divides by the slowest chain's time (warm-up and sampling, chains in parallel; start-up of the worker processes and of rstan's cluster left out). ratio = ours ESS/s over Stan's.")
add("")
add("| quantity | mean ours | mean Stan | ESS ours | ESS Stan | ESS/s ours | ESS/s Stan | ratio | R-hat ours | R-hat Stan |")
add("|---|---|---|---|---|---|---|---|---|---|")
for (q in order_q) {
  add("| %s | %s | %s | %.0f | %.0f | %s | %s | %s | %.3f | %.3f |", q, f(so[q, "mean"], 4), f(ss[q, "mean"], 4),
      so[q, "ess_bulk"], ss[q, "ess_bulk"], f(so[q, "ess_bulk"] / ours_seconds), f(ss[q, "ess_bulk"] / stan_seconds),
      f(ratio[q]), so[q, "rhat"], ss[q, "rhat"])
}
add("")
worst_o <- quantities[which.min(so$ess_bulk)]; worst_s <- quantities[which.min(ss$ess_bulk)]
add("Slowest quantity: ours %s (ESS %.0f, %s per second), Stan %s (ESS %.0f, %s per second). Ratio of ESS/s, ours/Stan: min %s (%s), median %s, max %s.",
    worst_o, so[worst_o, "ess_bulk"], f(so[worst_o, "ess_bulk"] / ours_seconds),
    worst_s, ss[worst_s, "ess_bulk"], f(ss[worst_s, "ess_bulk"] / stan_seconds),
    f(min(ratio)), names(ratio)[which.min(ratio)], f(median(ratio)), f(max(ratio)))
add("Largest R-hat: ours %.3f (%s), Stan %.3f (%s).", max(so$rhat), quantities[which.max(so$rhat)],
    max(ss$rhat), quantities[which.max(ss$rhat)])
add("")

# ---- where the posteriors disagree: means, 5 % and 95 % quantiles
stat_cols <- list(mean = c("mean", "mcse_mean"), "5 %" = c("5%", "mcse_q5"), "95 %" = c("95%", "mcse_q95"))
zs <- sapply(stat_cols, function(cc) (so[[cc[1]]] - ss[[cc[1]]]) / sqrt(so[[cc[2]]]^2 + ss[[cc[2]]]^2))
rownames(zs) <- quantities
add("## Where the two differ by more than 3 combined Monte-Carlo standard errors")
add("")
add("Posterior means, 5 %% and 95 %% quantiles; difference over sqrt(mcse ours^2 + mcse Stan^2), the standard errors of posterior::mcse_mean and mcse_quantile.")
add("")
worst <- which(abs(zs) == max(abs(zs)), arr.ind = TRUE)[1, ]
bad <- which(abs(zs[order_q, , drop = FALSE]) > 3, arr.ind = TRUE)
if (nrow(bad) == 0) {
  add("None (largest |difference| %.2f combined standard errors: %s of %s). Of %d such differences %d exceed 2.",
      max(abs(zs)), colnames(zs)[worst[2]], rownames(zs)[worst[1]], length(zs), sum(abs(zs) > 2))
} else {
  add("| quantity | statistic | ours (mcse) | Stan (mcse) | difference / combined mcse | R-hat ours | R-hat Stan |")
  add("|---|---|---|---|---|---|---|")
  for (r in seq_len(nrow(bad))) {
    q <- order_q[bad[r, 1]]; st <- colnames(zs)[bad[r, 2]]; cc <- stat_cols[[st]]
    add("| %s | %s | %s (%s) | %s (%s) | %.1f | %.3f | %.3f |", q, st, f(so[q, cc[1]], 4), f(so[q, cc[2]], 2),
        f(ss[q, cc[1]], 4), f(ss[q, cc[2]], 2), zs[q, st], so[q, "rhat"], ss[q, "rhat"])
  }
  add("")
  add("(%d of %d differences; %d exceed 2. The Monte-Carlo standard errors assume the chains have mixed: where R-hat is well above 1.01 they are too small, and such a difference says more about mixing than about the posterior.)",
      nrow(bad), length(zs), sum(abs(zs) > 2))
}
add("")

# ---- Stan's own diagnostics
add("## Stan's sampler diagnostics (kept iterations)")
add("")
add("| chain | divergent | at max tree depth (%d) | tree depth min/median/max | leapfrog steps mean | step size | E-BFMI |", saved$max_depth)
add("|---|---|---|---|---|---|---|")
for (k in seq_along(saved$sampler)) {
  s <- saved$sampler[[k]]
  td <- s[, "treedepth__"]
  add("| %d | %d | %d | %d / %g / %d | %.0f | %.3g | %.2f |", k, sum(s[, "divergent__"]), sum(td >= saved$max_depth),
      min(td), median(td), max(td), mean(s[, "n_leapfrog__"]), s[1, "stepsize__"], saved$bfmi[k])
}
add("")

writeLines(lines, result)
cat(lines, sep = "\n")
