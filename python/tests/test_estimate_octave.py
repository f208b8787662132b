"""ariw.estimate against the toolbox's ariw_estimate on a tiny data set,
through octave-cli: given Octave's prior and start, the same draws and
paths bit for bit for both block samplers; with the defaults, the prior and
start of NumPy's least squares equal Octave's to 1e-12 relative (NumPy's
SVD-based solver and Octave's QR may differ in the last bits)."""

import os
import subprocess
import tempfile

import numpy as np
import pytest

import ariw
import octave_calls
from conftest import assert_same_bits

if not octave_calls.octave_program():
    if os.environ.get("ARIW_REQUIRE_OCTAVE"):
        raise RuntimeError("octave-cli missing")
    pytest.skip("no octave-cli to compare with", allow_module_level=True)

RUN = dict(draws=6, burnin=5, chains=2, particles=10, seed=7)

# Octave writes each result as a column of %.17g numbers (exact both ways) and
# the least-squares start as build_model computes it.
SCRIPT = r"""
addpath ('{toolbox}');
Y = dlmread ('{folder}/Y.txt');
out = '{folder}';
fit = ariw_estimate (Y, 'draws', {draws}, 'burnin', {burnin}, 'chains', {chains}, 'particles', {particles}, ...
                     'seed', {seed}, 'sampler', '{sampler}', 'quiet', true, 'parallel', false, 'keep_paths', true);
T = rows (fit.y); W = [ones(T, 1), fit.x];
G = (W \ fit.y).'; E = fit.y - W * G.'; S = E.' * E / (T - columns (W)); S = (S + S.') / 2;
values = struct ('param_draws', fit.param_draws, 'paths', fit.paths, 'G', G, 'S', S, ...
                 'sigma_quantiles', fit.sigma_quantiles, 'corr_quantiles', fit.corr_quantiles, ...
                 'logvar_quantiles', fit.logvar_quantiles, 'rhat', fit.rhat, 'ess_bulk', fit.ess_bulk, ...
                 'neff_mean', fit.neff_mean, 'acceptance', fit.acceptance.A);
for f = fieldnames (fit.prior)'
  values.(['prior_' f{{1}}]) = fit.prior.(f{{1}});
end
for f = fieldnames (values)'
  fid = fopen (fullfile (out, [f{{1}} '.txt']), 'w'); fprintf (fid, '%.17g\n', values.(f{{1}})(:)); fclose (fid);
end
"""


def _data():
    rng = np.random.default_rng(20)
    e = rng.standard_normal((26, 2)) * np.array([0.5, 0.8])
    Y = np.zeros((26, 2))
    for t in range(1, 26):
        Y[t] = 0.2 + 0.5 * Y[t - 1] + e[t]
    return Y


@pytest.fixture(scope="module", params=["pmmh", "gibbs"])
def octave_fit(request):
    Y = _data()
    with tempfile.TemporaryDirectory() as folder:
        np.savetxt(os.path.join(folder, "Y.txt"), Y, fmt="%.17g", delimiter=",")
        script = SCRIPT.format(toolbox=octave_calls.TOOLBOX, folder=folder, sampler=request.param, **RUN)
        subprocess.run([octave_calls.octave_program(), "--no-gui", "--norc", "--no-history", "--quiet",
                        "--no-window-system", "--eval", script], check=True)
        got = {f[:-4]: np.loadtxt(os.path.join(folder, f), ndmin=1) for f in os.listdir(folder) if f != "Y.txt"}
    return request.param, Y, got


def _shape(a, shape):
    return np.asarray(a).reshape(shape, order="F")


def test_same_draws_as_octave_given_its_prior_and_start(octave_fit):
    sampler, Y, o = octave_fit
    n, T, k = 2, Y.shape[0] - 1, 5
    prior = {"coef_mean": _shape(o["prior_coef_mean"], (n, k)), "coef_sd": _shape(o["prior_coef_sd"], (n, k)),
             "A_beta": o["prior_A_beta"], "C_dof": o["prior_C_dof"][0], "C_mean": _shape(o["prior_C_mean"], (n, n)),
             "nu_gamma": o["prior_nu_gamma"], "V0inv": _shape(o["prior_V0inv"], (n, n)), "nu0": o["prior_nu0"][0]}
    start = (_shape(o["G"], (n, 1 + n)), _shape(o["S"], (n, n)))
    for parallel in (False, True):    # processes give the serial draws
        f = ariw.estimate(Y, **RUN, sampler=sampler, prior=prior, start=start, quiet=True, keep_paths=True,
                          parallel=parallel)
        D = RUN["chains"] * RUN["draws"]
        assert_same_bits(f.param_draws, _shape(o["param_draws"], (D, 16)), f"{sampler} draws")
        assert_same_bits(f.paths, _shape(o["paths"], (n, n, T, D)), f"{sampler} paths")
        assert_same_bits(f.acceptance, o["acceptance"], f"{sampler} acceptance")
    np.testing.assert_allclose(f.neff_mean, o["neff_mean"], rtol=1e-13)
    # summaries over the same draws: Octave's quantile (method 5) and R-hat / ESS
    np.testing.assert_allclose(f.sigma_quantiles, _shape(o["sigma_quantiles"], (n, n, T, 3)), rtol=1e-13)
    np.testing.assert_allclose(f.corr_quantiles, _shape(o["corr_quantiles"], (n, n, T, 3)), rtol=1e-12, atol=1e-14)
    np.testing.assert_allclose(f.logvar_quantiles, _shape(o["logvar_quantiles"], (n, T, 3)), rtol=1e-12, atol=1e-14)
    np.testing.assert_allclose(f.rhat, o["rhat"], rtol=1e-10)
    np.testing.assert_allclose(f.ess_bulk, o["ess_bulk"], rtol=1e-10)


def test_default_prior_and_start_as_octave(octave_fit):
    sampler, Y, o = octave_fit
    n, k = 2, 5
    f = ariw.estimate(Y, **RUN, sampler=sampler, quiet=True, parallel=False)
    for name, shape in (("coef_mean", (n, k)), ("coef_sd", (n, k)), ("A_beta", (1, 2)), ("C_dof", ()),
                        ("C_mean", (n, n)), ("nu_gamma", (1, 2)), ("V0inv", (n, n)), ("nu0", ())):
        want = o["prior_" + name].reshape(shape, order="F") if shape else o["prior_" + name][0]
        np.testing.assert_allclose(f.prior[name], want, rtol=1e-12, atol=0, err_msg=name)
    G0, S0 = f.start
    np.testing.assert_allclose(G0[:, :1 + n], _shape(o["G"], (n, 1 + n)), rtol=1e-12, atol=1e-14)
    assert np.all(G0[:, 1 + n:] == 0)
    np.testing.assert_allclose(S0, _shape(o["S"], (n, n)), rtol=1e-12)
