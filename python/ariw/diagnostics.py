"""Split R-hat and bulk effective sample size of MCMC draws (Vehtari et al.
2021), as the toolbox's ariw_rhat_ess computes them.

Reference: A. Vehtari, A. Gelman, D. Simpson, B. Carpenter, P.-C. Buerkner
(2021), Rank-normalization, folding, and localization: an improved R-hat for
assessing convergence of MCMC, Bayesian Analysis 16(2), 667-718.
"""

import math
from statistics import NormalDist

import numpy as np

from .errors import ToolboxError

try:
    from scipy.special import erfinv as _erfinv
except ImportError:   # SciPy is optional: the same quantile through the standard normal's inverse
    _erfinv = None
    _inv_cdf = np.vectorize(NormalDist().inv_cdf, otypes=[float])


def _normal_quantile(u):
    """Phi^-1 of (u + 1) / 2 for u in (-1, 1): sqrt(2) erfinv(u), as Octave's."""
    if _erfinv is not None:
        return math.sqrt(2) * _erfinv(u)
    return _inv_cdf((u + 1) / 2)


def _rank_normal(s):
    """Ranks of all draws (ties averaged) mapped to normal quantiles
    Phi^-1((r - 3/8) / (S + 1/4))."""
    flat = s.ravel(order="F")
    S = flat.size
    order = np.argsort(flat, kind="stable")
    v = flat[order]
    first = np.concatenate([[True], np.diff(v) != 0])
    g = np.cumsum(first) - 1
    r = np.bincount(g, weights=np.arange(1, S + 1, dtype=float)) / np.bincount(g)
    z = np.empty(S)
    z[order] = _normal_quantile(2 * (r[g] - 3 / 8) / (S + 1 / 4) - 1)
    return z.reshape(s.shape, order="F")


def _split_rhat(z):
    N = z.shape[0]
    W = np.mean(np.var(z, axis=0, ddof=1))
    B = N * np.var(np.mean(z, axis=0), ddof=1)
    return math.sqrt(((N - 1) / N * W + B / N) / W)


def _ess(z):
    N, M = z.shape
    zc = z - z.mean(axis=0)
    L = 1 << int(math.ceil(math.log2(2 * N)))
    f = np.fft.fft(zc, L, axis=0)
    acov = np.real(np.fft.ifft(f * np.conj(f), axis=0))[:N, :] / N     # lags 0..N-1, divisor N
    mean_var = np.mean(acov[0, :]) * N / (N - 1)
    var_plus = mean_var * (N - 1) / N
    if M > 1:
        var_plus += np.var(np.mean(z, axis=0), ddof=1)
    rho = np.zeros(N)
    rho_even = 1.0
    rho[0] = 1.0
    rho_odd = 1 - (mean_var - np.mean(acov[1, :])) / var_plus
    rho[1] = rho_odd
    t = 0
    while t < N - 5 and rho_even + rho_odd > 0:
        t += 2
        rho_even = 1 - (mean_var - np.mean(acov[t, :])) / var_plus
        rho_odd = 1 - (mean_var - np.mean(acov[t + 1, :])) / var_plus
        if rho_even + rho_odd >= 0:
            rho[t] = rho_even
            rho[t + 1] = rho_odd
    max_t = t
    if rho_even > 0:
        rho[max_t] = rho_even
    # Geyer's initial monotone sequence over the pair sums
    t = 0
    while t <= max_t - 4:
        t += 2
        if rho[t] + rho[t + 1] > rho[t - 2] + rho[t - 1]:
            rho[t] = (rho[t - 2] + rho[t - 1]) / 2
            rho[t + 1] = rho[t]
    S = N * M
    tau = -1 + 2 * np.sum(rho[:max_t]) + rho[max_t]
    tau = max(tau, 1 / math.log10(S))
    return S / tau


def rhat_ess(x):
    """(rhat, ess): split R-hat and bulk ESS of each quantity of x, an array
    D-by-C (D draws of each of C chains) or D-by-C-by-P, as ariw_rhat_ess.

    Each chain is split into halves (the middle draw of an odd D is dropped)
    and all draws of a quantity are rank-normalised; rhat is the larger of
    the split R-hat of the normal scores and of the scores of the folded
    draws |x - median x|; ess is the bulk ESS (autocorrelations combined
    across chains, truncated by Geyer's initial monotone sequence). A
    quantity that is constant or not finite has NaN for both. Both are
    P-vectors.
    """
    x = np.asarray(x)
    if x.ndim == 2:
        x = x[:, :, None]
    if x.dtype.kind not in "iuf" or x.ndim != 3 or x.shape[0] < 4:
        raise ToolboxError("ariw:badShape", "ariw.rhat_ess: x must be D-by-C or D-by-C-by-P with at least 4 draws "
                                            "per chain")
    x = x.astype(np.float64)
    D, C, P = x.shape
    h = D // 2
    rhat, ess = np.full(P, np.nan), np.full(P, np.nan)
    for q in range(P):
        v = x[:, :, q]
        s = np.hstack([v[:h, :], v[D - h:, :]])       # split chains, h-by-2C
        if not np.isfinite(s).all() or np.all(s == s.flat[0]):
            continue
        z = _rank_normal(s)
        zf = _rank_normal(np.abs(s - np.median(s)))
        rhat[q] = max(_split_rhat(z), _split_rhat(zf))
        ess[q] = _ess(z)
    return rhat, ess
