"""Split runs: max_sweeps stopping chains that a later call continues, and
chain_ids / chain_file with ariw.combine assembling the fit of the whole
run from the files of its parts, bit for bit, with every identifier of
ariw_combine for files that do not belong together."""

import os
import pickle
import warnings

import numpy as np
import pytest

import ariw
from conftest import assert_same_bits

RUN = dict(draws=6, burnin=4, chains=4, particles=10, seed=11, quiet=True, parallel=False)


def _series(T=30, n=2, seed=5):
    rng = np.random.default_rng(seed)
    Y = np.zeros((T, n))
    for t in range(1, T):
        Y[t] = 0.1 + 0.4 * Y[t - 1] + rng.standard_normal(n) * np.array([0.6, 0.9])
    return Y


Y = _series()


def _same_fit(got, want, what):
    for name in ("param_draws", "chain", "sigma_quantiles", "corr_quantiles", "logvar_quantiles", "sigma_mean",
                 "rhat", "ess_bulk", "acceptance", "neff_mean", "logvar_rhat"):
        assert_same_bits(getattr(got, name), getattr(want, name), f"{what}: {name}")
    assert sorted(got.diagnostics) == sorted(want.diagnostics), what
    for name in want.diagnostics:
        assert_same_bits(got.diagnostics[name], want.diagnostics[name], f"{what}: diagnostics {name}")


@pytest.fixture(scope="module")
def parts(tmp_path_factory):
    d = tmp_path_factory.mktemp("chains")
    one = ariw.estimate(Y, **RUN)
    files = [str(d / f"c{c}.pkl") for c in range(1, 5)]
    for c, f in enumerate(files, 1):
        ariw.estimate(Y, **RUN, chain_ids=c, chain_file=f)
    f24 = str(d / "c24.pkl")
    part = ariw.estimate(Y, **dict(RUN, parallel=True, workers=2), chain_ids=[4, 2], chain_file=f24)
    return d, one, files, f24, part


def test_parts_combine_into_the_fit_of_the_whole_run(parts):
    d, one, files, f24, part = parts
    assert_same_bits(part.chain, np.repeat([2, 4], 6), "the partial fit names its chains")
    assert_same_bits(part.param_draws, one.param_draws[(one.chain == 2) | (one.chain == 4)], "chains 2 and 4")
    for label, which in (("in another order", [files[2], files[0], files[3], files[1]]),
                         ("two chains in one file", [files[0], f24, files[2]]),
                         ("by pattern", str(d / "c?.pkl"))):
        fit = ariw.combine(which)
        _same_fit(fit, one, label)
        assert fit.complete and fit.timing["chain_seconds"].size == 4


def test_default_chain_file_name(tmp_path):
    here = os.getcwd()
    os.chdir(tmp_path)
    try:
        ariw.estimate(Y, **dict(RUN, chains=3), chain_ids=[3, 1])
        assert os.listdir(tmp_path) == ["chains_1_3.pkl"]
    finally:
        os.chdir(here)


def test_files_that_do_not_belong_together_are_refused(parts):
    d, one, files, f24, part = parts
    def other(name, data=Y, **changes):
        ariw.estimate(data, **dict(RUN, **changes), chain_ids=4, chain_file=str(d / name))
    Y2 = Y.copy()
    Y2[6, 1] += 1e-3
    other("seed.pkl", seed=12)
    other("data.pkl", data=Y2)
    other("names.pkl", names=["gdp", "infl"])
    other("particles.pkl", particles=11)
    other("delta.pkl", adapt_delta=0.9)
    other("prior.pkl", prior={"nu0": 8})
    other("lags.pkl", lags=2)
    with open(d / "plain.pkl", "wb") as f:
        pickle.dump({"Y": Y}, f)
    raw = bytearray(open(files[1], "rb").read())
    raw[len(raw) // 2] ^= 16
    open(d / "flipped.pkl", "wb").write(bytes(raw))
    open(d / "text.pkl", "w").write("not a chain file\n")
    cases = [
        ("seed.pkl", "ariw:differentSeed", "has seed [11] but"),
        ("data.pkl", "ariw:differentData", "come from different data"),
        ("names.pkl", "ariw:differentData", "come from different data"),
        ("lags.pkl", "ariw:differentData", "come from different data"),
        ("particles.pkl", "ariw:differentOptions", "different particles"),
        ("delta.pkl", "ariw:differentOptions", "different adapt_delta"),
        ("prior.pkl", "ariw:differentOptions", "different priors"),
        ("c24.pkl", "ariw:duplicateChain", "chain 2 is in both"),
        ("plain.pkl", "ariw:notChainFile", "holds no chain results"),
        ("text.pkl", "ariw:notChainFile", "holds no chain results"),
        ("flipped.pkl", "ariw:corruptFile", "does not match its checksum"),
        ("none.pkl", "ariw:notChainFile", "no file"),
    ]
    for name, identifier, text in cases:
        with pytest.raises(ariw.ToolboxError) as e:
            ariw.combine([files[0], files[1], files[2], str(d / name)])
        assert e.value.identifier == identifier, (name, e.value.message)
        assert text in e.value.message, (name, e.value.message)
    for call, identifier, text in (
            (lambda: ariw.combine(files[:3]), "ariw:missingChains", "the run has 4 chains; no file holds chain 4"),
            (lambda: ariw.combine([files[0]]), "ariw:missingChains", "no file holds chains 2, 3, 4"),
            (lambda: ariw.combine(3), "ariw:badType", "files must be a list"),
            (lambda: ariw.combine([]), "ariw:badValue", "it is empty"),
            (lambda: ariw.combine(str(d / "zz*.pkl")), "ariw:badValue", "no file matches the pattern")):
        with pytest.raises(ariw.ToolboxError) as e:
            call()
        assert e.value.identifier == identifier
        assert text in e.value.message, e.value.message


def test_a_platform_difference_warns(parts, tmp_path):
    d, one, files, f24, part = parts
    blob = pickle.load(open(files[3], "rb"))
    content = pickle.loads(blob["payload"])
    content["platform"]["numpy"] = "0.0"
    payload = pickle.dumps(content)
    import hashlib
    moved = str(tmp_path / "moved.pkl")
    pickle.dump({"sha256": hashlib.sha256(payload).hexdigest(), "payload": payload}, open(moved, "wb"))
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        fit = ariw.combine(files[:3] + [moved])
    assert any(getattr(w.message, "identifier", None) == "ariw:mixedPlatforms" for w in caught)
    _same_fit(fit, one, "moved")


def test_max_sweeps_stops_the_chains_and_the_next_call_continues_them(tmp_path):
    one = ariw.estimate(Y, **RUN)
    ck = str(tmp_path / "run")
    a = ariw.estimate(Y, **RUN, checkpoint=ck, checkpoint_every=2, max_sweeps=5)
    assert not a.complete and a.sweeps_total == 10
    assert_same_bits(a.sweeps_done, [5, 5, 5, 5], "sweeps done")
    b = ariw.estimate(Y, **dict(RUN, parallel=True, workers=2), checkpoint=ck, max_sweeps=3)
    assert_same_bits(b.sweeps_done, [8, 8, 8, 8], "sweeps done")
    c = ariw.estimate(Y, **RUN, checkpoint=ck)
    assert c.complete
    _same_fit(c, one, "resumed after max_sweeps")
    for kwargs, identifier, text in ((dict(max_sweeps=0, checkpoint=ck), "ariw:badValue", "max_sweeps must be a number >= 1"),
                                     (dict(max_sweeps=5), "ariw:badValue", "max_sweeps needs a checkpoint"),
                                     (dict(chain_ids=[0, 2]), "ariw:badValue", "chain_ids must be distinct whole numbers in 1..chains = 1..4"),
                                     (dict(chain_ids=[2, 2]), "ariw:badValue", "chain_ids must be distinct"),
                                     (dict(chain_ids=1, chain_file=3), "ariw:badType", "chain_file must be a file name")):
        with pytest.raises(ariw.ToolboxError) as e:
            ariw.estimate(Y, **RUN, **kwargs)
        assert e.value.identifier == identifier
        assert text in e.value.message, e.value.message
