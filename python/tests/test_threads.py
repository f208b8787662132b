"""Calls from several threads at once give the results of the same calls one
after the other, for orders that use our own kernels (3) and orders that
call OpenBLAS (13). Every call holds the GIL throughout, so calls from
threads run one at a time (docs/python.md says why)."""

from concurrent.futures import ThreadPoolExecutor

import ariw
import cases
from conftest import assert_same_bits


def test_threaded_calls_equal_serial_ones():
    work = [cases.pg_case(n, 20, 6, 50 + k) for k, n in enumerate([3, 13, 3, 13, 2, 13, 3, 4])]
    serial = [ariw.pgibbs_update(*a) for a in work]
    with ThreadPoolExecutor(max_workers=4) as pool:
        for _ in range(3):
            threaded = list(pool.map(lambda a: ariw.pgibbs_update(*a), work))
            for k, (got, want) in enumerate(zip(threaded, serial)):
                for j in range(3):
                    assert_same_bits(got[j], want[j], f"case {k}, output {j + 1}")
