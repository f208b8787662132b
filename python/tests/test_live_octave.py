"""The entries against the Octave plug-ins of this build on cases drawn
afresh (another seed than the stored ones), through octave-cli: the same
bits, or the same identifier and message. Run where ARIW_PLUGIN_ROOT names
the plug-ins' folder (make test sets it, and ARIW_REQUIRE_OCTAVE, under
which a missing Octave fails instead of skipping)."""

import os

import numpy as np
import pytest

import ariw
import cases
import octave_calls
from conftest import assert_same_bits

ROOT = os.environ.get("ARIW_PLUGIN_ROOT", "")
if not (ROOT and octave_calls.octave_program()):
    if os.environ.get("ARIW_REQUIRE_OCTAVE"):
        raise RuntimeError("ARIW_PLUGIN_ROOT or octave-cli missing")
    pytest.skip("no Octave plug-ins to compare with (ARIW_PLUGIN_ROOT)", allow_module_level=True)

NOUTS = {entry: nout for entry, (_, nout) in cases.ENTRIES.items()}
NOUTS["ariw_elimdup"] = 2


def _c_order(args):
    return [np.ascontiguousarray(x) if isinstance(x, np.ndarray) else x for x in args]


def test_fresh_cases_same_as_octave():
    fresh = cases.valid_cases(seed=1000) + cases.failure_cases(seed=2000)
    fresh += [(label + " (C order)", entry, _c_order(args)) for label, entry, args in cases.valid_cases(seed=3000)]
    results = octave_calls.run(fresh, ROOT, NOUTS)
    for label, entry, args in fresh:
        result = results[label]
        f = cases.python_function(entry)
        if result[0] == "ok":
            got = f(*args)
            got = got if isinstance(got, tuple) else (got,)
            for k, (g, w) in enumerate(zip(got, result[1]), 1):
                assert_same_bits(g, w, f"{label}: output {k}")
        else:
            with pytest.raises(ariw.Error) as e:
                f(*args)
            assert (e.value.identifier, e.value.message) == result[1:], label


def test_elimdup_same_as_the_toolbox():
    todo = [(f"elimdup {n}", "ariw_elimdup", [float(n)]) for n in (0, 1, 2, 3, 5)]
    results = octave_calls.run(todo, ROOT, NOUTS)
    for label, _, (n,) in todo:
        for got, want in zip(ariw.elimdup(int(n)), results[label][1]):
            assert_same_bits(got, want, label)
