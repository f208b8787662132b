"""The checkpoint lock of ariw.estimate: the toolbox's lock file and
protocol, so that a second run (Python or Octave) on a checkpoint in use
fails at once, a lock left by a killed run is taken over, and every lock
is gone when the call ends."""

import os
import socket
import subprocess
import sys
import time

import numpy as np
import pytest

import ariw
import octave_calls

RUN = dict(draws=4, burnin=2, chains=2, particles=8, seed=3, quiet=True, parallel=False)


def _series(T=25, n=2, seed=8):
    rng = np.random.default_rng(seed)
    Y = np.zeros((T, n))
    for t in range(1, T):
        Y[t] = 0.2 + 0.5 * Y[t - 1] + rng.standard_normal(n)
    return Y


Y = _series()


def _dead_pid():
    p = subprocess.Popen([sys.executable, "-c", "pass"])
    p.wait()
    return p.pid


def test_locks_are_refused_while_alive_taken_over_when_dead_and_released(tmp_path):
    ck = str(tmp_path / "run")
    lock2 = ck + ".chain2.pkl.lock"
    host = socket.gethostname()
    for holder in (f"{host} {os.getppid()}", f"elsewhere.example 12345"):    # alive here; another host
        with open(lock2, "w") as f:
            f.write(holder + "\n")
        with pytest.raises(ariw.ToolboxError) as e:
            ariw.estimate(Y, **RUN, checkpoint=ck)
        assert e.value.identifier == "ariw:checkpointBusy"
        pid, where = holder.split(" ")[1], holder.split(" ")[0]
        assert f"another run (process {pid} on {where}) holds the checkpoint {ck}.chain2.pkl" in e.value.message
        assert sorted(os.listdir(tmp_path)) == ["run.chain2.pkl.lock"]     # chain 1's lock released
    with open(lock2, "w") as f:
        f.write(f"{host} {_dead_pid()}\n")
    fit = ariw.estimate(Y, **RUN, checkpoint=ck)
    assert fit.complete
    assert sorted(os.listdir(tmp_path)) == ["run.chain1.pkl", "run.chain2.pkl"]


def test_a_lock_of_the_octave_toolbox_is_honoured(tmp_path):
    if not octave_calls.octave_program():
        if os.environ.get("ARIW_REQUIRE_OCTAVE"):
            raise RuntimeError("octave-cli missing")
        pytest.skip("no octave-cli")
    ck = str(tmp_path / "run")
    ready = tmp_path / "ready"
    private = os.path.join(octave_calls.TOOLBOX, "private")
    script = (f"cd ('{private}'); r = checkpoint_lock ('t', '{ck}.chain1.pkl'); "
              f"fid = fopen ('{ready}', 'w'); fclose (fid); pause (60);")
    octave = subprocess.Popen([octave_calls.octave_program(), "--no-gui", "--norc", "--no-history", "--quiet",
                               "--no-window-system", "--eval", script])
    try:
        for _ in range(300):
            if ready.exists():
                break
            time.sleep(0.1)
        assert ready.exists()
        with pytest.raises(ariw.ToolboxError) as e:
            ariw.estimate(Y, **RUN, checkpoint=ck)
        assert e.value.identifier == "ariw:checkpointBusy"
        assert f"process {octave.pid} on {socket.gethostname()}" in e.value.message
    finally:
        octave.kill()
        octave.wait()
    # killed: its lock is taken over
    assert ariw.estimate(Y, **RUN, checkpoint=ck).complete


def test_a_missing_folder_is_a_write_failure(tmp_path):
    with pytest.raises(ariw.ToolboxError) as e:
        ariw.estimate(Y, **RUN, checkpoint=str(tmp_path / "none" / "run"))
    assert e.value.identifier == "ariw:writeFailed"
    assert "does not exist" in e.value.message
