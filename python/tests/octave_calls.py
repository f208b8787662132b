"""Runs argument lists through the Octave plug-ins (octave-cli, the folders of
ARIW_PLUGIN_ROOT) and reads back what they return, for the comparisons
with the package: see octave/ariw_fixture_calls.m for the file format."""

import os
import shutil
import subprocess
import tempfile

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
CLASS_CODES = {np.dtype(np.float64): 0, np.dtype(np.float32): 1, np.dtype(np.int8): 2,
               np.dtype(np.int64): 3, np.dtype(np.bool_): 4, np.dtype(np.complex128): 5}
PLUGINS = ("iw_innovations", "pg_sampler", "logvol_response")
TOOLBOX = os.path.normpath(os.path.join(HERE, "..", "..", "octave"))


def octave_program():
    return os.environ.get("ARIW_OCTAVE") or shutil.which("octave-cli")


def _write(path, x):
    x = np.asarray(x)
    dims = list(x.shape) + [1] * max(0, 2 - x.ndim)
    with open(path, "wb") as f:
        np.array([CLASS_CODES[x.dtype], len(dims)] + dims, dtype="<i8").tofile(f)
        data = x.ravel(order="F")
        if x.dtype == np.complex128:
            np.concatenate([data.real, data.imag]).astype("<f8").tofile(f)
        else:
            data.astype("<f8").tofile(f)


def _read(path):
    with open(path, "rb") as f:
        head = np.fromfile(f, dtype="<i8", count=2)
        dims = np.fromfile(f, dtype="<i8", count=int(head[1]))
        data = np.fromfile(f, dtype="<f8", count=int(np.prod(dims)))
    return data.reshape(tuple(int(d) for d in dims), order="F")


def run(cases, plugin_root, nouts):
    """Results of each case under Octave: a dict label -> ("ok", [outputs])
    or ("error", identifier, message). nouts maps an entry to its output
    count."""
    with tempfile.TemporaryDirectory() as folder:
        lines = []
        for c, (label, entry, args) in enumerate(cases):
            for k, x in enumerate(args, 1):
                _write(os.path.join(folder, f"c{c}.in{k}"), x)
            lines.append(f"c{c} {entry} {len(args)} {nouts[entry]}")
        with open(os.path.join(folder, "cases.txt"), "w") as f:
            f.write("\n".join(lines) + "\n")
        folders = [os.path.join(plugin_root, p) for p in PLUGINS] + [TOOLBOX]
        paths = ", ".join(f"'{p}'" for p in folders)
        script = (f"addpath({paths}, '{os.path.join(HERE, 'octave')}'); "
                  f"ariw_fixture_calls('{folder}')")
        subprocess.run([octave_program(), "--no-gui", "--norc", "--no-history", "--quiet",
                        "--no-window-system", "--eval", script], check=True)
        results = {}
        for c, (label, entry, args) in enumerate(cases):
            err = os.path.join(folder, f"c{c}.err")
            if os.path.exists(err):
                with open(err) as f:
                    identifier, message = f.read().split("\n")[:2]
                results[label] = ("error", identifier, message)
            else:
                results[label] = ("ok", [_read(os.path.join(folder, f"c{c}.out{k}"))
                                         for k in range(1, nouts[entry] + 1)])
        return results
