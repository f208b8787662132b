"""Argument lists of the three entries for the comparisons with the Octave
plug-ins: valid calls of several sizes and the failure table of each entry
(one malformed argument per case), built with NumPy from a seed.

A case is (label, entry, args): entry is the plug-in's name, args the list
of its arguments in order. make_fixtures.py runs them through Octave and
stores inputs and results; the tests run them through the package.
"""

import numpy as np

import ariw

ENTRIES = {
    "gen_Inuwishinv": ("iw_innovations", 1),
    "pgibbs_ruvo_fast7e_mex": ("pgibbs_update", 3),
    "condi_exp_logdiag2017withUNC": ("logvol_response", 5),
}

PG_NAMES = ["p_sm0", "yt", "xt", "nu", "A", "C", "mu", "PHI", "B", "V0inv",
            "pg_c2r", "pg_snr", "pg_uu", "pg_uu0"]
RESP_NAMES = ["A", "B", "C", "PHI", "mu", "nu", "nlength", "nirf", "y0", "SIG0",
              "sig0", "Q", "L", "D", "Inuwishinv", "levelshocks"]


def python_function(entry):
    return getattr(ariw, ENTRIES[entry][0])


def _spd(g, n, scale=1.0):
    x = g.standard_normal((n, n))
    return np.asfortranarray(scale * (x @ x.T / n + np.eye(n)))


def gen_case(n, T, S, seed, nu=None):
    g = np.random.default_rng(seed)
    c2r, snr = ariw.iw_variates(n, n + 6 if nu is None else nu, T, S, rng=g)
    return [c2r, snr]


def pg_case(n, N, T, seed, p=2):
    """A valid update: a path simulated from the model and data around it."""
    g = np.random.default_rng(seed)
    nu = n + 8.0
    f = nu - n - 1
    A = np.asfortranarray(0.4 * np.eye(n) + 0.05 * g.standard_normal((n, n)))
    C = np.asfortranarray(0.6 * np.eye(n))
    V0inv = np.asfortranarray(f * np.eye(n))
    PHI = np.asfortranarray(0.1 * g.standard_normal((n, p)))
    mu = 0.2 * g.standard_normal((n, 1))
    B = np.asfortranarray(0.05 * g.standard_normal((n, n)))
    xt = np.asfortranarray(g.standard_normal((T, p)))
    p_sm0 = np.zeros((n, n, T), order="F")
    yt = np.zeros((T, n), order="F")
    S = np.eye(n)
    for t in range(T):
        if t > 0:
            # A draw of the transition law through the package's own entry.
            c2r, snr = ariw.iw_variates(n, nu, 1, 1, rng=g)
            W = ariw.iw_innovations(c2r, snr)[:, :, 0, 0]
            R = np.linalg.cholesky(f * (C + A @ S @ A.T))
            S = R @ W @ R.T
            S = (S + S.T) / 2
        p_sm0[:, :, t] = S
        m = PHI @ xt[t] + mu[:, 0] + B @ np.log(np.diag(S))
        yt[t] = m + np.linalg.cholesky(S) @ g.standard_normal(n)
    c2r, snr, uu, uu0 = ariw.pg_variates(n, N, T, nu, nu, rng=g)
    return [p_sm0, yt, xt, nu, A, C, mu, PHI, B, V0inv, c2r, snr, uu, uu0]


def resp_case(n, p, K, H, seed):
    """A valid response call: a stable covariance law with nu = n + 8."""
    g = np.random.default_rng(seed)
    m = n * (n + 1) // 2
    nu = n + 8.0
    A = np.asfortranarray(0.3 * np.eye(n) + 0.1 * g.standard_normal((n, n)))
    C = _spd(g, n)
    B = np.asfortranarray(0.2 * g.standard_normal((n, n)))
    PHI = np.asfortranarray(0.3 * g.standard_normal((n, n * p)) / max(p, 1))
    mu = g.standard_normal((n, 1))
    y0 = np.asfortranarray(g.standard_normal((n, max(p, 1))))
    SIG0 = _spd(g, n)
    L, D = ariw.elimdup(n)
    sig0 = (L @ SIG0.ravel(order="F")).reshape(m, 1)
    Q, _ = np.linalg.qr(g.standard_normal((m, m)))
    W = ariw.iw_innovations(*ariw.iw_variates(n, nu, K, H, rng=g))
    e = g.standard_normal((H, K, n)).T
    nirf = float(g.integers(1, m + 1))
    return [A, B, C, PHI, mu, nu, float(H), nirf, y0, SIG0, sig0, np.asfortranarray(Q), L, D, W, e]


def vary(args, names, **changes):
    out = list(args)
    for name, value in changes.items():
        out[names.index(name)] = value
    return out


def _set(a, index, value):
    b = np.array(a, order="F", copy=True)
    b[index] = value
    return b


def valid_cases(seed=0):
    """Valid calls of every entry over a few sizes (orders up to 4)."""
    cases = []
    for k, (n, T, S) in enumerate([(3, 4, 2), (1, 5, 1), (4, 3, 2), (2, 0, 1)]):
        cases.append((f"gen n={n} T={T} S={S}", "gen_Inuwishinv", gen_case(n, T, S, seed + k)))
    a = gen_case(2, 3, 2, seed + 10)
    wide = np.concatenate([a[1], np.ones((1, 2, 2))], axis=1)  # columns beyond T are ignored
    cases.append(("gen extra snr columns", "gen_Inuwishinv", [a[0], np.asfortranarray(wide)]))
    for k, (n, N, T) in enumerate([(2, 6, 5), (3, 8, 6), (1, 4, 3), (2, 1, 4), (4, 5, 3)]):
        cases.append((f"pg n={n} N={N} T={T}", "pgibbs_ruvo_fast7e_mex", pg_case(n, N, T, seed + 20 + k)))
    for k, (n, p, K, H) in enumerate([(2, 2, 3, 4), (3, 1, 5, 3), (1, 1, 4, 5), (2, 0, 3, 1)]):
        args = resp_case(n, p, K, H, seed + 40 + k)
        cases.append((f"resp n={n} p={p} K={K} H={H}", "condi_exp_logdiag2017withUNC", args))
        cases.append((f"resp n={n} p={p} K={K} H={H} no impulse", "condi_exp_logdiag2017withUNC",
                      vary(args, RESP_NAMES, nirf=0.0)))
    return cases


def failure_cases(seed=100):
    """One malformed argument per case: every identifier the entries raise
    for arguments a NumPy caller can pass."""
    G = "gen_Inuwishinv"
    a = gen_case(3, 4, 2, seed)
    gen = [
        ("c2r float32", [a[0].astype(np.float32), a[1]]),
        ("snr int8", [a[0], a[1].astype(np.int8)]),
        ("c2r int64", [np.ones((3, 2), dtype=np.int64), a[1]]),
        ("c2r bool", [a[0] > 1, a[1]]),
        ("c2r complex", [a[0] + 1j, a[1]]),
        ("c2r 4-D", [a[0].reshape(3, 4, 2, 1, order="F").repeat(2, axis=3), a[1]]),
        ("negative chi-square", [_set(a[0], (1, 2, 1), -1.0), a[1]]),
        ("zero chi-square", [_set(a[0], (0, 0, 0), 0.0), a[1]]),
        ("NaN normal", [a[0], _set(a[1], (2, 1, 0), np.nan)]),
        ("snr too few columns", [a[0], np.asfortranarray(a[1][:, :3])]),
        ("snr too few pages", [a[0], np.asfortranarray(a[1][:, :, :1])]),
        ("snr wrong rows", [a[0], np.zeros((2, 4, 2), order="F")]),
        ("result over 2^31 elements", [np.zeros((46341, 1)), np.zeros((0, 1))]),
    ]
    P = "pgibbs_ruvo_fast7e_mex"
    n, N, T = 2, 4, 3
    b = pg_case(n, N, T, seed + 1)
    at = lambda name: b[PG_NAMES.index(name)]  # noqa: E731
    pg = [
        ("pg_c2r no times", dict(pg_c2r=np.zeros((n, N, 0), order="F"))),
        ("yt too few rows", dict(yt=np.asfortranarray(at("yt")[:T - 1]))),
        ("p_sm0 too few slices", dict(p_sm0=np.asfortranarray(at("p_sm0")[:, :, :T - 1]))),
        ("pg_uu too few rows", dict(pg_uu=np.asfortranarray(at("pg_uu")[:N - 1]))),
        ("pg_uu0 too few", dict(pg_uu0=at("pg_uu0")[:T - 1].copy())),
        ("p_sm0 not square", dict(p_sm0=np.asfortranarray(np.concatenate([at("p_sm0"), np.ones((n, 1, T))], axis=1)))),
        ("p_sm0 of order n+1", dict(p_sm0=np.asfortranarray(np.repeat(np.eye(n + 1)[:, :, None], T, axis=2)))),
        ("nu = n + 1", dict(nu=float(n + 1))),
        ("V0inv negative", dict(V0inv=np.asfortranarray(-np.eye(n)))),
        ("A of order n+1", dict(A=np.eye(n + 1))),
        ("A 1-by-1", dict(A=np.array([[0.5]]))),
        ("C of order n+1", dict(C=np.eye(n + 1))),
        ("mu n+1 rows", dict(mu=np.zeros((n + 1, 1)))),
        ("mu two columns", dict(mu=np.zeros((n, 2), order="F"))),
        ("PHI too wide", dict(PHI=np.zeros((n, 3), order="F"))),
        ("pg_snr rows doubled", dict(pg_snr=np.asfortranarray(np.concatenate([at("pg_snr")] * 2, axis=0)))),
        ("negative chi-square", dict(pg_c2r=_set(at("pg_c2r"), (1, 2, 1), -1.0))),
        ("infinite chi-square", dict(pg_c2r=_set(at("pg_c2r"), (1, 2, 1), np.inf))),
        ("uniform 1.5", dict(pg_uu=_set(at("pg_uu"), (1, 1), 1.5))),
        ("NaN observation", dict(yt=_set(at("yt"), (0, 0), np.nan))),
        ("p_sm0 float32", dict(p_sm0=at("p_sm0").astype(np.float32))),
        ("yt complex", dict(yt=at("yt") + 1j)),
        ("nu two elements", dict(nu=np.array([[at("nu"), at("nu")]]))),
        ("pg_c2r 4-D", dict(pg_c2r=np.ones((2, 3, 2, 2), order="F"))),
        ("pg_uu0 bool", dict(pg_uu0=at("pg_uu0") > 0.5)),
    ]
    R = "condi_exp_logdiag2017withUNC"
    r = resp_case(2, 2, 3, 4, seed + 2)
    rat = lambda name: r[RESP_NAMES.index(name)]  # noqa: E731
    W = rat("Inuwishinv")
    resp = [
        ("nirf 1.5", dict(nirf=1.5)),
        ("nirf beyond m", dict(nirf=4.0)),
        ("nlength 2.5", dict(nlength=2.5)),
        ("nlength -1", dict(nlength=-1.0)),
        ("nlength 0", dict(nlength=0.0)),
        ("A 2-by-3", dict(A=np.ones((2, 3), order="F"))),
        ("A 1-by-1", dict(A=np.array([[0.5]]))),
        ("Q 2-by-2", dict(Q=np.eye(2))),
        ("C of order 3", dict(C=np.eye(3))),
        ("C a column", dict(C=np.array([[1.0], [2.0]]))),
        ("sig0 two columns", dict(sig0=np.asfortranarray(np.concatenate([rat("sig0")] * 2, axis=1)))),
        ("mu two columns", dict(mu=np.asfortranarray(np.concatenate([rat("mu")] * 2, axis=1)))),
        ("mu three rows", dict(mu=np.vstack([rat("mu"), [[1.0]]]))),
        ("levelshocks 4 paths", dict(levelshocks=np.zeros((2, 4, 4), order="F"))),
        ("D 3 rows", dict(D=np.asfortranarray(rat("D")[:3]))),
        ("D reshaped", dict(A=np.asfortranarray(np.hstack([rat("A"), [[0.1], [0.1]]])), SIG0=np.eye(3),
                            D=np.ones((9, 3), order="F") / 9)),
        ("reshape limit", dict(A=np.asfortranarray(rat("A")[:, :1]), SIG0=np.array([[1.0]]),
                               D=np.ones((1, 3), order="F"))),
        ("nu 4", dict(nu=4.0)),
        ("nu 5", dict(nu=5.0)),
        ("negative log-variance", dict(nirf=0.0, sig0=-10 * rat("sig0"))),
        ("negative innovation", dict(Inuwishinv=_set(W, (slice(None), slice(None), 1, 2), -np.eye(2)))),
        ("NaN innovation", dict(Inuwishinv=_set(W, (0, 0, 0, 1), np.nan))),
        ("y0 without columns", dict(y0=np.zeros((2, 0), order="F"))),
        ("too few innovation pages", dict(Inuwishinv=np.asfortranarray(W[:, :, :, :3]))),
        ("too few level-shock pages", dict(levelshocks=np.asfortranarray(rat("levelshocks")[:, :, :3]))),
        ("p = 2.5", dict(PHI=np.ones((2, 5), order="F"), y0=np.ones((2, 3), order="F"))),
        ("PHI of 65536 rows", dict(PHI=np.zeros((65536, 0), order="F"))),
        ("A int8", dict(A=rat("A").astype(np.int8))),
        ("C complex", dict(C=rat("C") + 1j)),
        ("nu a row", dict(nu=np.array([[rat("nu"), rat("nu")]]))),
        ("y0 3-D", dict(y0=np.ones((2, 2, 2), order="F"))),
        ("Inuwishinv 5-D", dict(Inuwishinv=np.ones((2, 2, 3, 4, 2), order="F"))),
    ]
    return ([(f"gen {label}", G, args) for label, args in gen]
            + [(f"pg {label}", P, vary(b, PG_NAMES, **ch)) for label, ch in pg]
            + [(f"resp {label}", R, vary(r, RESP_NAMES, **ch)) for label, ch in resp])
