"""Writes fixtures/rhat_ess.npz: chains drawn with NumPy and the toolbox's
ariw_rhat_ess of each (through octave-cli), for test_diagnostics.py.

    python3 python/tests/make_rhat_fixture.py
"""

import os
import subprocess
import tempfile

import numpy as np

import octave_calls

HERE = os.path.dirname(os.path.abspath(__file__))


def chains():
    """Cases (name, D-by-C-by-P array): autocorrelated chains, ties, a
    constant quantity, an odd D, chains that disagree in location and scale."""
    rng = np.random.default_rng(2021)
    out = []
    for D, C, r in ((60, 4, 0.0), (41, 3, 0.7), (200, 2, 0.9)):
        e = rng.standard_normal((D + 50, C, 3))
        x = np.zeros_like(e)
        for t in range(1, D + 50):
            x[t] = r * x[t - 1] + e[t]
        x = x[50:]
        x[:, :, 1] = np.round(x[:, :, 1])                       # ties
        x[:, 0, 2] += 1.5                                        # a shifted chain
        out.append((f"ar{r}_D{D}_C{C}", x))
    x = rng.standard_normal((30, 4, 3))
    x[:, :, 0] = 2.0                                             # constant
    x[:, 1, 1] *= 10                                             # another scale
    out.append(("constant_and_scale", x))
    return out


def main():
    cases = chains()
    with tempfile.TemporaryDirectory() as folder:
        lines = []
        for c, (name, x) in enumerate(cases):
            np.savetxt(os.path.join(folder, f"c{c}.txt"), x.ravel(order="F"), fmt="%.17g")
            lines.append(f"x = reshape (load ('{folder}/c{c}.txt'), {x.shape[0]}, {x.shape[1]}, {x.shape[2]}); "
                         f"[r, e] = ariw_rhat_ess (x); fid = fopen ('{folder}/c{c}.out', 'w'); "
                         f"fprintf (fid, '%.17g\\n', [r; e]); fclose (fid);")
        script = f"addpath ('{octave_calls.TOOLBOX}'); " + " ".join(lines)
        subprocess.run([octave_calls.octave_program(), "--no-gui", "--norc", "--no-history", "--quiet",
                        "--no-window-system", "--eval", script], check=True)
        store = {}
        for c, (name, x) in enumerate(cases):
            v = np.loadtxt(os.path.join(folder, f"c{c}.out"))
            P = x.shape[2]
            store[f"{name}.x"], store[f"{name}.rhat"], store[f"{name}.ess"] = x, v[:P], v[P:]
    np.savez_compressed(os.path.join(HERE, "fixtures", "rhat_ess.npz"), **store)


if __name__ == "__main__":
    main()
