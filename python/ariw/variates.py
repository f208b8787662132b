"""Helpers around the entries, as the Octave toolbox has them: the variate
arrays of one call drawn with NumPy's Generator, and the elimination and
duplication matrices of the response entry.

Every array is returned in Fortran order, so the entries read it in place.
The draws come in the order the Octave helpers use (row by row of the
chi-square variates, then the normals, then the uniforms), each array filled
in column-major order; the same Generator state gives the same arrays, but
NumPy's generators are not Octave's: the values differ from those of
ariw_iw_variates and ariw_pg_variates for any seed.
"""

import numbers

import numpy as np

from .errors import ToolboxError


def _generator(rng):
    return rng if isinstance(rng, np.random.Generator) else np.random.default_rng(rng)


def _count(me, name, v, low):
    ok = (isinstance(v, numbers.Real) and not isinstance(v, bool) and np.isfinite(v)
          and v == int(v) and v >= low)
    if not ok:
        raise ToolboxError("ariw:badValue", f"{me}: {name} must be a whole number >= {low}")
    return int(v)


def _dof(me, name, v, n):
    ok = isinstance(v, numbers.Real) and not isinstance(v, bool) and np.isfinite(v) and v > n - 1
    if not ok:
        raise ToolboxError("ariw:badValue",
                           f"{me}: {name} must be a finite scalar above n - 1 = {n - 1}")
    return float(v)


def _iw_draw(g, n, nu, T, S):
    c2r = np.empty((n, T, S), order="F")
    for k in range(n):
        # (S, T) in C order is (T, S) in Fortran order: column-major filling.
        c2r[k] = g.chisquare(nu - k, size=(S, T)).T
    snr = g.standard_normal((S, T, n * (n - 1) // 2)).T
    return c2r, snr


def iw_variates(n, nu, T, S, rng=None):
    """Variates of T x S inverse-Wishart innovations of order n with nu
    degrees of freedom, as :func:`ariw.iw_innovations` takes them (Octave:
    ariw_iw_variates).

    Args:
        n, T, S: whole numbers >= 0.
        nu: degrees of freedom, finite, > n - 1 (a finite mean needs nu > n + 1).
        rng: a numpy.random.Generator, or a seed for numpy.random.default_rng.

    Returns:
        (c2r, snr): c2r n x T x S, row k (from 1) chi-square with nu - k + 1
        degrees of freedom; snr n(n-1)/2 x T x S standard normal.
    """
    me = "iw_variates"
    n, T, S = (_count(me, name, v, 0) for name, v in (("n", n), ("T", T), ("S", S)))
    nu = _dof(me, "nu", nu, n)
    return _iw_draw(_generator(rng), n, nu, T, S)


def pg_variates(n, N, T, nu, nu0, rng=None):
    """The four variate arrays of one :func:`ariw.pgibbs_update` call (Octave:
    ariw_pg_variates).

    Args:
        n, N, T: order, particles and times, whole numbers >= 1.
        nu: degrees of freedom of the transition (pass the same nu to the
            sampler: it reads the degrees of freedom only from these variates).
        nu0: degrees of freedom of the initial law; both > n - 1.
        rng: a numpy.random.Generator, or a seed for numpy.random.default_rng.

    Returns:
        (pg_c2r, pg_snr, pg_uu, pg_uu0): n x N x T chi-square variates
        (nu0 - k + 1 dof at t = 1, nu - k + 1 after), n(n-1)/2 x N x T standard
        normals, N x T and (T,) uniforms on [0, 1). Drawn in this order: the
        t = 1 slices, the slices t >= 2, then the two uniform arrays.
    """
    me = "pg_variates"
    n, N, T = (_count(me, name, v, 1) for name, v in (("n", n), ("N", N), ("T", T)))
    nu, nu0 = _dof(me, "nu", nu, n), _dof(me, "nu0", nu0, n)
    g = _generator(rng)
    pg_c2r = np.empty((n, N, T), order="F")
    pg_snr = np.empty((n * (n - 1) // 2, N, T), order="F")
    pg_c2r[:, :, :1], pg_snr[:, :, :1] = _iw_draw(g, n, nu0, N, 1)
    if T > 1:
        pg_c2r[:, :, 1:], pg_snr[:, :, 1:] = _iw_draw(g, n, nu, N, T - 1)
    pg_uu = g.random((T, N)).T
    pg_uu0 = g.random(T)
    return pg_c2r, pg_snr, pg_uu, pg_uu0


def elimdup(n):
    """Elimination and duplication matrices of the half-vectorised order
    (Octave: ariw_elimdup): L (m x n^2) with L @ vec(S) = vech(S), and
    D (n^2 x m) with D @ vech(S) = vec(S) for symmetric S, m = n(n+1)/2;
    vec is column-major (S.ravel(order="F"))."""
    n = _count("elimdup", "n", n, 0)
    m = n * (n + 1) // 2
    L = np.zeros((m, n * n), order="F")
    D = np.zeros((n * n, m), order="F")
    q = 0
    for c in range(n):
        for r in range(c, n):
            L[q, r + c * n] = 1.0
            D[r + c * n, q] = 1.0
            D[c + r * n, q] = 1.0
            q += 1
    return L, D
