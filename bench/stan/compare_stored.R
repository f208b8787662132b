# Rscript bench/stan/compare_stored.R WORK STORED RESULT [WORK2 ...]
#
# Our run(s) against a stored Stan run, without running Stan again: reads
# the draws bench/stan/run_ours.m wrote to each WORK folder, computes bulk
# ESS and R-hat with posterior (as compare.R does), and takes Stan's mean,
# ESS and ESS per second from the table of STORED (a bench/results/*.md
# that compare.R wrote). Writes RESULT: one table per WORK folder (its
# sampler and options), ESS per second over the slowest chain's time, the
# ratio to Stan, and a last table of the slowest quantity of each.
# STORED = none: no Stan columns (data sets Stan is not run on, such as
# daily); the tables then hold our mean, ESS, ESS per second and R-hat.
suppressPackageStartupMessages(library(posterior))
args <- commandArgs(trailingOnly = TRUE)
if (length(args) < 3) stop("usage: compare_stored.R WORK STORED RESULT [WORK2 ...]")
stored <- args[2]
result <- args[3]
works <- c(args[1], if (length(args) > 3) args[4:length(args)])

# Stan's columns of the stored table, by quantity.
lines <- if (stored == "none") "| quantity | mean Stan | ESS Stan | ESS/s Stan |" else readLines(stored)
rows <- grep("^\\| [A-Za-z]", lines, value = TRUE)
cells <- lapply(strsplit(rows, "\\|"), function(v) trimws(v[-1]))
header <- cells[[1]]
cells <- cells[-1]
cells <- cells[vapply(cells, function(v) length(v) == length(header) && v[1] != "quantity" && !grepl("^-", v[1]), TRUE)]
stan <- data.frame(quantity = vapply(cells, `[`, "", 1),
                   mean = as.numeric(vapply(cells, `[`, "", match("mean Stan", header))),
                   ess = as.numeric(vapply(cells, `[`, "", match("ESS Stan", header))),
                   ess_s = as.numeric(vapply(cells, `[`, "", match("ESS/s Stan", header))),
                   stringsAsFactors = FALSE)
stan <- stan[!is.na(stan$ess_s), ]
rownames(stan) <- stan$quantity

f <- function(v, d = 3) formatC(v, digits = d, format = "fg")
out <- c()
add <- function(...) out <<- c(out, sprintf(...))
if (stored == "none") add("# ariw_estimate's samplers (no Stan run)") else
  add("# ariw_estimate's samplers against the stored Stan run: %s", basename(stored))
add("")
add("Written on %s by", format(Sys.time(), "%Y-%m-%d %H:%M UTC", tz = "UTC"))
add("")
add("    Rscript bench/stan/compare_stored.R %s", paste(commandArgs(trailingOnly = TRUE), collapse = " "))
add("")
add("from runs of bench/stan/run_ours.m (ARIW_BENCH_DATA, ARIW_BENCH_OUT = each folder, ARIW_BENCH_OPTS = the options named below).")
load <- tryCatch(paste(strsplit(readLines("/proc/loadavg"), " ")[[1]][1:3], collapse = " "), error = function(e) "?")
add("Machine load average at the end: %s. Stan's columns: %s.", load,
    if (stored == "none") "none" else paste(basename(stored), "(not rerun)"))
add("ESS: posterior::ess_bulk over the kept draws of all chains; ESS/s divides by the slowest chain's time (warm-up and sampling). ratio = ours ESS/s over Stan's.")
add("")
slowest <- list()
for (work in works) {
  info_lines <- readLines(file.path(work, "ours_info.txt"))
  info <- setNames(sub("^[^:]*: ?", "", info_lines), sub(":.*", "", info_lines))
  csv <- read.csv(file.path(work, "ours_draws.csv"), check.names = FALSE)
  qs <- setdiff(names(csv), "chain")
  ids <- sort(unique(csv$chain))
  per <- nrow(csv) / length(ids)
  arr <- array(NA_real_, c(per, length(ids), length(qs)), dimnames = list(NULL, NULL, qs))
  for (k in seq_along(ids)) arr[, k, ] <- as.matrix(csv[csv$chain == ids[k], qs])
  s <- summarise_draws(as_draws_array(arr), mean, ess_bulk, rhat)
  s <- data.frame(lapply(s, function(v) if (is.numeric(v)) as.vector(unclass(v)) else as.character(v)),
                  check.names = FALSE)
  rownames(s) <- s$variable
  secs <- as.numeric(info[["chain_seconds"]])
  if (!is.finite(secs)) secs <- as.numeric(info[["seconds"]])
  rate <- s$ess_bulk / secs
  names(rate) <- s$variable
  add("## sampler %s, options `%s`", info[["sampler"]], if (info[["options"]] == "") "(defaults)" else info[["options"]])
  add("")
  add("%s chains of %s kept draws after %s burn-in sweeps, %s workers; slowest chain %.1f s (burn-in about %s s), the whole call %s s. Tree %s.",
      info[["chains"]], info[["draws"]], info[["burnin"]], info[["workers"]], secs, info[["burnin_seconds"]], info[["seconds"]],
      if ("tree" %in% names(info)) info[["tree"]] else "?")
  if (!is.na(info["all_chain_seconds"]))
    add("Each chain's time (s): %s.", info[["all_chain_seconds"]])
  add("")
  # the gradient-based sampler's diagnostics per chain, where run_ours.m wrote them
  if ("tree_depth_mean" %in% names(info)) {
    add("Per chain: tree depth %s; leapfrogs %s; step size %s; divergences %s.", info[["tree_depth_mean"]],
        info[["leapfrogs_mean"]], info[["step_size"]], info[["divergences"]])
    add("")
  }
  if (nrow(stan) > 0) {
    add("| quantity | mean ours | mean Stan | ESS ours | ESS/s ours | ESS/s Stan | ratio | R-hat ours |")
    add("|---|---|---|---|---|---|---|---|")
  } else {
    add("| quantity | mean | ESS | ESS/s | R-hat |")
    add("|---|---|---|---|---|")
  }
  for (q in qs) {
    st <- if (q %in% rownames(stan)) stan[q, ] else data.frame(mean = NA, ess_s = NA)
    if (nrow(stan) > 0)
      add("| %s | %s | %s | %.0f | %s | %s | %s | %.3f |", q, f(s[q, "mean"], 4), f(st$mean, 4), s[q, "ess_bulk"],
          f(rate[q]), f(st$ess_s), f(rate[q] / st$ess_s), s[q, "rhat"])
    else
      add("| %s | %s | %.0f | %s | %.3f |", q, f(s[q, "mean"], 4), s[q, "ess_bulk"], f(rate[q]), s[q, "rhat"])
  }
  w <- which.min(rate)
  add("")
  if (nrow(stan) > 0) {
    ratios <- rate[qs] / stan[qs, "ess_s"]
    add("Slowest quantity: %s (ESS %.0f, %s per second). Ratio to Stan: min %s (%s), median %s, max %s. Largest R-hat %.3f (%s).",
        qs[w], s[qs[w], "ess_bulk"], f(rate[w]), f(min(ratios, na.rm = TRUE)), qs[which.min(ratios)],
        f(median(ratios, na.rm = TRUE)), f(max(ratios, na.rm = TRUE)), max(s$rhat), s$variable[which.max(s$rhat)])
  } else {
    add("Slowest quantity: %s (ESS %.0f, %s per second). Largest R-hat %.3f (%s).",
        qs[w], s[qs[w], "ess_bulk"], f(rate[w]), max(s$rhat), s$variable[which.max(s$rhat)])
  }
  add("")
  # chains that disagree show in their own means
  add("Per-chain means of the three quantities of lowest ESS:")
  add("")
  for (q in qs[order(s[qs, "ess_bulk"])[1:3]])
    add("- %s: %s", q, paste(f(apply(arr[, , q], 2, mean), 4), collapse = ", "))
  add("")
  slowest[[length(slowest) + 1]] <- c(info[["sampler"]], info[["options"]], qs[w], f(rate[w]),
                                      sprintf("%.0f", min(s$ess_bulk)), sprintf("%.3f", max(s$rhat)), info[["seconds"]])
}
ws <- which.min(stan$ess_s)
add("## Slowest quantity of each")
add("")
add("| run | options | slowest quantity | its ESS/s | min ESS | max R-hat | whole call (s) |")
add("|---|---|---|---|---|---|---|")
for (v in slowest) add("| ours, %s | `%s` | %s | %s | %s | %s | %s |", v[1], if (v[2] == "") "(defaults)" else v[2], v[3], v[4], v[5], v[6], v[7])
if (nrow(stan) > 0) add("| Stan (stored) | | %s | %s | | | |", stan$quantity[ws], f(stan$ess_s[ws]))
writeLines(out, result)
cat(out, sep = "\n")
