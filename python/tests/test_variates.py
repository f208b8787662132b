"""The variate helpers against their laws (moments with tolerances of five
standard errors), their reproducibility from a seed, and the elimination
and duplication matrices against their defining identities."""

import numpy as np
import pytest

import ariw


def _chi2_row_ok(x, d):
    """Mean d and variance 2d of chi-square(d) samples, five standard errors."""
    M = x.size
    mean_ok = abs(x.mean() - d) < 5 * np.sqrt(2 * d / M)
    var_ok = abs(x.var(ddof=1) - 2 * d) < 5 * np.sqrt((12 * d**2 + 48 * d - 4 * d**2) / M)
    return mean_ok and var_ok


def test_iw_variates_laws_and_shapes():
    n, nu, T, S = 3, 7.5, 4000, 5
    c2r, snr = ariw.iw_variates(n, nu, T, S, rng=11)
    assert c2r.shape == (n, T, S) and snr.shape == (3, T, S)
    assert c2r.flags.f_contiguous and snr.flags.f_contiguous
    for k in range(n):
        assert _chi2_row_ok(c2r[k].ravel(), nu - k), k
    z = snr.ravel()
    assert abs(z.mean()) < 5 / np.sqrt(z.size)
    assert abs(z.var() - 1) < 5 * np.sqrt(2 / z.size)


def test_innovations_from_the_variates_have_the_inverse_wishart_mean():
    n, nu, T = 2, 9, 20000
    W = ariw.iw_innovations(*ariw.iw_variates(n, nu, T, 1, rng=3))
    w = W.reshape(n * n, T, order="F")
    se = w.std(axis=1, ddof=1) / np.sqrt(T)
    want = np.eye(n).ravel(order="F") / (nu - n - 1)
    assert np.all(np.abs(w.mean(axis=1) - want) < 5 * se)


def test_pg_variates_laws_initial_and_transition():
    n, N, T, nu, nu0 = 3, 400, 30, 8.5, 5.0
    c2r, snr, uu, uu0 = ariw.pg_variates(n, N, T, nu, nu0, rng=21)
    assert (c2r.shape, snr.shape, uu.shape, uu0.shape) == ((n, N, T), (3, N, T), (N, T), (T,))
    for k in range(n):
        assert _chi2_row_ok(c2r[k, :, 0], nu0 - k), ("t = 1", k)
        assert _chi2_row_ok(c2r[k, :, 1:].ravel(), nu - k), ("t >= 2", k)
    u = np.sort(np.concatenate([uu.ravel(), uu0]))
    assert u[0] >= 0 and u[-1] < 1
    m = u.size
    assert np.max(np.abs(u - (np.arange(1, m + 1) - 0.5) / m)) < 1.63 / np.sqrt(m)  # Kolmogorov, 1 %


def test_a_seed_reproduces_the_arrays_and_the_update_runs_on_them():
    a = ariw.pg_variates(2, 5, 4, 6, 4, rng=7)
    b = ariw.pg_variates(2, 5, 4, 6, 4, rng=np.random.default_rng(7))
    c = ariw.pg_variates(2, 5, 4, 6, 4, rng=8)
    assert all(np.array_equal(x, y) for x, y in zip(a, b))
    assert not np.array_equal(a[0], c[0])
    S0 = np.array([[1.0, 0.2], [0.2, 0.5]])
    p_sm0 = np.repeat(S0[:, :, None], 4, axis=2)
    c2r, snr, uu, uu0 = ariw.pg_variates(2, 1, 4, 7, 5, rng=1)
    p_sm, _, p_neff = ariw.pgibbs_update(p_sm0, np.zeros((4, 2)), np.zeros((4, 0)), 7, 0.5 * np.eye(2),
                                         0.5 * S0, np.zeros((2, 1)), np.zeros((2, 0)), np.zeros((2, 2)),
                                         4 * S0, c2r, snr, uu, uu0)
    assert np.array_equal(p_sm, p_sm0) and np.array_equal(p_neff, np.ones(4))  # one particle: the reference


@pytest.mark.parametrize("call,message", [
    (lambda: ariw.iw_variates(3, 2, 5, 1), "iw_variates: nu must be a finite scalar above n - 1 = 2"),
    (lambda: ariw.iw_variates(3, 6, 2.5, 1), "iw_variates: T must be a whole number >= 0"),
    (lambda: ariw.pg_variates(3, 0, 5, 6, 6), "pg_variates: N must be a whole number >= 1"),
    (lambda: ariw.pg_variates(3, 10, 5, 6, 1.5), "pg_variates: nu0 must be a finite scalar above n - 1 = 2"),
    (lambda: ariw.elimdup(-1), "elimdup: n must be a whole number >= 0"),
])
def test_bad_arguments(call, message):
    with pytest.raises(ariw.ToolboxError) as e:
        call()
    assert (e.value.identifier, e.value.message) == ("ariw:badValue", message)


@pytest.mark.parametrize("n", [0, 1, 2, 4])
def test_elimdup_identities(n):
    L, D = ariw.elimdup(n)
    m = n * (n + 1) // 2
    assert L.shape == (m, n * n) and D.shape == (n * n, m)
    g = np.random.default_rng(n)
    X = g.standard_normal((n, n))
    S = X + X.T
    vech = np.concatenate([S[c:, c] for c in range(n)]) if n else np.zeros(0)
    assert np.array_equal(L @ X.ravel(order="F"), np.concatenate([X[c:, c] for c in range(n)]) if n else vech)
    assert np.array_equal(D @ vech, S.ravel(order="F"))
    assert np.array_equal(L @ D, np.eye(m))
