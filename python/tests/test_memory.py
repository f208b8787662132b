"""Memory: extents beyond 32 bits refused before any copy, requests the
process cannot hold ending with MATLAB:nomem, nothing left allocated."""

import os
import subprocess
import sys
import textwrap

import numpy as np
import pytest
from numpy.lib.stride_tricks import as_strided

import ariw


@pytest.mark.parametrize("shape,text", [((2**31, 1), "has an extent above 2147483647"),
                                        ((65536, 65536), "has more than 2147483647 elements")])
def test_too_large_inputs_are_refused_before_conversion(shape, text, no_leak):
    # Zero strides: a huge, non-Fortran array that occupies 8 bytes; a copy
    # would need 32 GB.
    huge = as_strided(np.zeros(1), shape=shape, strides=(0, 0))
    with pytest.raises(ariw.InputError) as e:
        ariw.iw_innovations(huge, np.zeros((0, 1)))
    assert e.value.identifier == "ariw:input:tooLarge"
    assert e.value.message == f"gen_Inuwishinv: Input c2r {text}."


CHILD = textwrap.dedent("""
    import resource, sys
    import numpy as np
    import ariw
    small = ariw.iw_variates(2, 6, 3, 1, rng=1)
    ref = ariw.iw_innovations(*small)
    with open("/proc/self/statm") as f:
        used = int(f.read().split()[0]) * resource.getpagesize()
    limit = used + (1 << 30)
    resource.setrlimit(resource.RLIMIT_AS, (limit, limit))
    before = ariw._core.live_blocks()
    try:
        ariw.iw_innovations(np.ones((46340, 1)), np.zeros((0, 1)))   # a 17 GB result
        print("no error")
    except MemoryError as e:
        print(type(e).__name__, e.identifier, e.message)
    print("left", ariw._core.live_blocks() - before)
    again = ariw.iw_innovations(*small)
    print("same", bool((again.view(np.uint64) == ref.view(np.uint64)).all()))
""")


def test_a_request_the_process_cannot_hold_ends_with_nomem():
    env = dict(os.environ, OPENBLAS_NUM_THREADS="1")
    run = subprocess.run([sys.executable, "-c", CHILD], capture_output=True, text=True, env=env, timeout=120)
    assert run.returncode == 0, run.stderr
    lines = run.stdout.splitlines()
    assert lines[0] == "OutOfMemoryError MATLAB:nomem gen_Inuwishinv: Out of memory. (in gen_Inuwishinv at " \
        + lines[0].split(" at ", 1)[1], lines
    assert lines[1:] == ["left 0", "same True"]
