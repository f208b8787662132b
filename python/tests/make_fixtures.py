"""Writes python/tests/fixtures/octave_results.npz: the cases of cases.py
(valid calls and the failure tables) with what the Octave plug-ins return
for them, bit for bit, or the identifier and message they fail with.

    PYTHONPATH=build/python python3 python/tests/make_fixtures.py build/plugins

Run it again after a change of an entry's results or messages, and commit
the file with the change. It needs octave-cli (ARIW_OCTAVE names another).
"""

import hashlib
import os
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cases  # noqa: E402
import octave_calls  # noqa: E402

FIXTURE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fixtures", "octave_results.npz")
NOUTS = {entry: nout for entry, (_, nout) in cases.ENTRIES.items()}


def _key(x):
    x = np.asarray(x)
    digest = hashlib.sha1(f"{x.dtype.str}{x.shape}".encode() + x.tobytes(order="F")).hexdigest()
    return "a" + digest[:16]


def pack(all_cases, results):
    """The npz members of the cases and their Octave results. Arrays are
    stored once each under a key of their contents (the failure cases share
    most of their arguments); c<k>_in and c<k>_out list a case's keys."""
    store = {}

    def put(x):
        key = _key(x)
        store[key] = np.asarray(x)
        return key

    for c, (label, entry, args) in enumerate(all_cases):
        store[f"c{c}_label"] = np.array(label)
        store[f"c{c}_entry"] = np.array(entry)
        store[f"c{c}_in"] = np.array([put(x) for x in args])
        result = results[label]
        if result[0] == "ok":
            store[f"c{c}_out"] = np.array([put(y) for y in result[1]])
        else:
            store[f"c{c}_id"] = np.array(result[1])
            store[f"c{c}_message"] = np.array(result[2])
    return store


def load(path=FIXTURE):
    """The stored cases: (label, entry, args, result) with result as
    octave_calls.run gives it."""
    z = np.load(path)
    out = []
    c = 0
    while f"c{c}_label" in z.files:
        args = [z[k] for k in z[f"c{c}_in"]]
        if f"c{c}_out" in z.files:
            result = ("ok", [z[k] for k in z[f"c{c}_out"]])
        else:
            result = ("error", str(z[f"c{c}_id"]), str(z[f"c{c}_message"]))
        out.append((str(z[f"c{c}_label"]), str(z[f"c{c}_entry"]), args, result))
        c += 1
    return out


def main(plugin_root):
    all_cases = cases.valid_cases() + cases.failure_cases()
    results = octave_calls.run(all_cases, plugin_root, NOUTS)
    os.makedirs(os.path.dirname(FIXTURE), exist_ok=True)
    np.savez_compressed(FIXTURE, **pack(all_cases, results))
    failed = sum(r[0] == "error" for r in results.values())
    print(f"{FIXTURE}: {len(all_cases)} cases, {failed} failing calls")


if __name__ == "__main__":
    main(os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/plugins"))
