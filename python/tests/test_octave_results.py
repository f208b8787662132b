"""Each entry against the Octave plug-ins on the stored cases
(fixtures/octave_results.npz, written by make_fixtures.py): the same bits
for every valid call, the same identifier and message for every failing one,
raised as the ariw.Error subclass of its family, with nothing left
allocated."""

import numpy as np
import pytest

import ariw
import cases
import make_fixtures
from conftest import assert_same_bits

STORED = make_fixtures.load()

# What the entries raise for arguments a NumPy caller can pass and that the
# stored cases must therefore all show (MATLAB:nomem and ariw:input:tooLarge
# need more memory than a fixture can stand for: test_memory.py).
REACHABLE = {
    "ariw:input:notDouble", "ariw:input:complex", "ariw:input:notScalar",
    "ariw:input:tooManyDimensions",
    "ariw:runtime:indexOutOfBounds", "ariw:runtime:nonIntegerValue", "ariw:runtime:negativeValue",
    "ariw:runtime:sizeMismatch", "ariw:runtime:dimensionMismatch", "ariw:runtime:subAssignSizeMismatch",
    "ariw:runtime:sizeOverflow",
    "Coder:MATLAB:posdef", "Coder:MATLAB:square", "Coder:MATLAB:innerdim",
    "Coder:toolbox:mtimes_noDynamicScalarExpansion", "Coder:toolbox:ElFunDomainError",
    "Coder:MATLAB:NonIntegerInput", "Coder:MATLAB:getReshapeDims_notSameNumel",
    "Coder:toolbox:reshape_emptyReshapeLimit",
}

FAMILY = {"ariw:input": ariw.InputError, "ariw:runtime": ariw.CheckError, "Coder": ariw.CatalogueError}


def test_every_reachable_identifier_is_stored():
    stored = {r[1] for _, _, _, r in STORED if r[0] == "error"}
    assert REACHABLE <= stored, sorted(REACHABLE - stored)
    assert sum(r[0] == "ok" for _, _, _, r in STORED) >= 15


@pytest.mark.parametrize("label,entry,args,result", STORED, ids=[c[0] for c in STORED])
def test_same_as_octave(label, entry, args, result, no_leak):
    f = cases.python_function(entry)
    if result[0] == "ok":
        got = f(*args)
        got = got if isinstance(got, tuple) else (got,)
        assert len(got) == len(result[1])
        for k, (g, w) in enumerate(zip(got, result[1]), 1):
            assert_same_bits(g, w, f"{label}: output {k}")
        del got
    else:
        _, identifier, message = result
        with pytest.raises(ariw.Error) as caught:
            f(*args)
        e = caught.value
        assert (e.identifier, e.message, str(e)) == (identifier, message, message)
        family = next(v for k, v in FAMILY.items() if identifier.startswith(k))
        assert type(e) is family
        # Errors of the computation say where; those about the call do not.
        assert (e.location is None) == identifier.startswith("ariw:input:")
        if e.location is not None:
            assert f"(in {e.location.function} at {e.location.file}:{e.location.line}:" in message
        del caught, e
