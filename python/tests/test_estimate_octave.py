"""ariw.estimate against the toolbox's ariw_estimate on a tiny data set,
through octave-cli: with the default prior and start (both from the
estimator's preparation, estimate_prepare) and with the shrinkage settings
of the default prior, lags and an exogenous column, the same prior, draws
and paths bit for bit for the three block samplers (nuts, the default of
both, run without naming it, and with its coefficients given the path), and
the same sampler diagnostics."""

import os
import subprocess
import tempfile

import numpy as np
import pytest

import ariw
import octave_calls
from conftest import assert_same_bits, tiny_ar_data

if not octave_calls.octave_program():
    if os.environ.get("ARIW_REQUIRE_OCTAVE"):
        raise RuntimeError("octave-cli missing")
    pytest.skip("no octave-cli to compare with", allow_module_level=True)

RUN = dict(draws=6, burnin=5, chains=2, particles=10, seed=7)
# The second run: two lags, one exogenous column and every shrinkage setting.
SHRINK = dict(own_lag=0.4, tightness=0.3, cross=0.2, decay=2, nu0=7)

# Octave writes each result as a column of %.17g numbers (exact both ways),
# the default run's under its name, the second run's as s_<name>, and the
# least-squares fit by mldivide (an independent solution) as G and S.
SCRIPT = r"""
addpath ('{toolbox}');
Y = dlmread ('{folder}/Y.txt');
out = '{folder}';
run = {{'draws', {draws}, 'burnin', {burnin}, 'chains', {chains}, 'particles', {particles}, 'seed', {seed}, ...
        {sampler_option} 'quiet', true, 'parallel', false, 'keep_paths', true}};
fits = {{ariw_estimate(Y, run{{:}}), ...
         ariw_estimate(Y, run{{:}}, 'lags', 2, 'exogenous', (1:rows (Y))' / 10, 'prior', {shrink})}};
T = rows (fits{{1}}.y); W = [ones(T, 1), fits{{1}}.x];
G = (W \ fits{{1}}.y).'; E = fits{{1}}.y - W * G.'; S = E.' * E / (T - columns (W));
values = struct ('G', G, 'S', S);
prefix = {{'', 's_'}};
for r = 1:2
  fit = fits{{r}}; p = prefix{{r}};
  values.([p 'param_draws']) = fit.param_draws; values.([p 'paths']) = fit.paths;
  values.([p 'acceptance']) = fit.acceptance.A;
  for f = fieldnames (fit.diagnostics)'
    values.([p 'diag_' f{{1}}]) = double (fit.diagnostics.(f{{1}}));
  end
  for f = fieldnames (fit.prior)'
    values.([p 'prior_' f{{1}}]) = fit.prior.(f{{1}});
  end
end
for f = {{'sigma_quantiles', 'corr_quantiles', 'logvar_quantiles', 'rhat', 'ess_bulk', 'neff_mean'}}
  values.(f{{1}}) = fits{{1}}.(f{{1}});
end
for f = fieldnames (values)'
  fid = fopen (fullfile (out, [f{{1}} '.txt']), 'w'); fprintf (fid, '%.17g\n', values.(f{{1}})(:)); fclose (fid);
end
% the collinearity checks: the identifier and message of each case
for c = 1:numel (COLLINEAR)
  try
    ariw_estimate (COLLINEAR{{c}}(Y), run{{:}}, 'chains', 1);
    text = 'none';
  catch err
    text = [err.identifier "\n" err.message];
  end
  fid = fopen (fullfile (out, sprintf ('collinear%d.err', c)), 'w'); fprintf (fid, '%s', text); fclose (fid);
end
"""
# Data the collinearity checks refuse (as functions of Y, in both languages).
COLLINEAR = ("[Y, Y(:,1) + Y(:,2)]", "[Y(:,1), 2 * Y(:,1)]", "[Y, 0.5 * (1:rows (Y))']")
COLLINEAR_PY = (lambda Y: np.column_stack([Y, Y[:, 0] + Y[:, 1]]), lambda Y: np.column_stack([Y[:, 0], 2 * Y[:, 0]]),
                lambda Y: np.column_stack([Y, 0.5 * np.arange(1, len(Y) + 1)]))


# The runs compared: nuts (the default of both, its coefficients inside the
# trajectory) without naming it, nuts with the coefficients drawn given the
# path, nuts with a dense metric (with a burn-in long enough for it to be
# learnt: a variant's options override RUN's), pmmh and gibbs; each as Octave's options and Python's arguments.
VARIANTS = {"nuts": ("", {}),
            "nuts-gibbs": ("'sampler', 'nuts', 'coefficients', 'gibbs',", {"sampler": "nuts", "coefficients": "gibbs"}),
            "nuts-dense": ("'metric', 'dense', 'burnin', 30,", {"metric": "dense", "burnin": 30}),
            "pmmh": ("'sampler', 'pmmh',", {"sampler": "pmmh"}),
            "gibbs": ("'sampler', 'gibbs',", {"sampler": "gibbs"})}


@pytest.fixture(scope="module", params=list(VARIANTS))
def octave_fit(request):
    Y = tiny_ar_data()
    with tempfile.TemporaryDirectory() as folder:
        np.savetxt(os.path.join(folder, "Y.txt"), Y, fmt="%.17g", delimiter=",")
        shrink = "struct (" + ", ".join(f"'{k}', {v}" for k, v in SHRINK.items()) + ")"
        cases = "COLLINEAR = {" + ", ".join(f"@(Y) {c}" for c in COLLINEAR) + "};\n"
        named = VARIANTS[request.param][0]
        script = cases + SCRIPT.format(toolbox=octave_calls.TOOLBOX, folder=folder, sampler_option=named,
                                       shrink=shrink, **RUN)
        subprocess.run([octave_calls.octave_program(), "--no-gui", "--norc", "--no-history", "--quiet",
                        "--no-window-system", "--eval", script], check=True)
        got = {f[:-4]: np.loadtxt(os.path.join(folder, f), ndmin=1) for f in os.listdir(folder)
               if f.endswith(".txt") and f != "Y.txt"}
        for c in range(1, len(COLLINEAR) + 1):
            with open(os.path.join(folder, f"collinear{c}.err")) as f:
                got[f"collinear{c}"] = f.read()
    return request.param, Y, got


def _shape(a, shape):
    return np.asarray(a).reshape(shape, order="F")


_PRIOR_SHAPES = (("coef_mean", "nk"), ("coef_sd", "nk"), ("A_beta", (1, 2)), ("C_dof", ()), ("C_mean", "nn"),
                 ("nu_gamma", (1, 2)), ("V0inv", "nn"), ("nu0", ()))


def _assert_same_prior(got, o, prefix, n, k, what):
    for name, shape in _PRIOR_SHAPES:
        shape = (n, k) if shape == "nk" else (n, n) if shape == "nn" else shape
        want = o[prefix + "prior_" + name]
        assert_same_bits(np.reshape(got[name], shape or (1,)), want.reshape(shape or (1,), order="F"),
                         f"{what} prior.{name}")


def test_default_prior_and_start_give_octaves_draws(octave_fit):
    sampler, Y, o = octave_fit
    n, T, k = 2, Y.shape[0] - 1, 5
    named = VARIANTS[sampler][1]
    for parallel in (False, True):    # processes give the serial draws
        f = ariw.estimate(Y, **dict(RUN, **named), quiet=True, keep_paths=True, parallel=parallel)
        assert f.sampler == sampler.split("-")[0]
        assert f.options["coefficients"] == ("joint" if sampler in ("nuts", "nuts-dense") else "gibbs")
        D = RUN["chains"] * RUN["draws"]
        _assert_same_prior(f.prior, o, "", n, k, sampler)
        assert_same_bits(f.param_draws, _shape(o["param_draws"], (D, 16)), f"{sampler} draws")
        assert_same_bits(f.paths, _shape(o["paths"], (n, n, T, D)), f"{sampler} paths")
        assert_same_bits(f.acceptance, o["acceptance"], f"{sampler} acceptance")
    # the sampler's own diagnostics: the same fields, the same values
    names = sorted(k[5:] for k in o if k.startswith("diag_"))
    assert sorted(f.diagnostics) == names, sampler
    for name in names:
        got, want = np.asarray(f.diagnostics[name], dtype=np.float64), o["diag_" + name]
        np.testing.assert_allclose(got.ravel(order="F"), want, rtol=1e-12, err_msg=f"{sampler} diagnostics {name}")
    if sampler.startswith("nuts"):
        assert f.diagnostics["step_size"].shape == (RUN["chains"],) and np.all(f.diagnostics["step_size"] > 0)
    # the start: least squares, against mldivide's solution
    G0, S0 = f.start
    np.testing.assert_allclose(G0[:, :1 + n], _shape(o["G"], (n, 1 + n)), rtol=1e-12, atol=1e-14)
    assert np.all(G0[:, 1 + n:] == 0)
    np.testing.assert_allclose(S0, _shape(o["S"], (n, n)), rtol=1e-12)
    np.testing.assert_allclose(f.neff_mean, o["neff_mean"], rtol=1e-13)
    # summaries over the same draws: Octave's quantile (method 5) and R-hat / ESS
    np.testing.assert_allclose(f.sigma_quantiles, _shape(o["sigma_quantiles"], (n, n, T, 3)), rtol=1e-13)
    np.testing.assert_allclose(f.corr_quantiles, _shape(o["corr_quantiles"], (n, n, T, 3)), rtol=1e-12, atol=1e-14)
    np.testing.assert_allclose(f.logvar_quantiles, _shape(o["logvar_quantiles"], (n, T, 3)), rtol=1e-12, atol=1e-14)
    np.testing.assert_allclose(f.rhat, o["rhat"], rtol=1e-10)
    np.testing.assert_allclose(f.ess_bulk, o["ess_bulk"], rtol=1e-10)


def test_shrinkage_lags_and_exogenous_give_octaves_draws(octave_fit):
    sampler, Y, o = octave_fit
    n, L = 2, 2
    T, k = Y.shape[0] - L, 1 + n * L + 1 + n
    z = np.arange(1, Y.shape[0] + 1) / 10
    f = ariw.estimate(Y, **dict(RUN, **VARIANTS[sampler][1]), lags=L, exogenous=z, prior=dict(SHRINK), quiet=True,
                      keep_paths=True, parallel=False)
    D = RUN["chains"] * RUN["draws"]
    _assert_same_prior(f.prior, o, "s_", n, k, sampler)
    assert_same_bits(f.param_draws, _shape(o["s_param_draws"], (D, n + n * (n + 1) // 2 + 1 + n * k)), f"{sampler} draws")
    assert_same_bits(f.paths, _shape(o["s_paths"], (n, n, T, D)), f"{sampler} paths")


def test_collinearity_checks_refuse_the_same_data_with_the_same_errors(octave_fit):
    sampler, Y, o = octave_fit
    for c, make in enumerate(COLLINEAR_PY, 1):
        identifier, message = o[f"collinear{c}"].split("\n", 1)
        assert identifier == "ariw:collinearSeries", o[f"collinear{c}"]
        with pytest.raises(ariw.ToolboxError) as e:
            ariw.estimate(make(Y), **dict(RUN, chains=1, **VARIANTS[sampler][1]), quiet=True, parallel=False)
        assert e.value.identifier == identifier
        assert e.value.message == message.replace("ariw_estimate:", "ariw.estimate:", 1)


def test_draws_auto_continues_the_chains_as_octave():
    # draws 'auto' (the default of both): the same stages, decided on the same
    # R-hat and ESS, and the same draws; these settings need two continuations.
    Y = tiny_ar_data()
    run = dict(burnin=50, seed=3, max_depth=3, chains=2)
    with tempfile.TemporaryDirectory() as folder:
        np.savetxt(os.path.join(folder, "Y.txt"), Y, fmt="%.17g", delimiter=",")
        script = (f"addpath ('{octave_calls.TOOLBOX}'); Y = dlmread ('{folder}/Y.txt');\n"
                  "fit = ariw_estimate (Y, 'burnin', 50, 'seed', 3, 'max_depth', 3, 'chains', 2, 'quiet', true, "
                  "'parallel', false);\n"
                  f"dlmwrite ('{folder}/stages.txt', fit.options.draws_stages(:), 'precision', '%.17g');\n"
                  f"dlmwrite ('{folder}/draws.txt', fit.param_draws(:), 'precision', '%.17g');\n")
        subprocess.run([octave_calls.octave_program(), "--no-gui", "--norc", "--no-history", "--quiet",
                        "--no-window-system", "--eval", script], check=True)
        stages = np.loadtxt(os.path.join(folder, "stages.txt"), ndmin=1)
        draws = np.loadtxt(os.path.join(folder, "draws.txt"), ndmin=1)
    f = ariw.estimate(Y, parallel=False, quiet=True, **run)
    assert list(stages) == f.options["draws_stages"]
    assert len(stages) >= 2 and stages[-1] < 3000, "these settings no longer continue the chains and stop"
    assert f.options["draws_stages"] == list(range(1000, f.options["draws"] + 1, 500))
    assert_same_bits(f.param_draws, draws.reshape(f.param_draws.shape, order="F"), "draws")
    assert np.nanmin(f.ess_bulk) >= 400 and np.nanmax(f.rhat) <= 1.01
