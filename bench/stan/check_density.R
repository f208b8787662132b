# Points of the Stan program with its log density, for check_density.m.
#
#   Rscript bench/stan/check_density.R WORK MODEL
#
# WORK holds stan_data.R (bench/stan/run_ours.m wrote it), MODEL the
# compiled program (compare.R built it there). Writes WORK/points.txt:
# the data, the prior and, for each point, rstan's log_prob (on the
# constrained parameters: no Jacobian of Stan's own transforms) and every
# parameter, one "name value value ..." line each, column-major.
suppressPackageStartupMessages(library(rstan))
args <- commandArgs(trailingOnly = TRUE)
work <- normalizePath(args[1])
if (!file.exists(rstan_options("boost_lib")) && file.exists("/usr/include/boost/version.hpp"))
  rstan_options(boost_lib = "/usr/include")
rstan_options(auto_write = TRUE)
model <- stan_model(file = file.path(args[2], "ariw.stan"), model_name = "ariw")
sdata <- read_rdump(file.path(work, "stan_data.R"))
fit <- sampling(model, data = sdata, chains = 1, iter = 200, warmup = 100, seed = 5, refresh = 0)
e <- rstan::extract(fit, pars = c("G", "a", "C", "nu", "w", "z"))
n <- sdata$n; T <- sdata$T; m <- n * (n - 1) / 2
out <- file(file.path(work, "points.txt"), "w")
put <- function(name, v) writeLines(paste(c(name, sprintf("%.17g", as.vector(v))), collapse = " "), out)
for (nm in c("n", "T", "p", "y", "x", "coef_mean", "coef_sd", "A_beta", "C_dof", "C_mean", "nu_gamma", "nu0", "V0inv"))
  put(nm, sdata[[nm]])
set.seed(3)
points <- list()
for (i in c(10, 40, 70, 100)) {
  points[[length(points) + 1]] <- list(G = e$G[i, , ], a = e$a[i, ], C = e$C[i, , ], nu = e$nu[i],
                                       w = e$w[i, , ], z = array(e$z[i, , ], c(m, T)))
}
# and points away from the posterior: other nu, a, C, variates
base <- points[[1]]
points[[length(points) + 1]] <- modifyList(base, list(nu = n + 1.3, a = rep(0.3, n)))
points[[length(points) + 1]] <- modifyList(base, list(C = base$C * 5, w = matrix(rnorm(n * T), n, T),
                                                      z = array(rnorm(m * T), c(m, T))))
for (k in seq_along(points)) {
  pt <- points[[k]]
  lp <- log_prob(fit, unconstrain_pars(fit, pt), adjust_transform = FALSE)
  put(sprintf("lp%d", k), lp)
  for (nm in c("G", "a", "C", "nu", "w", "z")) put(sprintf("%s%d", nm, k), pt[[nm]])
}
close(out)
cat(sprintf("wrote %d points to %s\n", length(points), file.path(work, "points.txt")))
