"""Ctrl-C: a SIGINT during a call ends it with KeyboardInterrupt once the
library's frames have released everything, and the next call computes as
before."""

import os
import signal
import subprocess
import sys
import textwrap
import time

CHILD = textwrap.dedent("""
    import numpy as np
    import ariw, cases
    small = cases.pg_case(2, 5, 4, 1)
    ref = ariw.pgibbs_update(*small)
    big = cases.pg_case(2, 300, 1000, 2)       # about 0.1 s a call
    before = ariw._core.live_blocks()
    print("started", flush=True)
    in_call = False
    try:
        for k in range(600):
            in_call = True
            ariw.pgibbs_update(*big)
            in_call = False
        print("never interrupted")
    except KeyboardInterrupt:
        print("interrupted", "inside" if in_call else "outside")
    print("left", ariw._core.live_blocks() - before)
    again = ariw.pgibbs_update(*small)
    print("same", all(bool((a.view(np.uint64) == b.view(np.uint64)).all()) for a, b in zip(again, ref)))
""")


def interrupt_child():
    """Starts the child, sends it Ctrl-C after half a second, returns the lines it printed."""
    here = os.path.dirname(os.path.abspath(__file__))
    env = dict(os.environ, PYTHONPATH=os.pathsep.join([here, os.environ.get("PYTHONPATH", "")]))
    child = subprocess.Popen([sys.executable, "-c", CHILD], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                             text=True, env=env)
    try:
        assert child.stdout.readline().strip() == "started"
        time.sleep(0.5)
        child.send_signal(signal.SIGINT)
        out, err = child.communicate(timeout=120)
    finally:
        child.kill()
    assert child.returncode == 0, err
    return out.splitlines(), err


def test_ctrl_c_ends_a_call_with_keyboard_interrupt():
    # The signal can land between two calls, or in a call after its last
    # poll (Python then raises at its next instruction): on a loaded machine
    # that happens now and then, and the child is started again. Whichever,
    # nothing is left behind and the next call computes as before.
    for attempt in range(4):
        lines, err = interrupt_child()
        assert lines[1:] == ["left 0", "same True"], (lines, err)
        assert lines[0] in ("interrupted inside", "interrupted outside"), (lines, err)
        if lines[0] == "interrupted inside":
            return
    raise AssertionError("four signals in a row landed outside the calls: %r" % (lines,))
