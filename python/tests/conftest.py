import gc
import os
import sys

import numpy as np
import pytest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import ariw  # noqa: E402


def trimmed(shape):
    """A shape without trailing extents of 1, as Octave shows it."""
    shape = tuple(shape)
    while shape and shape[-1] == 1:
        shape = shape[:-1]
    return shape


def tiny_ar_data():
    """26 rows of a bivariate AR(1) with constant variances, from a fixed seed."""
    rng = np.random.default_rng(20)
    e = rng.standard_normal((26, 2)) * np.array([0.5, 0.8])
    Y = np.zeros((26, 2))
    for t in range(1, 26):
        Y[t] = 0.2 + 0.5 * Y[t - 1] + e[t]
    return Y


def assert_same_bits(got, want, what=""):
    """Same extents (up to trailing 1s) and the same 64 bits in every element,
    NaN payloads and signed zeros included."""
    got, want = np.asarray(got, dtype=np.float64), np.asarray(want, dtype=np.float64)
    assert trimmed(got.shape) == trimmed(want.shape), f"{what}: shape {got.shape} != {want.shape}"
    g = np.ascontiguousarray(got.ravel(order="F")).view(np.uint64)
    w = np.ascontiguousarray(want.ravel(order="F")).view(np.uint64)
    bad = np.flatnonzero(g != w)
    assert bad.size == 0, f"{what}: {bad.size} elements differ, first at {bad[0]}"


@pytest.fixture
def no_leak():
    """Fails the test if blocks of the library's allocator outlive it."""
    gc.collect()  # results of earlier tests still held by cycles
    before = ariw._core.live_blocks()
    yield
    gc.collect()
    assert ariw._core.live_blocks() == before
