"""How arrays cross into and out of the library: Fortran-ordered float64
inputs are read in place, any other layout is converted once (same
results), results are the library's own buffers, inputs are never written."""

import tracemalloc

import numpy as np
import pytest

import ariw
import cases
from conftest import assert_same_bits


def _peak(f, *args):
    """Peak of traced memory (NumPy's and the library's allocations) during
    f(*args), above what was traced before; the result stays alive."""
    tracemalloc.start()
    try:
        base = tracemalloc.get_traced_memory()[0]
        result = f(*args)
        peak = tracemalloc.get_traced_memory()[1] - base
    finally:
        tracemalloc.stop()
    return result, peak


def test_fortran_inputs_are_not_copied_and_others_are_converted_once():
    # Pages of snr beyond those of c2r are never read: a large snr and a
    # small result show whether snr was copied.
    c2r, snr = ariw.iw_variates(2, 8, 3, 200000, rng=3)
    c2r = np.asfortranarray(c2r[:, :, :2])
    W, peak_f = _peak(ariw.iw_innovations, c2r, snr)
    assert snr.flags.f_contiguous and W.shape == (2, 2, 3, 2)
    assert peak_f < snr.nbytes // 10, (peak_f, snr.nbytes)
    c_order = np.ascontiguousarray(snr)
    assert not c_order.flags.f_contiguous
    W2, peak_c = _peak(ariw.iw_innovations, c2r, c_order)
    assert peak_c >= snr.nbytes, (peak_c, snr.nbytes)
    assert_same_bits(W2, W, "C-ordered snr")


def _misaligned(x):
    """A Fortran-ordered copy of x whose data starts one byte off alignment."""
    raw = np.frombuffer(bytearray(x.nbytes + 1), dtype=np.uint8)[1:]
    y = np.ndarray(x.shape, dtype=np.float64, buffer=raw, order="F")
    y[...] = x
    assert not y.flags.aligned
    return y


def test_every_layout_gives_the_same_bits():
    a = cases.pg_case(3, 7, 5, 8)
    ref = ariw.pgibbs_update(*a)
    variants = {
        "C order": [np.ascontiguousarray(x) if isinstance(x, np.ndarray) else x for x in a],
        "lists": [x.tolist() if isinstance(x, np.ndarray) and x.ndim <= 2 else x for x in a],
        "big-endian": [x.astype(">f8") if isinstance(x, np.ndarray) else x for x in a],
        "strided": [np.repeat(x, 2, axis=0)[::2] if isinstance(x, np.ndarray) else x for x in a],
        "read-only": [x.copy(order="F") for x in map(np.asarray, a)],
        "misaligned": [_misaligned(x) if isinstance(x, np.ndarray) else x for x in a],
    }
    for x in variants["read-only"]:
        x.flags.writeable = False
    for name, args in variants.items():
        got = ariw.pgibbs_update(*args)
        for k in range(3):
            assert_same_bits(got[k], ref[k], f"{name}: output {k + 1}")


def test_results_are_fortran_arrays_that_own_the_library_buffer():
    a = cases.pg_case(2, 4, 3, 9)
    p_sm, p_sminv, p_neff = ariw.pgibbs_update(*a)
    assert p_sm.shape == (2, 2, 3) and p_neff.shape == (3,)
    for r in (p_sm, p_sminv, p_neff):
        assert r.flags.f_contiguous and r.flags.writeable and r.dtype == np.float64
        assert type(r.base).__name__ == "PyCapsule"  # the library's block, not a copy
    before = ariw._core.live_blocks()
    del p_sm
    assert ariw._core.live_blocks() == before - 1


def test_inputs_are_left_unchanged():
    a = cases.resp_case(2, 1, 4, 3, 10)
    copies = [np.array(x, copy=True) for x in a]
    ariw.logvol_response(*a)
    for x, y in zip(a, copies):
        assert_same_bits(x, y)


def test_scalars_python_numbers_and_one_element_arrays():
    a = cases.resp_case(2, 1, 3, 3, 11)
    ref = ariw.logvol_response(*a)
    i = cases.RESP_NAMES.index
    for nu in (int(a[i("nu")]), np.float64(a[i("nu")]), np.array([[a[i("nu")]]]), np.array([a[i("nu")]])):
        got = ariw.logvol_response(*cases.vary(a, cases.RESP_NAMES, nu=nu, nlength=3))
        assert_same_bits(got[2], ref[2])
    for bad, identifier in ((True, "ariw:input:notDouble"), (np.int64(3), "ariw:input:notDouble"),
                            (np.zeros(0), "ariw:input:notScalar")):
        with pytest.raises(ariw.InputError) as e:
            ariw.logvol_response(*cases.vary(a, cases.RESP_NAMES, nlength=bad))
        assert e.value.identifier == identifier and "nlength" in e.value.message


def test_keywords_and_argument_counts():
    a = cases.gen_case(2, 3, 1, 12)
    assert_same_bits(ariw.iw_innovations(snr=a[1], c2r=a[0]), ariw.iw_innovations(*a))
    # A wrong number of arguments is Python's own TypeError, as for any function.
    with pytest.raises(TypeError):
        ariw.iw_innovations(a[0])
    with pytest.raises(TypeError):
        ariw.iw_innovations(a[0], a[1], a[1])


def _failing_call(_):
    ariw.iw_innovations(np.zeros((2, 1)), np.zeros((1, 1)))


def test_errors_cross_process_boundaries_whole():
    import pickle
    from concurrent.futures import ProcessPoolExecutor
    with pytest.raises(ariw.CatalogueError) as local:
        _failing_call(0)
    copy = pickle.loads(pickle.dumps(local.value))
    assert (type(copy), copy.identifier, copy.message, copy.arguments, copy.location) == \
        (type(local.value), local.value.identifier, local.value.message, local.value.arguments, local.value.location)
    with ProcessPoolExecutor(max_workers=1) as pool:
        with pytest.raises(ariw.CatalogueError) as remote:
            pool.submit(_failing_call, 0).result()
    assert (remote.value.identifier, remote.value.message) == (local.value.identifier, local.value.message)
