"""ariw.estimate and its Fit without Octave: DataFrame input, processes
against serial chains, checkpoints, every error identifier of the data and
the prior, the summary and labelled draws, the figures, and rhat_ess
against the toolbox's results on stored chains and against the ESS of AR(1)
chains."""

import os
import warnings

import numpy as np
import pytest

import ariw
from conftest import assert_same_bits, tiny_ar_data

HERE = os.path.dirname(os.path.abspath(__file__))
SMALL = dict(draws=6, burnin=4, chains=3, particles=10, quiet=True)


def _series(T=40, n=2, seed=3):
    rng = np.random.default_rng(seed)
    Y = np.zeros((T, n))
    for t in range(1, T):
        Y[t] = 0.3 + 0.5 * Y[t - 1] + rng.standard_normal(n) * np.linspace(0.5, 1, n)
    return Y


Y = _series()


def test_processes_give_the_serial_draws_and_chains_depend_on_seed_and_chain_only():
    serial = ariw.estimate(Y, **SMALL, parallel=False)
    assert serial.sampler == "nuts" and serial.options["coefficients"] == "joint"     # the defaults
    procs = ariw.estimate(Y, **SMALL, parallel=True, workers=2)
    assert_same_bits(serial.param_draws, procs.param_draws, "draws")
    assert_same_bits(serial.sigma_quantiles, procs.sigma_quantiles, "sigma quantiles")
    for named in ({"sampler": "pmmh"}, {"sampler": "gibbs"}, {"coefficients": "gibbs"}):
        one = ariw.estimate(Y, **SMALL, parallel=False, **named)
        two = ariw.estimate(Y, **SMALL, parallel=True, workers=2, **named)
        assert_same_bits(one.param_draws, two.param_draws, f"{named} draws")
        assert not np.array_equal(one.param_draws, serial.param_draws), named
    # the dense metric: the diagonal one's draws while its block is still
    # the unit matrix (no warm-up window in 4 sweeps), others once learnt
    dense = ariw.estimate(Y, **SMALL, parallel=False, metric="dense")
    assert_same_bits(dense.param_draws, serial.param_draws, "dense metric before any window")
    warm = dict(SMALL, burnin=30)
    one = ariw.estimate(Y, **warm, parallel=False, metric="dense")
    two = ariw.estimate(Y, **warm, parallel=True, workers=2, metric="dense")
    assert_same_bits(one.param_draws, two.param_draws, "dense metric draws")
    assert not np.array_equal(one.param_draws, ariw.estimate(Y, **warm, parallel=False).param_draws)
    two = ariw.estimate(Y, **dict(SMALL, chains=2), parallel=False)
    assert_same_bits(two.param_draws, serial.param_draws[serial.chain <= 2], "chains 1, 2 of 3")
    other = ariw.estimate(Y, **SMALL, parallel=False, seed=2)
    assert not np.array_equal(other.param_draws, serial.param_draws)
    assert not np.array_equal(serial.param_draws[serial.chain == 1], serial.param_draws[serial.chain == 2])
    gibbs = ariw.estimate(Y, **SMALL, parallel=False, sampler="gibbs")
    assert not np.array_equal(gibbs.param_draws, serial.param_draws)
    # the fit's shapes
    T, n = Y.shape[0] - 1, 2
    assert serial.param_draws.shape == (18, 16) and list(serial.chain) == [1] * 6 + [2] * 6 + [3] * 6
    assert serial.sigma_quantiles.shape == (n, n, T, 3) and serial.logvar_quantiles.shape == (n, T, 3)
    assert serial.sigma_T.shape == (n, n, 18) and serial.neff_mean.shape == (T,)
    assert np.all(serial.sigma_quantiles[..., 0] <= serial.sigma_quantiles[..., 2])
    assert np.all(np.abs(serial.corr_quantiles) <= 1 + 1e-12)
    assert_same_bits(serial.y, Y[1:], "y")
    assert_same_bits(serial.x, Y[:-1], "x")


def test_nuts_diagnostics_and_their_report():
    f = ariw.estimate(Y, **SMALL, max_depth=2, parallel=False)
    d = f.diagnostics
    for name in ("divergences", "warmup_divergences", "tree_depth_mean", "tree_depth_max", "max_depth_hits",
                 "leapfrogs_mean", "step_size", "ebfmi", "acceptance", "failures"):
        assert d[name].shape == (3,), name
    assert "min_filter_ess" not in d and d["loglik"].shape == (6, 3)
    assert np.all((d["acceptance"] >= 0) & (d["acceptance"] <= 1)) and np.all(d["step_size"] > 0)
    # a tree of depth j has 2^j - 1 leapfrog steps at most: depth 2 at most 3
    assert np.all(d["tree_depth_max"] <= 2) and np.all((d["leapfrogs_mean"] >= 1) & (d["leapfrogs_mean"] <= 3))
    # every kept iteration cut at depth 2 exactly when the mean depth is 2
    assert np.all((d["max_depth_hits"] >= 0) & (d["max_depth_hits"] <= 6))
    assert np.all((d["tree_depth_mean"] == 2) == (d["max_depth_hits"] == 6))
    text = f.sampler_report()
    assert text.startswith("sampler: NUTS (gradient-based, C++); accept statistic")
    assert "(target 0.80)" in text and f"max_depth 2 reached in {int(d['max_depth_hits'].sum())} of 18" in text
    # depth 2 is far too shallow here: most trajectories are cut, and the report says so
    assert d["max_depth_hits"].sum() > 0.1 * 18
    assert "warning: " in text and "raise max_depth" in text
    assert str(f).startswith(repr(f)) and text in str(f)
    # R-hat above 1.01: the worst row's mean per chain names the chain that
    # differs (chain 2 at 5, chains 1 and 3 at 0)
    f.rhat = np.ones_like(f.rhat)
    assert "R-hat above" not in f.sampler_report()
    f.rhat[0], f.param_draws = 1.4, f.param_draws.copy()
    f.param_draws[:, 0] = np.where(f.chain == 2, 5.0, 0.0)
    assert (f"worst: {f.param_names[0]} (R-hat 1.400); its mean per chain: 0, 5, 0; chain 2 lies farthest "
            "from the others") in f.sampler_report()
    p = ariw.estimate(Y, **SMALL, sampler="pmmh", parallel=False)
    assert p.sampler_report().startswith("sampler: particle marginal Metropolis-Hastings; acceptance")
    assert "divergences" not in p.diagnostics and p.diagnostics["min_filter_ess"].shape == (3,)


def test_dataframe_gives_names_and_dates_and_the_draws_of_the_array():
    pd = pytest.importorskip("pandas")
    index = pd.period_range("1990Q1", periods=Y.shape[0], freq="Q")
    frame = pd.DataFrame(Y, index=index, columns=["gdp", "cpi"])
    f = ariw.estimate(frame, **dict(SMALL, chains=1))
    assert f.names == ["gdp", "cpi"]
    assert f.dates[0] == pd.Period("1990Q2") and len(f.dates) == Y.shape[0] - 1
    assert "gdp <- cpi (lag 1)" in f.param_names and "C: gdp, cpi" in f.param_names
    g = ariw.estimate(Y, **dict(SMALL, chains=1), names=["gdp", "cpi"])
    assert_same_bits(f.param_draws, g.param_draws, "DataFrame against array")
    tab = f.summary()
    assert list(tab.columns) == ["symbol", "mean", "sd", "q05", "q50", "q95", "rhat", "ess"]
    np.testing.assert_array_equal(tab["mean"].to_numpy(), f.param_draws.mean(axis=0))
    assert tab.loc["nu", "q05"] <= tab.loc["nu", "q50"] <= tab.loc["nu", "q95"]
    # Octave's quantile (method 5) at 50 %: the median, up to rounding
    np.testing.assert_allclose(tab["q50"].to_numpy(), np.median(f.param_draws, axis=0), rtol=1e-14)


def test_draws_are_labelled_with_chain_and_draw_dimensions():
    f = ariw.estimate(Y, **SMALL)
    d = f.draws
    try:
        import xarray  # noqa: F401
    except ImportError:
        assert d.shape == (3, 6, 16)
        return
    assert d.dims == ("chain", "draw", "parameter")
    assert list(d.coords["parameter"].values) == f.param_names
    assert_same_bits(d.sel(chain=2).values, f.param_draws[f.chain == 2], "chain 2")
    assert float(d.sel(parameter="nu", chain=3, draw=0)) == f.param_draws[12, -1]


def test_exogenous_columns_and_lags():
    q2 = (np.arange(Y.shape[0]) % 4 == 1).astype(float)
    f = ariw.estimate(Y, lags=2, exogenous=q2, exogenous_names=["q2"], **dict(SMALL, chains=1))
    assert f.x.shape == (Y.shape[0] - 2, 5)
    assert_same_bits(f.x[:, 4], q2[2:], "exogenous column")
    assert_same_bits(f.x[:, 2:4], Y[:-2], "second lag")
    assert "y1 <- q2" in f.param_names and "y2 <- y1 (lag 2)" in f.param_names


def test_checkpoints_resume_and_continue(tmp_path):
    prefix = str(tmp_path / "run")
    full = ariw.estimate(Y, **dict(SMALL, draws=9), parallel=False)
    short = ariw.estimate(Y, **SMALL, checkpoint=prefix, checkpoint_every=3)
    assert sorted(os.listdir(tmp_path)) == [f"run.chain{c}.pkl" for c in (1, 2, 3)]
    assert_same_bits(short.param_draws, full.param_draws[np.tile(np.arange(9) < 6, 3)], "first 6 of 9")
    again = ariw.estimate(Y, **SMALL, checkpoint=prefix)          # read back, nothing run
    assert_same_bits(again.param_draws, short.param_draws, "read back")
    longer = ariw.estimate(Y, **dict(SMALL, draws=9), checkpoint=prefix)   # continued from the finished run
    assert_same_bits(longer.param_draws, full.param_draws, "continued")
    with pytest.raises(ariw.ToolboxError) as e:
        ariw.estimate(Y, **SMALL, checkpoint=prefix, seed=5)
    assert e.value.identifier == "ariw:checkpointMismatch"
    # one byte altered in the middle of a file: refused by its checksum
    file = tmp_path / "run.chain2.pkl"
    blob = bytearray(file.read_bytes())
    blob[len(blob) // 2] ^= 0x01
    file.write_bytes(bytes(blob))
    with pytest.raises(ariw.ToolboxError) as e:
        ariw.estimate(Y, **SMALL, checkpoint=prefix)
    assert e.value.identifier == "ariw:corruptFile"
    # a folder that cannot be written
    with pytest.raises(ariw.ToolboxError) as e:
        ariw.estimate(Y, **SMALL, checkpoint=str(tmp_path / "missing" / "run"))
    assert e.value.identifier == "ariw:writeFailed"


def test_draws_auto_stops_at_the_first_length_that_converges(tmp_path):
    # draws='auto': 1000, then every chain continues by 500 while some
    # parameter has bulk ESS < 400 or R-hat > 1.01; the draws are those of a
    # run of the chosen length, continued in memory, in processes, from a
    # checkpoint or over calls split by max_sweeps
    run = dict(burnin=50, seed=3, max_depth=3, chains=2, quiet=True)
    Yd = tiny_ar_data()
    auto = ariw.estimate(Yd, **run, parallel=False)
    D = auto.options["draws"]
    assert 1000 < D < 3000 and auto.options["draws_stages"] == list(range(1000, D + 1, 500))
    assert np.nanmin(auto.ess_bulk) >= 400 and np.nanmax(auto.rhat) <= 1.01
    assert "draws 'auto' continued the chains: 1000 -> 1500" in auto.sampler_report()
    fixed = ariw.estimate(Yd, **run, draws=D, parallel=False)
    assert_same_bits(auto.param_draws, fixed.param_draws, "auto = fixed length")
    assert_same_bits(auto.sigma_quantiles, fixed.sigma_quantiles, "paths")
    assert fixed.options["draws_stages"] == [D]
    before = ariw.estimate(Yd, **run, draws=D - 500, parallel=False)
    assert np.nanmin(before.ess_bulk) < 400 or np.nanmax(before.rhat) > 1.01
    assert_same_bits(ariw.estimate(Yd, **run, parallel=True, workers=2).param_draws, auto.param_draws, "processes")
    assert_same_bits(ariw.estimate(Yd, **run, parallel=False, checkpoint=str(tmp_path / "a")).param_draws,
                     auto.param_draws, "checkpoint")
    calls, f = 0, None
    while f is None or not f.complete:
        f = ariw.estimate(Yd, **run, parallel=False, checkpoint=str(tmp_path / "b"), max_sweeps=400)
        calls += 1
    assert_same_bits(f.param_draws, auto.param_draws, "max_sweeps")
    assert calls == -(-(50 + D) // 400)
    # chain_ids run the first stage only: the rule needs every chain
    part = ariw.estimate(Yd, **run, chain_ids=[2], chain_file=str(tmp_path / "c.pkl"))
    assert part.options["draws"] == 1000
    assert_same_bits(part.param_draws, before.param_draws[before.chain == 2][:1000], "chain 2")


_ERRORS = [
    ("missing", lambda: ariw.estimate(np.vstack([Y[:2], [np.nan, 1], Y[3:6], [np.inf, 0], Y[7:]])),
     "ariw:missingData", "data has NaN or Inf in rows 3, 7"),
    ("few rows", lambda: ariw.estimate(Y[:7]), "ariw:tooFewObservations", "at least 8 rows are needed"),
    ("constant", lambda: ariw.estimate(np.column_stack([Y, np.full(len(Y), 2.5)]), **SMALL),
     "ariw:constantSeries", "series y3 is constant"),
    ("sum", lambda: ariw.estimate(np.column_stack([Y, Y[:, 0] + Y[:, 1]]), **SMALL),
     "ariw:collinearSeries", "series y1, y2, y3 are collinear"),
    ("multiple", lambda: ariw.estimate(np.column_stack([Y[:, 0], 2 * Y[:, 0]]), **SMALL),
     "ariw:collinearSeries", "series y1, y2 are collinear"),
    ("trend", lambda: ariw.estimate(np.column_stack([Y, 0.5 * np.arange(1, len(Y) + 1)]), **SMALL),
     "ariw:collinearSeries", "series y3 is predicted exactly by the lags"),
    ("lags", lambda: ariw.estimate(Y, lags=1.5), "ariw:badValue", "lags must be a whole number"),
    ("draws", lambda: ariw.estimate(Y, draws="long"), "ariw:badValue", "draws must be a whole number >= 1 or 'auto'"),
    ("draws 0", lambda: ariw.estimate(Y, draws=0), "ariw:badValue", "draws must be a whole number >= 1 or 'auto'"),
    ("sampler", lambda: ariw.estimate(Y, sampler="hmc"), "ariw:badValue", "sampler must be 'pmmh', 'gibbs' or 'nuts'"),
    ("max_depth", lambda: ariw.estimate(Y, max_depth=21), "ariw:badValue", "max_depth must be a whole number in 1..20"),
    ("max_depth 0", lambda: ariw.estimate(Y, max_depth=0), "ariw:badValue", "max_depth must be a whole number in 1..20"),
    ("max_depth 2.5", lambda: ariw.estimate(Y, max_depth=2.5), "ariw:badValue", "max_depth must be a whole number"),
    ("adapt_delta", lambda: ariw.estimate(Y, adapt_delta=1), "ariw:badValue", "adapt_delta must be a number in (0, 1)"),
    ("adapt_delta 0", lambda: ariw.estimate(Y, adapt_delta=0.0), "ariw:badValue", "adapt_delta must be a number in (0, 1)"),
    ("coefficients", lambda: ariw.estimate(Y, coefficients="both"), "ariw:badValue",
     "coefficients must be 'gibbs' or 'joint'"),
    ("coefficients pmmh", lambda: ariw.estimate(Y, sampler="pmmh", coefficients="joint"), "ariw:badValue",
     "coefficients 'joint' needs sampler 'nuts'"),
    ("metric", lambda: ariw.estimate(Y, metric="full"), "ariw:badValue", "metric must be 'diag' or 'dense'"),
    ("metric pmmh", lambda: ariw.estimate(Y, sampler="pmmh", metric="dense"), "ariw:badValue",
     "metric 'dense' needs sampler 'nuts'"),
    ("adapt_delta text", lambda: ariw.estimate(Y, adapt_delta="0.9"), "ariw:badValue", "adapt_delta must be a number"),
    ("pg", lambda: ariw.estimate(Y, sampler="pg"), "ariw:badValue", "only in the Octave toolbox"),
    ("path steps", lambda: ariw.estimate(Y, path_steps=-1), "ariw:badValue", "path_steps must be a whole number"),
    ("seed", lambda: ariw.estimate(Y, seed=-1), "ariw:badValue", "seed must be a whole number in [0, 2^32)"),
    ("prior name", lambda: ariw.estimate(Y, prior={"nu": 3}), "ariw:badOption", "unknown prior setting 'nu'"),
    ("prior shape", lambda: ariw.estimate(Y, prior={"C_mean": 1.0}), "ariw:badValue",
     "prior.C_mean must be a finite 2-by-2"),
    ("prior pd", lambda: ariw.estimate(Y, prior={"V0inv": np.array([[1.0, 2], [2, 1]])}), "ariw:notPosDef",
     "prior.V0inv is not symmetric positive definite"),
    ("nu0", lambda: ariw.estimate(Y, prior={"nu0": 3.0}), "ariw:badValue", "prior.nu0 = 3 must exceed n + 1 = 3"),
    ("tightness", lambda: ariw.estimate(Y, prior={"tightness": 0}), "ariw:badValue",
     "prior.tightness must be a finite scalar > 0"),
    ("exogenous", lambda: ariw.estimate(Y, exogenous=np.ones((5, 1))), "ariw:badShape",
     "exogenous must have one row per row of the data"),
    ("start", lambda: ariw.estimate(Y, start=(np.zeros((2, 2)), np.eye(2))), "ariw:badValue", "start must be"),
    ("start pd", lambda: ariw.estimate(Y, start=(np.zeros((2, 5)), -np.eye(2)), **SMALL),
     "ariw:estimator:badInput", "S0 is not positive definite"),
    # a value of the wrong class, and of the wrong size, as in the toolbox
    ("data text", lambda: ariw.estimate(np.array([["a", "b"], ["c", "d"]])), "ariw:badType", "data must be a real"),
    ("data empty", lambda: ariw.estimate(np.zeros((0, 2))), "ariw:badShape", "it has shape (0, 2)"),
    ("checkpoint", lambda: ariw.estimate(Y, checkpoint=3), "ariw:badType", "checkpoint must be a file prefix"),
    ("prior type", lambda: ariw.estimate(Y, prior=[1, 2]), "ariw:badType", "prior must be a dict"),
    ("names count", lambda: ariw.estimate(Y, names=["a"]), "ariw:badShape", "names must be a list of 2 series names; it has 1"),
    ("names type", lambda: ariw.estimate(Y, names=[1, 2]), "ariw:badType", "names must be a list of 2 series names"),
]


@pytest.mark.parametrize("label, call, identifier, text", _ERRORS, ids=[e[0] for e in _ERRORS])
def test_errors_carry_the_toolbox_identifiers(label, call, identifier, text):
    with pytest.raises(ariw.ToolboxError) as e:
        call()
    assert e.value.identifier == identifier
    assert text in e.value.message, e.value.message


def test_nearly_collinear_series_warn_and_still_run():
    Y3 = np.column_stack([Y, np.round(100 * (Y[:, 0] - Y[:, 1])) / 100])
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        f = ariw.estimate(Y3, **SMALL, names=["rate", "infl", "real"])
    ids = [getattr(w.message, "identifier", None) for w in caught]
    assert "ariw:nearlyCollinear" in ids
    assert any("series rate, infl, real are nearly collinear" in str(w.message) for w in caught)
    for v in f.draw_vectors:
        for d in v.T:
            assert np.all(np.linalg.eigvalsh(d[3:12].reshape(3, 3)) > 0)


def test_figures_written_headless_in_the_format_of_the_extension(tmp_path):
    f = ariw.estimate(Y, **SMALL)
    magic = {".png": b"\x89PNG", ".pdf": b"%PDF", ".svg": b"<?xml"}
    for ext, head in magic.items():
        for plot in (f.plot_paths, f.plot_trace):
            file = tmp_path / f"{plot.__name__}{ext}"
            fig = plot(file=str(file))
            assert fig.axes
            with open(file, "rb") as fh:
                assert fh.read(5).startswith(head)
    fig = f.plot_trace(params=["nu", "B(1,1)", "y1 <- y2 (lag 1)"])
    titles = [ax.get_title() for ax in fig.axes if ax.get_visible()]
    assert titles[0].startswith("nu   R-hat") and titles[2].startswith("y1 <- y2 (lag 1)")
    with pytest.raises(ariw.ToolboxError) as e:
        f.plot_paths(file=str(tmp_path / "x.jpg"))
    assert e.value.identifier == "ariw:badValue"
    with pytest.raises(ariw.ToolboxError) as e:
        f.plot_trace(params=["sigma"])
    assert e.value.identifier == "ariw:badValue"


def test_block_call_refuses_bad_inputs_with_the_plug_ins_identifier():
    n, T, k = 1, 5, 3
    prior = np.r_[np.zeros(n * k), np.ones(n * k), 1, 1, 3, 0.1, 2, 20, 1, 5]
    settings = np.r_[1, 10, 2, 6, 1, 1, 1, 2, 0.2, 6, 1, 2, 2, 1.0]
    y = np.linspace(0.1, 0.5, T)[:, None]
    x = np.cos(np.arange(T))[:, None]
    state, d, P, info, ess = ariw._core.estimate_block(y, x, prior, np.r_[0, 0, 0, 1.0], settings,
                                                       np.zeros((0, 0)))
    assert d.shape == (1 + 1 + 1 + 3, 4) and P.shape == (1, 1, 5, 4) and info.shape == (8, 6)
    # the same chain in two calls
    s1 = settings.copy()
    s1[9] = 2
    st, d1, *_ = ariw._core.estimate_block(y, x, prior, np.r_[0, 0, 0, 1.0], s1, np.zeros((0, 0)))
    st, d2, *_ = ariw._core.estimate_block(y, x, prior, np.r_[0, 0, 0, 1.0], settings, st)
    assert_same_bits(np.hstack([d1, d2]), d, "two calls against one")
    with pytest.raises(ariw.ToolboxError) as e:
        ariw._core.estimate_block(y, x, prior[:-1], np.r_[0, 0, 0, 1.0], settings, np.zeros((0, 0)))
    assert e.value.identifier == "ariw:estimator:badInput"
    assert e.value.message == "estimate_block: prior must have 14 entries for n = 1, k = 3."


def test_rhat_ess_as_the_toolbox_on_stored_chains():
    stored = np.load(os.path.join(HERE, "fixtures", "rhat_ess.npz"))
    names = sorted({k.rsplit(".", 1)[0] for k in stored.files})
    assert len(names) == 4
    for name in names:
        r, e = ariw.rhat_ess(stored[name + ".x"])
        np.testing.assert_allclose(r, stored[name + ".rhat"], rtol=1e-12, err_msg=name)
        np.testing.assert_allclose(e, stored[name + ".ess"], rtol=1e-10, err_msg=name)
    r, e = ariw.rhat_ess(stored["constant_and_scale.x"])
    assert np.isnan(r[0]) and np.isnan(e[0]) and r[1] > 1.05
    with pytest.raises(ariw.ToolboxError) as err:
        ariw.rhat_ess(np.ones((3, 2)))
    assert err.value.identifier == "ariw:badShape"


def test_bulk_ess_of_ar1_chains_near_the_truth():
    # AR(1) chains with coefficient r: ESS = S (1 - r) / (1 + r) up to O(1/D);
    # over 40 replicates the mean estimate within 4 % (its Monte-Carlo error
    # is about 1 %), and R-hat of agreeing chains below 1.01 on average.
    rng = np.random.default_rng(61)
    D, C, reps = 1000, 4, 40
    for r in (0.0, 0.6):
        e, R = np.zeros(reps), np.zeros(reps)
        for k in range(reps):
            z = rng.standard_normal((D + 200, C))
            x = np.zeros_like(z)
            for t in range(1, D + 200):
                x[t] = r * x[t - 1] + np.sqrt(1 - r * r) * z[t]
            R[k], e[k] = (v[0] for v in ariw.rhat_ess(np.exp(x[200:])))
        truth = D * C * (1 - r) / (1 + r)
        assert abs(e.mean() / truth - 1) < 0.04, (r, e.mean(), truth)
        assert R.mean() < 1.01


def _fit_at(p, y, sigma_T, names=("a", "b")):
    """A fit whose only draw is the parameters p, with Sigma_T given: its
    predictive law is the model's conditional law of the future."""
    n = len(names)
    f = ariw.Fit()
    f.names, f.y, f.lags, f.exogenous_names = list(names), y, 1, []
    f.x = np.zeros((y.shape[0], p["PHI"].shape[1]))
    low = np.flatnonzero(np.tril(np.ones((n, n), dtype=bool)).ravel(order="F"))
    G = np.column_stack([p["mu"], p["PHI"], p["B"]])
    f.param_draws = np.r_[G.ravel(order="F"), np.diag(p["A"]), p["C"].ravel(order="F")[low], p["nu"]][None, :]
    f.sigma_T = sigma_T[:, :, None]
    return f


def test_forecast_one_step_has_the_moments_of_the_conditional_law():
    # y_T+1 has mean mu + PHI y_T + B E[log diag Sigma_T+1] and Sigma_T+1 the
    # mean C + A Sigma_T A'; the shocks chol(Sigma) e the covariance E Sigma:
    # each within 5 Monte-Carlo standard errors.
    p = {"A": np.diag([0.9, 0.8]), "C": np.array([[0.2, 0.05], [0.05, 0.3]]), "nu": 15.0, "mu": np.array([0.5, -0.3]),
         "PHI": np.array([[0.5, 0.1], [-0.2, 0.3]]), "B": np.array([[0.1, 0], [0, -0.2]])}
    y = np.array([[0.4, -0.1], [1.2, 0.3]])
    ST = np.array([[1, 0.3], [0.3, 0.8]])
    f = _fit_at(p, y, ST)
    P = f.params(0)
    for key in p:
        np.testing.assert_allclose(P[key], p[key], rtol=0, atol=0, err_msg=key)
    fc = f.forecast(1, paths=20000, rng=3)
    Y, S = fc["y"][:, 0, :], fc["sigma"][:, :, 0, :]
    D = Y.shape[1]
    ES = p["C"] + p["A"] @ ST @ p["A"].T
    lv = np.log(np.stack([S[0, 0], S[1, 1]]))
    m = p["mu"] + p["PHI"] @ y[-1] + p["B"] @ lv.mean(axis=1)
    assert np.all(np.abs(Y.mean(axis=1) - m) < 5 * np.sqrt(np.diag(ES) / D))
    assert np.all(np.abs(S.mean(axis=2) - ES) < 5 * S.std(axis=2, ddof=1) / np.sqrt(D))
    e = Y - (p["mu"] + p["PHI"] @ y[-1])[:, None] - p["B"] @ lv
    assert np.all(np.abs(np.cov(e) - ES) < 5 * np.sqrt((ES ** 2 + np.outer(np.diag(ES), np.diag(ES))) / D))
    assert fc["y_quantiles"].shape == (2, 1, 5)
    np.testing.assert_allclose(fc["y_quantiles"][:, 0, 2], np.median(Y, axis=1), rtol=1e-14)
    a, b = f.forecast(3, paths=5, rng=4), f.forecast(3, paths=5, rng=4)
    assert_same_bits(a["y"], b["y"], "seeded forecast")
    with pytest.raises(ariw.ToolboxError) as err:
        f.forecast(0)
    assert err.value.identifier == "ariw:badValue"
    with pytest.raises(ariw.ToolboxError) as err:
        f.forecast(2, exogenous=np.ones((2, 1)))
    assert err.value.identifier == "ariw:badShape"


def test_forecast_coverage_at_known_parameters():
    # 90 % intervals from the true Sigma_T cover held-out values simulated
    # from the model at the nominal rate: 150 replications of h = 3, the
    # tolerance 3.5 standard errors of the coverage across replications.
    p = {"A": np.diag([0.9, 0.8]), "C": np.array([[0.2, 0.05], [0.05, 0.3]]), "nu": 15.0, "mu": np.array([0.5, -0.3]),
         "PHI": np.array([[0.5, 0.1], [-0.2, 0.3]]), "B": np.array([[0.1, 0], [0, -0.2]])}
    rng = np.random.default_rng(9)
    M, h, hit = 150, 3, np.zeros(150)
    for m in range(M):
        S = np.array([[1, 0.3], [0.3, 0.8]])
        y0 = np.array([0.4, -0.1])
        f = _fit_at(p, y0[None, :], S)
        held = np.zeros((2, h))
        W = ariw.iw_innovations(*ariw.iw_variates(2, p["nu"], h, 1, rng=rng))
        for s in range(h):
            Lc = np.linalg.cholesky((p["nu"] - 3) * (p["C"] + p["A"] @ S @ p["A"].T))
            S = Lc @ W[:, :, s, 0] @ Lc.T
            S = (S + S.T) / 2
            y0 = p["mu"] + p["PHI"] @ y0 + p["B"] @ np.log(np.diag(S)) + np.linalg.cholesky(S) @ rng.standard_normal(2)
            held[:, s] = y0
        fc = f.forecast(h, paths=300, quantiles=(0.05, 0.95), rng=rng)
        q = fc["y_quantiles"]
        hit[m] = np.mean((held >= q[:, :, 0]) & (held <= q[:, :, 1]))
    se = hit.std(ddof=1) / np.sqrt(M)
    assert abs(hit.mean() - 0.9) < 3.5 * se + 0.01, (hit.mean(), se)


_P_IRF = {"A": np.diag([0.8, 0.6]), "C": np.array([[0.3, 0.05], [0.05, 0.2]]), "nu": 10.0,
          "mu": np.array([0.1, 0.2]), "PHI": np.array([[0.4, 0.0], [0.1, 0.3]]), "B": np.array([[0.2, 0], [0.1, -0.3]])}
_S0 = np.array([[1, 0.2], [0.2, 0.7]])


def test_irf_is_the_impulse_call_minus_the_baseline_on_the_same_innovations():
    f = _fit_at(_P_IRF, np.zeros((3, 2)), _S0, names=("gdp", "cpi"))
    irf = f.irf(shock=("cpi", "gdp"), horizon=5, paths=40, start=_S0, rng=5)
    rng = np.random.default_rng(5)
    W = ariw.iw_innovations(*ariw.iw_variates(2, 10.0, 40, 5, rng=rng))
    e = rng.standard_normal((2, 40, 5))
    L, D = ariw.elimdup(2)
    args = (_P_IRF["A"], _P_IRF["B"], _P_IRF["C"], _P_IRF["PHI"], _P_IRF["mu"][:, None], 10.0, 5.0)
    rest = (np.zeros((2, 1)), _S0, L @ _S0.ravel(order="F"), np.eye(3), L, D, W, e)
    m1, s1, l1 = ariw.logvol_response(*args, 2.0, *rest)[:3]
    m0, s0, l0 = ariw.logvol_response(*args, 0.0, *rest)[:3]
    for h in range(5):
        assert_same_bits(irf["logvar"][:, h, 0], np.diag(l1[:, :, h] - l0[:, :, h]), f"logvar {h}")
        assert_same_bits(irf["var"][:, h, 0], np.diag(s1[:, :, h] - s0[:, :, h]), f"var {h}")
    assert_same_bits(irf["level"][:, :, 0], m1 - m0, "level")
    assert irf["shock"] == (2, 1) and irf["shock_text"] == "the covariance of gdp and cpi"
    assert_same_bits(irf["logvar_bands"], np.repeat(irf["logvar"], 3, axis=2), "bands of one draw")
    assert np.any(np.abs(irf["logvar"][:, 0, 0]) > 0.01)


def test_irf_of_the_variances_has_the_mean_of_the_linear_recursion():
    # E[Sigma_t+1 | Sigma_t] = C + A Sigma_t A', so the response of E Sigma_h
    # is A^(h-1) impact A'^(h-1): the mean over 16 independent calls within
    # 4.5 standard errors of their spread, at every horizon and element.
    f = _fit_at(_P_IRF, np.zeros((3, 2)), _S0)
    runs = [f.irf(shock=(1, 1), horizon=4, paths=400, start=_S0, rng=100 + r) for r in range(16)]
    impact = runs[0]["impact"][:, :, 0]
    A = _P_IRF["A"]
    want = np.stack([np.diag(np.linalg.matrix_power(A, h) @ impact @ np.linalg.matrix_power(A, h).T)
                     for h in range(4)], axis=1)
    got = np.stack([r["var"][:, :, 0] for r in runs])
    assert np.all(np.abs(got.mean(axis=0) - want) <= 4.5 * got.std(axis=0, ddof=1) / 4 + 1e-12)
    # a shock to Sigma(2,2), later in vech order, leaves Sigma(1,1) alone
    late = f.irf(shock=2, horizon=4, paths=50, start=_S0, rng=1)
    assert list(late["responds"]["var"]) == [False, True]


def test_irf_of_a_fit_over_its_draws_and_its_errors():
    fit = ariw.estimate(Y, **SMALL)
    irf = fit.irf(shock="y1", horizon=3, paths=20, draws=5, rng=2)
    assert irf["logvar"].shape == (2, 3, irf["draws"]) and irf["draws"] + irf["skipped"] == 5
    assert np.all(irf["logvar_bands"][:, :, 0] <= irf["logvar_bands"][:, :, 2])
    again = fit.irf(shock="y1", horizon=3, paths=20, draws=5, rng=2)
    assert_same_bits(irf["logvar"], again["logvar"], "seeded")
    for kwargs, identifier in (({"shock": "gpd"}, "ariw:badValue"), ({"shock": [4]}, "ariw:badValue"),
                               ({"shock": 0}, "ariw:badValue"), ({"start": "first"}, "ariw:badValue"),
                               ({"horizon": 0}, "ariw:badValue")):
        with pytest.raises(ariw.ToolboxError) as e:
            fit.irf(**kwargs)
        assert e.value.identifier == identifier, kwargs


def test_response_and_forecast_figures(tmp_path):
    fit = ariw.estimate(Y, **SMALL)
    irf = fit.irf(shock=2, horizon=4, paths=20, draws=6, rng=1)
    fig = fit.plot_irf(irf, file=str(tmp_path / "irf.svg"))
    texts = [t.get_text() for ax in fig.axes for t in ax.texts]
    assert any("no response" in t for t in texts)          # y1's variance cannot move
    fc = fit.forecast(3, paths=5, rng=1)
    fit.plot_forecast(fc, file=str(tmp_path / "fc.png"))
    assert (tmp_path / "irf.svg").stat().st_size > 0 and (tmp_path / "fc.png").stat().st_size > 0
    with pytest.raises(ariw.ToolboxError) as e:
        fit.plot_irf(irf, show=["vol"])
    assert e.value.identifier == "ariw:badValue"


def test_progress_line_only_on_a_terminal():
    # The same run under a pseudo-terminal shows the progress line on stderr
    # (redrawn with carriage returns); with stderr a pipe, nothing.
    import pty
    import subprocess
    import sys
    code = ("import numpy as np, ariw; rng = np.random.default_rng(3); "
            "ariw.estimate(rng.standard_normal((30, 1)), draws=5, burnin=3, chains=2, particles=8)")
    env = dict(os.environ)
    master, slave = pty.openpty()
    proc = subprocess.Popen([sys.executable, "-c", code], stderr=slave, stdout=subprocess.DEVNULL, env=env)
    os.close(slave)
    seen = b""
    while True:
        try:
            chunk = os.read(master, 4096)
        except OSError:
            break
        if not chunk:
            break
        seen += chunk
    os.close(master)
    assert proc.wait() == 0
    assert b"\rariw.estimate: 16/16 sweeps of 2 chains" in seen, seen
    piped = subprocess.run([sys.executable, "-c", code], capture_output=True, env=env, check=True)
    assert piped.stderr == b""


def test_path_summaries_in_blocks_of_times_equal_those_over_all_paths():
    from ariw.fit import _quantile, path_summaries
    rng = np.random.default_rng(5)
    n, T = 2, 5
    chains = []
    for c in range(3):
        R = rng.standard_normal((n, n + 2, T * (4 + c)))
        S = np.einsum("ikm,jkm->ijm", R, R)
        # laid out as the chains hand them over: column-major n-by-n-by-T-by-D
        chains.append({"paths": S.reshape(n * n * T * (4 + c), order="F").reshape(n, n, T, -1, order="F")})
    paths = np.concatenate([c["paths"] for c in chains], axis=3)
    sd = np.sqrt(np.stack([paths[i, i] for i in range(n)]))
    corr = paths / (sd[:, None] * sd[None, :])
    lv = 2 * np.log(sd)
    for cap in (1, 2 * n * n * paths.shape[3], 10 ** 9):
        s = path_summaries(chains, n, T, cap)
        for key, want in (("sigma_mean", paths.mean(axis=3)), ("sigma_quantiles", _quantile(paths, 3)),
                          ("corr_quantiles", _quantile(corr, 3)), ("lv", lv),
                          ("logvar_mean", lv.mean(axis=2)), ("logvar_quantiles", _quantile(lv, 2)),
                          ("sigma_T", paths[:, :, T - 1, :])):
            assert_same_bits(s[key], want, f"{key}, blocks of {cap} doubles")
