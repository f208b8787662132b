"""ariw.combine: the fit of one seeded run of ariw.estimate from the chain
files of its parts, the Python face of the toolbox's ariw_combine.

Chain c of a run draws every variate from streams keyed by (seed, c)
alone, so its chains can run in separate processes or on other machines,
each with ariw.estimate(..., chain_ids=K, chain_file=F). combine reads
those files, checks that they belong to one run and assembles the fit as
ariw.estimate does when it runs every chain in one call: the same draws,
summaries, R-hat and ESS, bit for bit.
"""

import glob
import hashlib
import os
import pickle
import warnings

import numpy as np

from .errors import ToolboxError, ToolboxWarning
from .estimate import CHAIN_FILE_FORMAT

_ME = "ariw.combine"
# Options that steer how a run is carried out, not what it draws.
_RUNTIME = {"quiet", "parallel", "workers", "checkpoint", "checkpoint_every", "max_sweeps"}


def _fail(identifier, text):
    raise ToolboxError(identifier, f"{_ME}: {text}")


def _plural(v):
    return "s" if len(v) > 1 else ""


def _matching(pattern):
    """The files a pattern matches, sorted: only * and ? are wildcards, every
    other character ([ and ] included) stands for itself."""
    return sorted(glob.glob(pattern.replace("[", "[[]")))


def _read(file):
    if not os.path.isfile(file):
        _fail("ariw:notChainFile", f"no file {file}")
    try:
        with open(file, "rb") as f:
            raw = f.read()
    except OSError as err:
        _fail("ariw:notChainFile", f"cannot read {file}: {err}")
    try:
        blob = pickle.loads(raw)
        payload = blob["payload"]
        good = hashlib.sha256(payload).hexdigest() == blob["sha256"]
    except Exception:    # not a file of ours at all
        blob, good = None, False
    content = None
    if blob is not None:
        try:
            content = pickle.loads(payload)
        except Exception:
            content = None
    if not (isinstance(content, dict) and content.get("format") == CHAIN_FILE_FORMAT):
        if blob is not None and not good:
            _fail("ariw:corruptFile", f"{file} is refused: its content does not match its checksum")
        _fail("ariw:notChainFile", f"{file} holds no chain results of ariw.estimate (run with 'chain_ids')")
    if not good:
        _fail("ariw:corruptFile", f"{file} is refused: its content does not match its checksum")
    inner = [c["chain"] for c in content["chains"]]
    if inner != list(content["chain_ids"]):
        _fail("ariw:corruptFile", f"{file} is refused: it labels chain{_plural(content['chain_ids'])} "
                                  f"{list(content['chain_ids'])} but holds chain{_plural(inner)} {inner}")
    return content


def _same(a, b):
    """Equal values, arrays element by element (NumPy scalars and arrays inside)."""
    if isinstance(a, dict) and isinstance(b, dict):
        return a.keys() == b.keys() and all(_same(a[k], b[k]) for k in a)
    if isinstance(a, (np.ndarray, np.generic)) or isinstance(b, (np.ndarray, np.generic)):
        a, b = np.asarray(a), np.asarray(b)
        return a.shape == b.shape and bool(np.array_equal(a, b))
    return a == b


def _same_run(a, fa, b, fb):
    if a["data_checksum"] != b["data_checksum"]:
        _fail("ariw:differentData", f"{fa} and {fb} come from different data (checksums {a['data_checksum']} and "
                                    f"{b['data_checksum']})")
    sa, sb = a["options"]["seed"], b["options"]["seed"]
    if not _same(sa, sb):
        _fail("ariw:differentSeed", f"{fa} has seed {list(map(int, sa))} but {fb} has seed {list(map(int, sb))}")
    for name in sorted((set(a["options"]) | set(b["options"])) - _RUNTIME):
        if name not in a["options"] or name not in b["options"] or not _same(a["options"][name], b["options"][name]):
            _fail("ariw:differentOptions", f"{fa} and {fb} come from runs with different {name}")
    if not _same(a["parts"]["prior"], b["parts"]["prior"]):
        _fail("ariw:differentOptions", f"{fa} and {fb} come from runs with different priors")
    if a["fingerprint"] != b["fingerprint"]:
        _fail("ariw:differentOptions", f"{fa} and {fb} come from different runs")


def combine(files):
    """The fit of one seeded run of ariw.estimate from the chain files of its
    parts (written by ariw.estimate(..., chain_ids=K, chain_file=F)).

    files: a list of file names (any order, each taken literally), or one
    name or pattern (a name with * or ? that is not itself a file; only *
    and ? are wildcards). Together the files must hold every chain 1 ...
    chains of the run once. Returns the Fit ariw.estimate returns for the
    whole run, bit for bit; timing (chain_seconds per chain, total_seconds
    the sum of the parts' times) and the run-time options (quiet, parallel,
    workers, checkpoint, checkpoint_every, max_sweeps) come from the files,
    the options from the first.

    Errors (ariw.ToolboxError, identifiers of ariw_combine): ariw:badType
    (files not a list of names or a name), ariw:badValue (empty; nothing
    matches the pattern), ariw:notChainFile (no such file, unreadable, not
    a chain file), ariw:corruptFile (its checksum fails, or its chains are
    not those its label names), ariw:differentData, ariw:differentSeed,
    ariw:differentOptions (other options, prior or run), ariw:duplicateChain,
    ariw:missingChains. Warning ariw:mixedPlatforms: the files come from
    other Python, NumPy or package versions or processors.
    """
    if isinstance(files, (str, os.PathLike)):
        name = os.fspath(files)
        if any(ch in name for ch in "*?") and not os.path.exists(name):
            files = _matching(name)
            if not files:
                _fail("ariw:badValue", f"no file matches the pattern '{name}'")
        else:
            files = [name]
    if not isinstance(files, (list, tuple)) or not all(isinstance(f, (str, os.PathLike)) for f in files):
        _fail("ariw:badType", "files must be a list of chain file names, or one name or pattern")
    if not files:
        _fail("ariw:badValue", "files must be a list of chain file names, or one name or pattern; it is empty")
    files = [os.fspath(f) for f in files]
    runs = [_read(f) for f in files]
    ref = runs[0]
    for f, r in zip(files[1:], runs[1:]):
        _same_run(ref, files[0], r, f)
    mixed = sorted({f"{k} '{ref['platform'][k]}' in {files[0]}, '{r['platform'].get(k)}' in {f}"
                    for f, r in zip(files[1:], runs[1:]) for k in ref["platform"]
                    if r["platform"].get(k) != ref["platform"][k]})
    if mixed:
        warnings.warn(ToolboxWarning("ariw:mixedPlatforms", (
            f"{_ME}: the chains ran on different platforms ({'; '.join(mixed)}); each chain is a valid chain "
            "of the run, but its draws may differ from those of the same chain run elsewhere")), stacklevel=2)
    where = {}
    for f, r in zip(files, runs):
        for c in r["chain_ids"]:
            if c in where:
                _fail("ariw:duplicateChain", f"chain {c} is in both {where[c]} and {f}")
            where[c] = f
    chains = ref["options"]["chains"]
    missing = [c for c in range(1, chains + 1) if c not in where]
    if missing:
        _fail("ariw:missingChains", f"the run has {chains} chains; no file holds chain{_plural(missing)} "
                                    f"{', '.join(map(str, missing))}")
    results = sorted((c for r in runs for c in r["chains"]), key=lambda c: c["chain"])
    from .fit import Fit
    return Fit._assemble(results, **ref["parts"], options=ref["options"], seconds=sum(r["seconds"] for r in runs))
