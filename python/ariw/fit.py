"""The result of ariw.estimate: the draws of every chain, the path's
summaries, diagnostics, the summary table and the figures."""

import os
import warnings

import numpy as np

from .diagnostics import rhat_ess
from .errors import ToolboxError, ToolboxWarning

QUANTILE_LEVELS = (0.05, 0.5, 0.95)


def _quantile(a, axis):
    """Octave's quantile (its default method 5: piecewise linear with
    p(k) = (k - 0.5) / N), NumPy's "hazen"; the levels on the last axis."""
    return np.moveaxis(np.quantile(a, QUANTILE_LEVELS, axis=axis, method="hazen"), 0, -1)


def path_summaries(chains, n, T, block_doubles=2 ** 23):
    """The path's summaries over the kept draws of all chains (each chain's
    "paths" n-by-n-by-T-by-D): sigma_mean, the quantiles of Sigma_t and of
    the correlations, the log-variances lv (n-by-T-by-draws, the chains one
    after another), their mean and quantiles, and sigma_T. The paths are read
    a block of times at a time (block_doubles, 64 MB by default, caps a
    block) so that no copy of all of them is made: a long run's paths take
    gigabytes. Each summary is computed on the same vectors as over the whole
    array, so the values are the same."""
    K = sum(c["paths"].shape[3] for c in chains)
    nq = len(QUANTILE_LEVELS)
    s = {"sigma_mean": np.zeros((n, n, T)), "sigma_quantiles": np.zeros((n, n, T, nq)),
         "corr_quantiles": np.zeros((n, n, T, nq)), "lv": np.zeros((n, T, K), order="F")}
    step = max(1, block_doubles // max(1, n * n * K))
    for t0 in range(0, T, step):
        ts = slice(t0, min(T, t0 + step))
        block = np.concatenate([c["paths"][:, :, ts, :] for c in chains], axis=3)
        s["sigma_mean"][:, :, ts] = block.mean(axis=3)
        s["sigma_quantiles"][:, :, ts] = _quantile(block, 3)
        sd = np.sqrt(np.stack([block[i, i] for i in range(n)]))   # n-by-times-by-draws
        block /= sd[:, None] * sd[None, :]
        s["corr_quantiles"][:, :, ts] = _quantile(block, 3)
        del block
        s["lv"][:, ts] = 2 * np.log(sd)
    s["logvar_mean"] = s["lv"].mean(axis=2)
    s["logvar_quantiles"] = _quantile(s["lv"], 2)
    s["sigma_T"] = np.concatenate([c["paths"][:, :, T - 1, :] for c in chains], axis=2)
    return s


def _lower(n):
    """Positions (column-major) of the entries on and below the diagonal."""
    return np.flatnonzero(np.tril(np.ones((n, n), dtype=bool)).ravel(order="F"))


def param_rows(V, n):
    """The scalar parameters of draw vectors [a; vec C; nu; vec G] (columns
    of V), one row per draw, in the order of param_symbols."""
    a, Cm, nu, G = V[:n], V[n:n + n * n], V[n + n * n], V[n + n * n + 1:]
    return np.vstack([G, a, Cm[_lower(n)], nu[None, :]]).T.copy()


def param_symbols(n, p):
    """Short names of the scalar parameters in the order of the fit's columns:
    mu(i), PHI(i,j), B(i,j) (column by column), A(i,i), C(i,j) on and below
    the diagonal, nu."""
    low = _lower(n)
    s = [f"mu({i})" for i in range(1, n + 1)]
    s += [f"PHI({i},{j})" for j in range(1, p + 1) for i in range(1, n + 1)]
    s += [f"B({i},{j})" for j in range(1, n + 1) for i in range(1, n + 1)]
    s += [f"A({i},{i})" for i in range(1, n + 1)]
    s += [f"C({r % n + 1},{r // n + 1})" for r in low]
    return s + ["nu"]


def param_labels(names, lags, exogenous_names):
    """Readable names in the same order ('inflation <- T-bill rate (lag 1)',
    'A: inflation', 'C: GDP growth, inflation', 'nu') and the n-by-k grid of
    the coefficients' labels."""
    n = len(names)
    regressors = ["constant"] + [f"{names[j]} (lag {l})" for l in range(1, lags + 1) for j in range(n)]
    regressors += list(exogenous_names) + [f"log var({s})" for s in names]
    coef = [[f"{names[i]} <- {r}" for r in regressors] for i in range(n)]
    labels = [coef[i][c] for c in range(len(regressors)) for i in range(n)]
    labels += [f"A: {s}" for s in names]
    for r in _lower(n):
        i, j = r % n, r // n
        labels.append(f"C: {names[i]}" if i == j else f"C: {names[j]}, {names[i]}")
    return labels + ["nu"], coef


def _check_file(file, me):
    ext = os.path.splitext(file)[1].lower()
    if ext not in (".png", ".pdf", ".svg"):
        raise ToolboxError("ariw:badValue", f"{me}: file must end in .png, .pdf or .svg; it is {file}")
    folder = os.path.dirname(os.path.abspath(file))
    if not os.path.isdir(folder):
        raise ToolboxError("ariw:badValue", f"{me}: the folder of {file} does not exist")


def _figure(rows, cols, title):
    # A Figure with the Agg canvas, not pyplot: headless, and no global state.
    from matplotlib.figure import Figure
    fig = Figure(figsize=(3.6 * cols + 0.6, 2.6 * rows + 0.9), layout="constrained")
    axes = fig.subplots(rows, cols, squeeze=False)
    if title:
        fig.suptitle(title)
    return fig, axes


def _finish(fig, unused, file):
    """Hides the panels left over in the grid and writes the figure."""
    for ax in unused:
        ax.set_visible(False)
    if file is not None:
        fig.savefig(file)
    return fig


def _time_axis(dates, T):
    """The x values of the plots (dates as numbers where they are, row numbers
    otherwise) and the axis label."""
    try:
        import pandas as pd
        if isinstance(dates, pd.PeriodIndex):
            dates = dates.to_timestamp()
        if isinstance(dates, pd.DatetimeIndex):
            return dates.to_pydatetime(), "date"
    except ImportError:
        pass
    t = np.asarray(dates, dtype=float) if dates is not None and len(dates) == T else np.arange(1, T + 1.0)
    consecutive = np.all(t == np.floor(t)) and np.all(np.diff(t) == 1) and t[0] <= T
    return t, "time index" if consecutive else "date"


def _few_ticks(ax, dated):
    """At most about five labels on the time axis, so that years do not run
    into each other in a narrow panel."""
    from matplotlib.dates import AutoDateLocator, ConciseDateFormatter
    from matplotlib.ticker import MaxNLocator
    if dated:
        locator = AutoDateLocator(minticks=3, maxticks=6)
        ax.xaxis.set_major_locator(locator)
        ax.xaxis.set_major_formatter(ConciseDateFormatter(locator))
    else:
        ax.xaxis.set_major_locator(MaxNLocator(5, integer=True))


def _future_axis(dates, T, h):
    """x values of the observed rows and of the h rows after them, continuing
    the dates at their spacing (row numbers without dates), and the label."""
    try:
        import pandas as pd
        if isinstance(dates, pd.PeriodIndex):
            ahead = dates[-1] + np.arange(1, h + 1)
            return dates.to_timestamp().to_pydatetime(), pd.PeriodIndex(ahead).to_timestamp().to_pydatetime(), "date"
        if isinstance(dates, pd.DatetimeIndex):
            step = np.median(np.diff(dates.values.astype("datetime64[ns]").astype(np.int64)))
            ahead = pd.to_datetime(dates.values[-1].astype("datetime64[ns]").astype(np.int64) + step * np.arange(1, h + 1))
            return dates.to_pydatetime(), ahead.to_pydatetime(), "date"
    except ImportError:
        pass
    t, label = _time_axis(dates, T)
    step = np.median(np.diff(t)) if T >= 2 else 1.0
    return t, t[-1] + step * np.arange(1, h + 1), label


class Incomplete:
    """What ariw.estimate returns when max_sweeps stopped its chains before
    their end: complete (False), sweeps_done (per chain), sweeps_total,
    checkpoint (the prefix the chains continue from) and options. The same
    call without max_sweeps (or another with it) continues them."""

    complete = False

    def __init__(self, sweeps_done, sweeps_total, checkpoint, options):
        self.sweeps_done, self.sweeps_total = sweeps_done, sweeps_total
        self.checkpoint, self.options = checkpoint, options

    def __repr__(self):
        return (f"<ariw Incomplete: {list(map(int, self.sweeps_done))} of {self.sweeps_total} sweeps per chain, "
                f"checkpoint {self.checkpoint!r}>")


def _block_diagnostics(info, o, keep):
    """The block samplers' own diagnostics over the kept iterations (keep),
    one entry per chain, from each chain's info rows. For 'nuts' (ten rows:
    accept statistic, log density, tree depth, failures, log step size,
    accepted path-conditioned, divergent, accepted innovation-held, leapfrog
    steps, energy) acceptance is the mean accept statistic and loglik the log
    density of the position; divergences, tree depth, leapfrog steps, step
    size and E-BFMI are added, as in the toolbox."""
    b = o["burnin"]
    d = {"acceptance": np.array([i[0, keep].mean() for i in info]),
         "failures": np.array([i[3, keep].sum() for i in info]),
         "loglik": np.column_stack([i[1, keep] for i in info]),
         "warmup_acceptance": np.array([i[0, :b].mean() if b else np.nan for i in info]),
         "path_acceptance": np.array([i[5, keep].mean() for i in info]),
         "innovation_acceptance": np.array([i[7, keep].mean() for i in info])}
    if o["sampler"] != "nuts":
        d["min_filter_ess"] = np.array([i[2, keep].min() for i in info])
        d["proposal_scale"] = np.array([np.exp(i[4, keep.stop - 1]) for i in info])
        d["filter_moves"] = np.array([bool(np.all(i[6, keep])) for i in info])
        return d
    d["divergences"] = np.array([int(i[6, keep].sum()) for i in info])
    d["warmup_divergences"] = np.array([int(i[6, :b].sum()) for i in info])
    d["tree_depth_mean"] = np.array([i[2, keep].mean() for i in info])
    d["tree_depth_max"] = np.array([int(i[2, keep].max()) for i in info])
    d["max_depth_hits"] = np.array([int(np.sum(i[2, keep] >= o["max_depth"])) for i in info])
    d["leapfrogs_mean"] = np.array([i[8, keep].mean() for i in info])
    d["step_size"] = np.array([np.exp(i[4, keep.stop - 1]) for i in info])
    d["ebfmi"] = np.array([_ebfmi(i[9, keep]) for i in info])
    return d


def _ebfmi(energy):
    """Sum of squared changes of the energy between iterations over the sum
    of its squared deviations (Betancourt's E-BFMI)."""
    if energy.size < 2:
        return np.nan
    return float(np.sum(np.diff(energy) ** 2) / np.sum((energy - energy.mean()) ** 2))


class Fit:
    """What ariw.estimate returns. Attributes (n series, T rows after the
    lags, C chains of D draws, P scalar parameters):

    y, x             the data as used (T-by-n, T-by-p); dates (T), names, lags,
                     exogenous_names
    param_names      the P parameters' readable names; param_symbols the short ones
    param_draws      (C*D)-by-P, chain after chain; chain: the chain of each row
    draws            the draws labelled: an xarray DataArray (chain, draw,
                     parameter) where xarray is installed, else a C-by-D-by-P array
    draw_vectors     per chain, the estimator's draw vectors [a; vec C; nu; vec G]
    sigma_mean       n-by-n-by-T posterior mean of Sigma_t
    sigma_quantiles  n-by-n-by-T-by-3 (5, 50, 95 %), corr_quantiles the same
                     of the correlations, logvar_mean n-by-T, logvar_quantiles
                     n-by-T-by-3; sigma_T n-by-n-by-(C*D), the last matrix of
                     every kept path; paths (with keep_paths) n-by-n-by-T-by-(C*D)
    rhat, ess_bulk   per parameter (ariw.rhat_ess); logvar_rhat, logvar_ess n-by-T
    acceptance       per chain; neff_chain T-by-C, neff_mean T: the filter's
                     mean effective sample size
    diagnostics      per chain: acceptance, failures, loglik (D-by-C),
                     warmup_acceptance, path_acceptance, innovation_acceptance;
                     'pmmh' and 'gibbs' also min_filter_ess, proposal_scale,
                     filter_moves; 'nuts' (acceptance: the mean accept
                     statistic, loglik: the log density of the position)
                     divergences, warmup_divergences, tree_depth_mean,
                     tree_depth_max, max_depth_hits, leapfrogs_mean,
                     step_size, ebfmi; sampler_report() prints them in words
    prior, start, options, sampler, timing; complete (True)
    """

    complete = True

    @classmethod
    def _assemble(cls, chains, y, x, lags, names, dates, exogenous_names, prior, ols, start, options, seconds):
        self = cls()
        o = options
        C, D = len(chains), o["draws"]
        T, n = y.shape
        p = x.shape[1]
        self.y, self.x, self.lags, self.names, self.dates = y, x, lags, names, dates
        self.exogenous_names = exogenous_names
        self.prior, self.start, self.options, self.sampler = prior, start, o, o["sampler"]
        self.ols = ols
        self.draw_vectors = [c["draws"] for c in chains]
        self.chain = np.repeat(np.arange(1, C + 1), D)
        V = np.concatenate(self.draw_vectors, axis=1)           # L-by-(C*D)
        self.param_draws = param_rows(V, n)
        self.param_symbols = param_symbols(n, p)
        self.param_names, coef = param_labels(names, lags, exogenous_names)
        s = path_summaries(chains, n, T)
        self.sigma_T = s["sigma_T"]
        self.quantile_levels = QUANTILE_LEVELS
        self.sigma_mean, self.sigma_quantiles = s["sigma_mean"], s["sigma_quantiles"]
        self.corr_quantiles = s["corr_quantiles"]
        lv = s["lv"]
        self.logvar_mean, self.logvar_quantiles = s["logvar_mean"], s["logvar_quantiles"]
        del s
        if o["keep_paths"]:
            self.paths = np.concatenate([c["paths"] for c in chains], axis=3)
        kept = D * o["thin"]
        self.acceptance = np.array([c["accepted"] / kept for c in chains])
        self.neff_chain = np.column_stack([c["neff_sum"] / kept for c in chains])
        self.neff_mean = self.neff_chain.mean(axis=1)
        self.particles = o["particles"]
        P = self.param_draws.shape[1]
        if D >= 4:
            self.rhat, self.ess_bulk = rhat_ess(self.param_draws.reshape(C, D, P).transpose(1, 0, 2))
            r, e = rhat_ess(lv.reshape(n * T, C, D, order="F").transpose(2, 1, 0))
            self.logvar_rhat, self.logvar_ess = r.reshape(n, T, order="F"), e.reshape(n, T, order="F")
        else:
            self.rhat = self.ess_bulk = np.full(P, np.nan)
            self.logvar_rhat = self.logvar_ess = np.full((n, T), np.nan)
        keep = slice(o["burnin"], o["burnin"] + kept)
        info = [c["info"] for c in chains]
        self.diagnostics = _block_diagnostics(info, o, keep)
        secs = np.array([c["seconds"] for c in chains])
        self.timing = {"chain_seconds": secs, "sweep_seconds": secs / (o["burnin"] + kept), "total_seconds": seconds}
        self._prior_warning(coef)
        return self

    def _prior_warning(self, coef):
        """ariw:priorDominates: coefficients of [mu, PHI] whose posterior median
        lies more than 3 least-squares standard errors from least squares where
        the prior is tight enough to have moved them there."""
        n, p = len(self.names), self.x.shape[1]
        k1 = 1 + p
        med = np.median(self.param_draws, axis=0)
        G = med[:n * k1].reshape(n, k1, order="F").copy()
        B = med[n * k1:n * k1 + n * n].reshape(n, n, order="F")
        G[:, 0] += B @ self.logvar_mean.mean(axis=1)
        se, ls = self.ols["se"], self.ols["G"]
        z = np.abs(G - ls) / se
        sd = self.prior["coef_sd"][:, :k1]
        shift = np.abs(ls - self.prior["coef_mean"][:, :k1]) * se ** 2 / (se ** 2 + sd ** 2)
        bad = np.flatnonzero(((z > 3) & (shift > se)).ravel(order="F"))
        if bad.size == 0:
            return
        zf, Gf, lsf = z.ravel(order="F"), G.ravel(order="F"), ls.ravel(order="F")
        bad = bad[np.argsort(-zf[bad], kind="stable")]
        shown = bad[:6]
        what = ", ".join(f"{coef[c % n][c // n]} (median {Gf[c]:.3g}, least squares {lsf[c]:.3g}, "
                         f"{zf[c]:.1f} standard errors away)" for c in shown)
        more = f" and {bad.size - shown.size} more" if bad.size > shown.size else ""
        warnings.warn(ToolboxWarning("ariw:priorDominates", (
            f"ariw.estimate: the prior holds {what}{more} more than 3 standard errors from least squares; if the "
            "data should decide, widen prior['coef_sd'] for them (docs/estimation.md, priors)")), stacklevel=3)

    @property
    def draws(self):
        ids = np.unique(self.chain)      # the chain numbers (a subset with chain_ids)
        C = ids.size
        D = self.param_draws.shape[0] // C
        a = self.param_draws.reshape(C, D, -1)
        try:
            import xarray as xr
        except ImportError:
            return a
        return xr.DataArray(a, dims=("chain", "draw", "parameter"),
                            coords={"chain": ids, "draw": np.arange(D),
                                    "parameter": self.param_names, "symbol": ("parameter", self.param_symbols)},
                            name="draws")

    def summary(self):
        """A pandas DataFrame, one row per parameter (index: its name): mean,
        sd, q05, q50, q95 (over all kept draws, Octave's quantiles), rhat and
        ess (split R-hat and bulk ESS), as ariw_summary's table."""
        import pandas as pd
        Dm = self.param_draws
        Q = _quantile(Dm, 0)
        return pd.DataFrame({"symbol": self.param_symbols, "mean": Dm.mean(axis=0), "sd": Dm.std(axis=0, ddof=1),
                             "q05": Q[:, 0], "q50": Q[:, 1], "q95": Q[:, 2], "rhat": self.rhat, "ess": self.ess_bulk},
                            index=pd.Index(self.param_names, name="parameter"))

    def __repr__(self):
        C = np.unique(self.chain).size
        return (f"<ariw Fit: {len(self.names)} series ({', '.join(self.names)}), T = {self.y.shape[0]}, "
                f"lags = {self.lags}, {C} chains x {self.options['draws']} draws, sampler {self.sampler}>")

    def __str__(self):
        return repr(self) + "\n" + self.sampler_report()

    def sampler_report(self):
        """The sampler's diagnostics as the lines ariw_summary prints, with a
        warning in words where one is bad: for 'nuts' the accept statistic,
        step sizes, tree depth, divergences and E-BFMI; for 'pmmh' and
        'gibbs' the acceptance of the moves of A, C and nu; where an R-hat
        is above 1.01, the worst parameter's mean per chain."""
        d, o = self.diagnostics, self.options
        out = []
        if len(o.get("draws_stages", ())) > 1:
            r = o["draws_auto"]
            out.append("draws 'auto' continued the chains: " + " -> ".join(str(s) for s in o["draws_stages"])
                       + f" draws each (to bulk ESS >= {r['ess']} and R-hat <= {r['rhat']:.2f} for")
            out.append(f"  every parameter, at most {r['max']})")
        fails = int(np.sum(d["failures"]))
        if self.sampler == "nuts":
            iters = o["draws"] * o["thin"] * d["divergences"].size
            div, hits = int(d["divergences"].sum()), int(d["max_depth_hits"].sum())
            out.append(f"sampler: NUTS (gradient-based, C++); accept statistic {d['acceptance'].mean():.2f} "
                       f"(target {o['adapt_delta']:.2f}), step size " + ", ".join(f"{s:.3g}" for s in d["step_size"]))
            out.append(f"tree depth: mean {d['tree_depth_mean'].mean():.1f}, max {int(d['tree_depth_max'].max())}; "
                       f"max_depth {o['max_depth']} reached in {hits} of {iters} iterations; "
                       f"{d['leapfrogs_mean'].mean():.0f} leapfrog steps per iteration")
            out.append(f"divergent transitions: {div} after warm-up; E-BFMI per chain: "
                       + ", ".join(f"{e:.2f}" for e in d["ebfmi"]))
            if o["path_steps"] > 0:
                out.append(f"acceptance of the moves of A, C, nu given the path: {d['path_acceptance'].mean():.2f}")
            if div > 0:
                out.append(f"  warning: {div} divergent transitions: the trajectories met curvature the step size "
                           "cannot follow, so part of")
                out.append("  the posterior may be missed and the estimates biased; raise adapt_delta (e.g. 0.95) "
                           "for smaller steps.")
            low = np.flatnonzero(d["ebfmi"] < 0.3) + 1
            if low.size:
                out.append(f"  warning: E-BFMI below 0.3 in chain{'s' if low.size > 1 else ''} "
                           f"{', '.join(str(c) for c in low)}: the momenta explore the energy slowly, so the tails "
                           "may be")
                out.append("  explored poorly; run longer and compare the chains before relying on the bands.")
            if hits > 0.1 * iters:
                out.append(f"  warning: {100 * hits / iters:.0f}% of the trajectories were cut at max_depth = "
                           f"{o['max_depth']}: the sampler moves less per iteration than")
                out.append("  it could; raise max_depth (each step deeper doubles the cost of an iteration).")
        else:
            pmmh = self.sampler == "pmmh"
            on = d["filter_moves"]
            name = "particle marginal Metropolis-Hastings" if pmmh else "particle Gibbs (C++)"
            line = f"sampler: {name}; acceptance of the moves of A, C, nu (mean over chains):"
            if pmmh and on.any():
                line += f" filter-based {d['acceptance'][on].mean():.2f},"
            line += (f" given the path {d['path_acceptance'].mean():.2f}, with the path "
                     f"{d['innovation_acceptance'].mean():.2f}")
            out.append(line)
            if pmmh and on.all():
                sd = np.std(d["loglik"], axis=0, ddof=1).mean() if d["loglik"].shape[0] > 1 else np.nan
                out.append(f"log-likelihood estimate: sd over kept draws {sd:.2f} (mean over chains)")
            if pmmh and not on.all():
                out.append(f"  note: in {int((~on).sum())} of {on.size} chains the warm-up accepted under 1% of the "
                           "filter-based moves (a likelihood estimate too noisy")
                out.append("  for them): those chains ran with the path-conditioned moves only; more particles "
                           "would bring them back.")
            if pmmh and on.any() and d["acceptance"][on].mean() < 0.05:
                out.append("  warning: the filter-based proposals are rarely accepted, so the chains move slowly; "
                           "raise particles (a noisy likelihood estimate) or burnin (a proposal not yet learnt).")
        if fails > 0:
            out.append(f"  warning: {fails} iterations met a numerical failure (a matrix not positive definite); "
                       "they were rejected.")
        out.extend(self._agreement_lines())
        return "\n".join(out)

    def _agreement_lines(self):
        # R-hat above 1.01: the row with the worst R-hat, its mean in each
        # chain and the chain farthest from the others' mean (as ariw_summary
        # prints under its table): a chain that spent part of the run in
        # another region of the posterior shows there.
        rhat = np.asarray(self.rhat, dtype=float)
        if not (rhat.size and np.nanmax(rhat) > 1.01):
            return []
        out = [f"  warning: R-hat above 1.01 for {int(np.sum(rhat > 1.01))} of {rhat.size} parameters: the chains "
               "do not agree yet; run longer (draws, burnin) before relying on them."]
        ids = np.unique(self.chain)
        if ids.size > 1:
            k = int(np.nanargmax(rhat))
            m = np.array([self.param_draws[self.chain == c, k].mean() for c in ids])
            others = np.array([np.delete(m, j).mean() for j in range(m.size)])
            far = ids[int(np.argmax(np.abs(m - others)))]
            out.append(f"  worst: {self.param_names[k]} (R-hat {rhat[k]:.3f}); its mean per chain: "
                       + ", ".join(f"{v:.4g}" for v in m) + f"; chain {far} lies farthest from the others")
        return out

    def params(self, r):
        """The parameters of draw r (a row of param_draws) as a dict of
        arrays: A (diagonal), C, nu, mu, PHI, B."""
        n, p = len(self.names), self.x.shape[1]
        k = 1 + p + n
        v = self.param_draws[r]
        G = v[:n * k].reshape(n, k, order="F")
        C = np.zeros(n * n)
        C[_lower(n)] = v[n * k + n:-1]
        C = C.reshape(n, n, order="F")
        C = np.tril(C) + np.tril(C, -1).T
        return {"A": np.diag(v[n * k:n * k + n]), "C": C, "nu": float(v[-1]), "mu": G[:, 0], "PHI": G[:, 1:1 + p],
                "B": G[:, 1 + p:]}

    def forecast(self, h, exogenous=None, draws=None, paths=None, quantiles=(0.05, 0.25, 0.5, 0.75, 0.95),
                 rng=None):
        """Draws from the posterior predictive density of y_T+1 ... y_T+h and
        Sigma_T+1 ... Sigma_T+h, as ariw_forecast: for each posterior draw and
        its path's last matrix Sigma_T, `paths` futures simulated forward
        (Sigma_T+s | Sigma_T+s-1 ~ IW(nu, (nu - n - 1)(C + A Sigma_T+s-1 A)),
        then the levels with the previous levels, observed then simulated, as
        lags and the h-by-q future `exogenous` columns). draws: at most this
        many posterior draws, evenly spaced; paths: default about 1000
        futures in all; rng: a numpy Generator or seed (NumPy's generators,
        so the values are not Octave's). Returns a dict: horizon, names, y
        (n-by-h-by-D), sigma (n-by-n-by-h-by-D), y_mean, y_quantiles and
        sd_quantiles (n-by-h-by-len(quantiles), Octave's quantile method),
        quantiles, draws, paths."""
        from .entries import iw_innovations
        from .variates import iw_variates
        me = "Fit.forecast"
        if not (isinstance(h, (int, np.integer)) and not isinstance(h, bool) and h >= 1):
            raise ToolboxError("ariw:badValue", f"{me}: h must be a whole number >= 1 (periods ahead); it is {h!r}")
        T, n = self.y.shape
        L, q = self.lags, len(self.exogenous_names)
        R = self.param_draws.shape[0]
        if q > 0:
            Z = None if exogenous is None else np.asarray(exogenous, dtype=np.float64).reshape(h, -1)
            if Z is None or Z.shape != (h, q) or not np.isfinite(Z).all():
                raise ToolboxError("ariw:badShape", f"{me}: the fit has {q} exogenous columns: exogenous must be a "
                                                    f"finite h-by-q = {h}-by-{q} matrix of their values at T+1 ... T+{h}")
        elif exogenous is not None and np.size(exogenous):
            raise ToolboxError("ariw:badShape", f"{me}: the fit has no exogenous columns, so exogenous must be empty")
        else:
            Z = np.zeros((h, 0))
        draws = R if draws is None else draws
        if not (isinstance(draws, (int, np.integer)) and draws >= 1):
            raise ToolboxError("ariw:badValue", f"{me}: draws must be a whole number >= 1")
        pick = np.arange(R) if R <= draws else np.unique(np.round(np.linspace(0, R - 1, draws)).astype(int))
        K = max(1, -(-1000 // pick.size)) if paths is None else paths
        if not (isinstance(K, (int, np.integer)) and K >= 1):
            raise ToolboxError("ariw:badValue", f"{me}: paths must be a whole number >= 1")
        qs = np.atleast_1d(np.asarray(quantiles, dtype=np.float64))
        if qs.size == 0 or not np.all((qs >= 0) & (qs <= 1)):
            raise ToolboxError("ariw:badValue", f"{me}: quantiles must be probabilities in [0, 1]")
        rng = np.random.default_rng(rng)
        D = pick.size * K
        ys, sig = np.zeros((n, h, D)), np.zeros((n, n, h, D))
        d = 0
        for r in pick:
            P = self.params(r)
            f = P["nu"] - n - 1
            W = iw_innovations(*iw_variates(n, P["nu"], h, K, rng=rng))       # IW(nu, I), n-by-n-by-h-by-K
            E = rng.standard_normal((n, h, K))
            for k in range(K):
                S = self.sigma_T[:, :, r]
                lags = [self.y[T - l] for l in range(1, L + 1)]              # y_T, y_T-1, ...
                for s in range(h):
                    Psi = f * (P["C"] + P["A"] @ S @ P["A"].T)
                    Lc = np.linalg.cholesky((Psi + Psi.T) / 2)
                    S = Lc @ W[:, :, s, k] @ Lc.T                               # IW(nu, Psi) from IW(nu, I)
                    S = (S + S.T) / 2
                    x = np.concatenate(lags + [Z[s]]) if (L or q) else np.zeros(0)
                    yn = P["mu"] + P["PHI"] @ x + P["B"] @ np.log(np.diag(S)) + np.linalg.cholesky(S) @ E[:, s, k]
                    lags = [yn] + lags[:-1] if L else lags
                    ys[:, s, d] = yn
                    sig[:, :, s, d] = S
                d += 1
        across = lambda a: np.moveaxis(np.quantile(a, qs, axis=2, method="hazen"), 0, -1)
        sd = np.sqrt(np.stack([sig[i, i] for i in range(n)]))
        return {"horizon": np.arange(1, h + 1), "names": list(self.names), "y": ys, "sigma": sig,
                "y_mean": ys.mean(axis=2), "y_quantiles": across(ys), "sd_quantiles": across(sd),
                "quantiles": qs, "draws": pick.size, "paths": K}

    def irf(self, shock=(1, 1), horizon=20, paths=500, start="last", draws=200, quantiles=(0.05, 0.5, 0.95),
            rng=None):
        """Impulse responses of the log-variances, variances and levels to a
        shock to one element of the covariance, as ariw_irf: for each of at
        most `draws` posterior draws (evenly spaced), `paths` inverse-Wishart
        innovations and level shocks are drawn, ariw.logvol_response is
        called with the impulse and without it on the SAME innovations, and
        the response is the difference of the path means. The impulse is one
        recursive (Cholesky, vech order) standard deviation of Sigma_1(i, j).

        shock: a series name (its variance), two names (their covariance),
        indices (i, j) or i counted from 1, or [q] a position in vech order.
        start: the covariance before horizon 1: 'last' (sigma_mean at T),
        'stationary' (S = C + A S A', per draw) or an n-by-n matrix. rng: a
        NumPy Generator or seed (NumPy's generators: not Octave's values).
        Draws with nu <= n + 3, where the impulse is undefined, are left out.
        Returns a dict: horizon, shock ((i, j), i >= j), shock_text,
        shock_size, impact (n-by-n-by-R), logvar, var, level (n-by-H-by-R),
        logvar_bands, var_bands, level_bands (n-by-H-by-len(quantiles)),
        responds (per series, False where the response is zero everywhere),
        names, quantiles, paths, draws, skipped."""
        from .entries import iw_innovations, logvol_response
        from .variates import elimdup, iw_variates
        me = "Fit.irf"
        n = len(self.names)
        ij = self._shock(shock, me)
        for name, v in (("horizon", horizon), ("paths", paths), ("draws", draws)):
            if not (isinstance(v, (int, np.integer)) and not isinstance(v, bool) and v >= 1):
                raise ToolboxError("ariw:badValue", f"{me}: horizon, paths and draws must be whole numbers >= 1")
        qs = np.atleast_1d(np.asarray(quantiles, dtype=np.float64))
        if qs.size == 0 or not np.all((qs >= 0) & (qs <= 1)):
            raise ToolboxError("ariw:badValue", f"{me}: quantiles must be probabilities in [0, 1]")
        if isinstance(start, str):
            if start not in ("last", "stationary"):
                raise ToolboxError("ariw:badValue", f"{me}: start must be an n-by-n matrix, 'stationary' or 'last'; "
                                                    f"it is '{start}'")
            if start == "last" and not hasattr(self, "sigma_mean"):
                raise ToolboxError("ariw:badValue", f"{me}: start 'last' needs a fit with sigma_mean")
        else:
            start = np.asarray(start, dtype=np.float64)
            if start.shape != (n, n):
                raise ToolboxError("ariw:badShape", f"{me}: start must be {n}-by-{n}")
        rng = np.random.default_rng(rng)
        R = self.param_draws.shape[0]
        pick = np.arange(R) if R <= draws else np.unique(np.round(np.linspace(0, R - 1, draws)).astype(int))
        H, K, lags = horizon, paths, self.lags
        L, Dm = elimdup(n)
        m = n * (n + 1) // 2
        nirf = float((ij[1] - 1) * n - (ij[1] - 1) * (ij[1] - 2) // 2 + (ij[0] - ij[1] + 1))
        out = {key: [] for key in ("logvar", "var", "level", "impact")}
        for r in pick:
            P = self.params(r)
            if pick.size > 1 and not P["nu"] > n + 3:
                continue
            if isinstance(start, str) and start == "last":
                S0 = self.sigma_mean[:, :, -1]
            elif isinstance(start, str):
                rho = np.max(np.abs(np.linalg.eigvals(P["A"])))
                if rho >= 1:
                    raise ToolboxError("ariw:badValue", f"{me}: A has spectral radius {rho:g} >= 1: Sigma_t has no "
                                                        "stationary mean; give the starting covariance with start")
                S0 = np.linalg.solve(np.eye(n * n) - np.kron(P["A"], P["A"]), P["C"].ravel(order="F"))
                S0 = S0.reshape(n, n, order="F")
                S0 = (S0 + S0.T) / 2
            else:
                S0 = start
            W = iw_innovations(*iw_variates(n, P["nu"], K, H, rng=rng))
            e = rng.standard_normal((n, K, H))
            args = (P["A"], P["B"], P["C"], np.asfortranarray(P["PHI"][:, :n * lags]), P["mu"][:, None], P["nu"],
                    float(H))
            rest = (np.zeros((n, max(1, lags))), S0, L @ S0.ravel(order="F"), np.eye(m), L, Dm,
                    W.reshape(n, n, K, H, order="F"), e)
            m1, S1, l1 = logvol_response(*args, nirf, *rest)[:3]
            m0, S0_, l0 = logvol_response(*args, 0.0, *rest)[:3]
            dl, dS = np.asarray(l1) - np.asarray(l0), np.asarray(S1) - np.asarray(S0_)
            out["level"].append((np.asarray(m1) - np.asarray(m0)).reshape(n, H, order="F"))
            out["logvar"].append(np.stack([np.diag(dl[:, :, h]) for h in range(H)], axis=1))
            out["var"].append(np.stack([np.diag(dS[:, :, h]) for h in range(H)], axis=1))
            out["impact"].append(dS[:, :, 0])                  # Sigma_1 is not drawn: the impulse itself
        if not out["impact"]:
            raise ToolboxError("ariw:badValue", f"{me}: every draw has nu <= n + 3 = {n + 3}, for which the impulse "
                                                "is undefined")
        res = {key: np.stack(v, axis=2) for key, v in out.items()}

        def bands(x):
            if x.shape[2] == 1:
                return np.repeat(x, qs.size, axis=2)
            return np.moveaxis(np.quantile(x, qs, axis=2, method="hazen"), 0, -1)

        # A response that is zero everywhere is structural (the recursive
        # impulse cannot reach that element): exactly 0 up to rounding.
        moved = lambda x: np.abs(x).max(axis=(1, 2)) > 1e-12 * max(np.abs(x).max(), np.finfo(float).tiny)
        i, j = ij
        text = (f"the variance of {self.names[i - 1]}" if i == j
                else f"the covariance of {self.names[j - 1]} and {self.names[i - 1]}")
        res.update({"horizon": np.arange(1, H + 1), "shock": ij, "shock_text": text, "names": list(self.names),
                    "shock_size": float(np.median(res["impact"][i - 1, j - 1, :])),
                    "responds": {key: moved(res[key]) for key in ("logvar", "var", "level")},
                    "logvar_bands": bands(res["logvar"]), "var_bands": bands(res["var"]),
                    "level_bands": bands(res["level"]), "quantiles": qs, "paths": K,
                    "draws": res["impact"].shape[2], "skipped": pick.size - res["impact"].shape[2]})
        return res

    def _shock(self, shock, me):
        """(i, j), i >= j, counted from 1, of the shocked element."""
        n = len(self.names)
        m = n * (n + 1) // 2
        if isinstance(shock, str):
            shock = (shock,)
        if isinstance(shock, list) and len(shock) == 1 and isinstance(shock[0], (int, np.integer)):
            q = shock[0]
            if not 1 <= q <= m:
                raise ToolboxError("ariw:badValue", f"{me}: shock [q] must hold a position q in 1 ... m = {m} of "
                                                    "vech(Sigma)")
            low = _lower(n)[q - 1]
            return (int(low % n) + 1, int(low // n) + 1)
        shock = tuple(shock) if isinstance(shock, (tuple, list)) else (shock,)
        if all(isinstance(s, str) for s in shock) and len(shock) in (1, 2):
            for s in shock:
                if s not in self.names:
                    raise ToolboxError("ariw:badValue", f"{me}: shock '{s}' is not a series of the model "
                                                        f"({', '.join(self.names)})")
            shock = tuple(self.names.index(s) + 1 for s in shock)
        elif not (len(shock) in (1, 2) and all(isinstance(s, (int, np.integer)) and not isinstance(s, bool)
                                                and 1 <= s <= n for s in shock)):
            raise ToolboxError("ariw:badValue", f"{me}: shock must name the shocked element of Sigma: a series name, "
                                                f"two names, indices (i, j) in 1 ... n = {n}, or [q] with q in 1 ... "
                                                f"{m} (vech order); the series are {', '.join(self.names)}")
        if len(shock) == 1:
            shock = shock * 2
        return (int(max(shock)), int(min(shock)))

    def plot_paths(self, file=None, title=None, names=None):
        """Standard deviations (one panel per series) and correlations (one per
        pair) over time: the posterior median with the 5-95 % band, as
        ariw_plot_paths. Written to `file` in the format its extension names
        (.png, .pdf, .svg). Returns the matplotlib Figure (headless: no pyplot)."""
        me = "Fit.plot_paths"
        if file is not None:
            _check_file(file, me)
        n, T = len(self.names), self.y.shape[0]
        names = list(names) if names is not None else self.names
        t, tlabel = _time_axis(self.dates, T)
        npanel = n + n * (n - 1) // 2
        cols = 3 if npanel == 3 else min(npanel, max(n, 2))
        rows = -(-npanel // cols)
        fig, axes = _figure(rows, cols, title)
        flat = axes.ravel()
        Q = self.sigma_quantiles
        panels = [(f"{names[i]}", "standard deviation", np.sqrt(Q[i, i]), (0, 0.3, 0.7)) for i in range(n)]
        panels += [(f"{names[i]} and {names[j]}", "correlation", self.corr_quantiles[i, j], (0.75, 0.15, 0.1))
                   for i in range(n) for j in range(i + 1, n)]
        for k, (heading, what, q, colour) in enumerate(panels):
            ax = flat[k]
            ax.fill_between(t, q[:, 0], q[:, 2], color=colour, alpha=0.25, linewidth=0)
            ax.plot(t, q[:, 1], color=colour, linewidth=1.2)
            ax.set_title(heading)
            ax.set_ylabel(what)
            if k + cols >= npanel:
                ax.set_xlabel(tlabel)
            ax.set_xlim(t[0], t[-1])
            _few_ticks(ax, t.dtype == object)
            ax.grid(True, alpha=0.3)
        return _finish(fig, flat[npanel:], file)

    def plot_irf(self, irf, file=None, show=("logvar", "var", "level"), title=None):
        """The responses of `irf` (from Fit.irf), one row of panels per series
        and one column per quantity in `show` ('logvar', 'var', 'level'): the
        middle quantile across draws with the band between the outer ones,
        and the zero line, as ariw_plot_irf. A series the shock cannot move
        under the recursive impulse says so instead of a flat line. Returns
        the Figure."""
        me = "Fit.plot_irf"
        if file is not None:
            _check_file(file, me)
        show = [show] if isinstance(show, str) else list(show)
        words = {"logvar": "log-variance", "var": "variance", "level": "level"}
        if not show or any(w not in words for w in show):
            raise ToolboxError("ariw:badValue", f"{me}: show must list some of 'logvar', 'var', 'level'")
        names, H = irf["names"], irf["horizon"]
        n = len(names)
        if title is None:
            lo, hi = irf["quantiles"][0], irf["quantiles"][-1]
            title = (f"Responses to a shock to {irf['shock_text']} (size {irf['shock_size']:.3g}); median and "
                     f"{100 * lo:g}-{100 * hi:g} % band over {irf['draws']} draws")
        fig, axes = _figure(n, len(show), title)
        for i in range(n):
            for c, what in enumerate(show):
                ax = axes[i, c]
                b = irf[what + "_bands"][i]
                ax.axhline(0, color="0.5", linewidth=0.7)
                if irf["responds"][what][i]:
                    if b.shape[1] >= 2:
                        ax.fill_between(H, b[:, 0], b[:, -1], color=(0, 0.3, 0.7), alpha=0.25, linewidth=0)
                    ax.plot(H, b[:, b.shape[1] // 2], color=(0, 0.3, 0.7), linewidth=1.2)
                else:
                    ax.text(0.5, 0.5, "no response: this element\ncomes earlier in the recursive order",
                            ha="center", va="center", transform=ax.transAxes, fontsize=8)
                ax.set_title(f"{words[what]} of {names[i]}", fontsize=9)
                if i == n - 1:
                    ax.set_xlabel("horizon")
                ax.grid(True, alpha=0.3)
        return _finish(fig, [], file)

    def plot_forecast(self, fc, file=None, last=40, title=None):
        """The forecast `fc` (from Fit.forecast), one panel per series: the
        last `last` observations, then the predictive median and the band
        between the outer quantiles. Returns the Figure."""
        me = "Fit.plot_forecast"
        if file is not None:
            _check_file(file, me)
        names = fc["names"]
        n, T = len(names), self.y.shape[0]
        h = fc["horizon"].size
        start = max(0, T - last)
        t_obs, t_fc, tlabel = _future_axis(self.dates, T, h)
        t_obs = t_obs[start:]
        if title is None:
            title = (f"Forecasts {h} periods ahead: median and {100 * fc['quantiles'][0]:g}-"
                     f"{100 * fc['quantiles'][-1]:g} % band of {fc['y'].shape[2]} simulated futures")
        cols = min(n, 3)
        fig, axes = _figure(-(-n // cols), cols, title)
        flat = axes.ravel()
        Q = fc["y_quantiles"]
        for i in range(n):
            ax = flat[i]
            ax.plot(t_obs, self.y[start:, i], color="k", linewidth=1)
            ax.fill_between(t_fc, Q[i, :, 0], Q[i, :, -1], color=(0, 0.3, 0.7), alpha=0.25, linewidth=0)
            ax.plot(t_fc, Q[i, :, Q.shape[2] // 2], color=(0, 0.3, 0.7), linewidth=1.2)
            ax.set_title(names[i])
            ax.set_xlabel(tlabel)
            _few_ticks(ax, t_fc.dtype == object)
            ax.grid(True, alpha=0.3)
        return _finish(fig, flat[n:], file)

    def plot_trace(self, params=None, file=None, title=None):
        """Trace plots, one panel per parameter and one line per chain, titled
        with R-hat and ESS, as ariw_plot_trace. params: names or symbols
        (default A(i,i), C(i,i), nu). Returns the Figure."""
        me = "Fit.plot_trace"
        if file is not None:
            _check_file(file, me)
        n = len(self.names)
        if params is None:
            idx = [self.param_symbols.index(s) for s in
                   [f"A({i},{i})" for i in range(1, n + 1)] + [f"C({i},{i})" for i in range(1, n + 1)] + ["nu"]]
        else:
            params = [params] if isinstance(params, str) else list(params)
            idx = []
            for s in params:
                if s in self.param_names:
                    idx.append(self.param_names.index(s))
                elif s in self.param_symbols:
                    idx.append(self.param_symbols.index(s))
                else:
                    raise ToolboxError("ariw:badValue", f"{me}: params must name parameters of the fit "
                                                        f"({', '.join(self.param_names)}); '{s}' is none")
        ids = np.unique(self.chain)
        C = ids.size
        D = self.param_draws.shape[0] // C
        if title is None:
            title = f"Trace plots: {C} chains x {D} draws (one colour per chain)"
        cols = min(len(idx), 3)
        rows = -(-len(idx) // cols)
        fig, axes = _figure(rows, cols, title)
        flat = axes.ravel()
        for k, q in enumerate(idx):
            ax = flat[k]
            for c in ids:
                ax.plot(np.arange(1, D + 1), self.param_draws[self.chain == c, q], linewidth=0.8, label=f"chain {c}")
            ax.set_title(f"{self.param_names[q]}   R-hat {self.rhat[q]:.3f}  ESS {self.ess_bulk[q]:.0f}", fontsize=9)
            if k + cols >= len(idx):
                ax.set_xlabel("kept draw")
            ax.grid(True, alpha=0.3)
        flat[0].legend(fontsize=7, loc="best")
        return _finish(fig, flat[len(idx):], file)
