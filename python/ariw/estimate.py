"""ariw.estimate: Bayesian estimation of the autoregressive inverse-Wishart
model, the Python face of the toolbox's ariw_estimate.

The chains run the estimator's block call (ariw._core.estimate_block, the
code of the Octave plug-in estimate_block): every variate of chain c comes
from counter-based streams keyed by (seed, c), so a chain gives the same
draws alone, in a process of its own, split into blocks or resumed from a
checkpoint. The least-squares fit, the collinearity checks' numbers and
the default prior come from the estimator's preparation
(ariw._core.estimate_prepare, the code of the plug-in estimate_prepare), so
that for the same data, options, prior settings and seed it gives Octave's
draws bit for bit (docs/python.md says what else is and is not
bit-identical).
"""

import concurrent.futures
import hashlib
import multiprocessing
import os
import pickle
import re
import socket
import sys
import tempfile
import time
import warnings

import numpy as np

from . import _core
from .errors import ToolboxError, ToolboxWarning

_ME = "ariw.estimate"
_PRIOR_SHAPES = {"coef_mean": "nk", "coef_sd": "nk", "A_beta": (1, 2), "C_dof": (1, 1), "C_mean": "nn",
                 "nu_gamma": (1, 2), "nu0": (1, 1), "V0inv": "nn"}
_SHRINKAGE = ("own_lag", "tightness", "cross", "decay")
# acceptance rates the warm-up aims at (for nuts the accept statistic: adapt_delta)
_TARGET = {"pmmh": 0.15, "gibbs": 0.234}
# draws='auto': first kept draws per chain, the draws every chain is continued
# by, the most per chain, and the bulk ESS and split R-hat every scalar
# parameter must reach (Vehtari et al. 2021; the toolbox's draws_auto_rule)
_DRAWS_AUTO = {"first": 1000, "step": 500, "max": 3000, "ess": 400, "rhat": 1.01}


def _fail(identifier, text):
    raise ToolboxError(identifier, f"{_ME}: {text}")


def _row_list(rows):
    """Rows (1-based) as the text of a message: 'row 3', 'rows 12, 13'."""
    first = ", ".join(str(int(r)) for r in rows[:10])
    if len(rows) > 10:
        first += f", ... ({len(rows)} rows)"
    return ("row " if len(rows) == 1 else "rows ") + first


def _whole(v, lo):
    return (isinstance(v, (int, float, np.integer, np.floating)) and not isinstance(v, bool)
            and np.isfinite(v) and v == int(v) and v >= lo)


def _check_options(o):
    if o["particles"] is None:
        o["particles"] = 50
    # 'auto' needs every chain in this call: with chain_ids it is its first stage
    partial = o.pop("chain_ids") is not None
    o["draws_auto"] = None
    if isinstance(o["draws"], str) and o["draws"] == "auto":
        o["draws"] = _DRAWS_AUTO["first"]
        if not partial:
            o["draws_auto"] = dict(_DRAWS_AUTO)
    elif not _whole(o["draws"], 1):
        _fail("ariw:badValue", "draws must be a whole number >= 1 or 'auto'")
    for name, lo in (("lags", 0), ("particles", 1), ("burnin", 0), ("thin", 1), ("chains", 1),
                     ("checkpoint_every", 1)):
        if not _whole(o[name], lo):
            _fail("ariw:badValue", f"{name} must be a whole number >= {lo}")
        o[name] = int(o[name])
    o["draws"] = int(o["draws"])
    if o["sampler"] == "pg":
        _fail("ariw:badValue", "sampler 'pg' runs on Octave's generators and exists only in the Octave "
                               "toolbox; the package has 'nuts', 'pmmh' and 'gibbs'")
    if o["sampler"] not in ("pmmh", "gibbs", "nuts"):
        _fail("ariw:badValue", "sampler must be 'pmmh', 'gibbs' or 'nuts'")
    if not (_whole(o["max_depth"], 1) and o["max_depth"] <= 20):
        _fail("ariw:badValue", "max_depth must be a whole number in 1..20")
    o["max_depth"] = int(o["max_depth"])
    ad = o["adapt_delta"]
    if not (isinstance(ad, (int, float, np.integer, np.floating)) and not isinstance(ad, bool) and 0 < ad < 1):
        _fail("ariw:badValue", "adapt_delta must be a number in (0, 1)")
    o["adapt_delta"] = float(ad)
    # nuts moves the coefficients inside its trajectory unless told otherwise
    if o["coefficients"] is None:
        o["coefficients"] = "joint" if o["sampler"] == "nuts" else "gibbs"
    if not (isinstance(o["coefficients"], str) and o["coefficients"] in ("gibbs", "joint")):
        _fail("ariw:badValue", "coefficients must be 'gibbs' or 'joint'")
    if o["coefficients"] == "joint" and o["sampler"] != "nuts":
        _fail("ariw:badValue", "coefficients 'joint' needs sampler 'nuts'")
    if not (isinstance(o["metric"], str) and o["metric"] in ("diag", "dense")):
        _fail("ariw:badValue", "metric must be 'diag' or 'dense'")
    if o["metric"] == "dense" and o["sampler"] != "nuts":
        _fail("ariw:badValue", "metric 'dense' needs sampler 'nuts'")
    for name, lo in (("steps", 1), ("path_steps", 0), ("innovation_steps", 0)):
        if not _whole(o[name], lo):
            _fail("ariw:badValue", f"{name} must be a whole number >= {lo}")
        o[name] = int(o[name])
    seed = np.atleast_1d(np.asarray(o["seed"]))
    if not (seed.ndim == 1 and seed.size >= 1 and seed.dtype.kind in "iuf" and np.all(np.isfinite(seed))
            and np.all(seed >= 0) and np.all(seed == np.floor(seed)) and np.all(seed < 2.0 ** 32)):
        _fail("ariw:badValue", "seed must be a whole number in [0, 2^32), or a vector of them")
    o["seed"] = seed.astype(np.float64)
    if o["checkpoint"] is not None and not isinstance(o["checkpoint"], (str, os.PathLike)):
        _fail("ariw:badType", "checkpoint must be a file prefix (text)")
    if o["workers"] is not None and not _whole(o["workers"], 1):
        _fail("ariw:badValue", "workers must be a whole number >= 1")
    ms = o["max_sweeps"]
    if not (isinstance(ms, (int, float, np.integer, np.floating)) and not isinstance(ms, bool) and ms >= 1):
        _fail("ariw:badValue", "max_sweeps must be a number >= 1")
    if np.isfinite(ms) and o["checkpoint"] is None:
        _fail("ariw:badValue", "max_sweeps needs a checkpoint to continue from")


def _chain_ids(chain_ids, chain_file, chains):
    """The chains this call runs (all, or the sorted chain_ids) and the file
    that keeps them for ariw.combine."""
    if chain_ids is None:
        ids = list(range(1, chains + 1))
    else:
        v = np.atleast_1d(np.asarray(chain_ids))
        if not (v.ndim == 1 and v.size >= 1 and v.dtype.kind in "iuf" and np.all(v == np.floor(v))
                and np.all((v >= 1) & (v <= chains)) and np.unique(v).size == v.size):
            _fail("ariw:badValue", f"chain_ids must be distinct whole numbers in 1..chains = 1..{chains}")
        ids = sorted(int(c) for c in v)
        if chain_file is None:
            chain_file = "chains" + "".join(f"_{c}" for c in ids) + ".pkl"
    if chain_file is not None and not isinstance(chain_file, (str, os.PathLike)):
        _fail("ariw:badType", "chain_file must be a file name (text)")
    return ids, chain_file


def _read_data(data, names, dates):
    """Y (T-by-n float64), series names and dates from a DataFrame or an array."""
    frame_names, frame_dates = None, None
    if hasattr(data, "columns") and hasattr(data, "index"):      # a pandas DataFrame
        frame_names = [str(c) for c in data.columns]
        frame_dates = data.index
        data = data.to_numpy()
    Y = np.asarray(data)
    if Y.dtype.kind not in "iuf":
        _fail("ariw:badType", "data must be a real T-by-n matrix (array or DataFrame)")
    if Y.ndim != 2 or Y.size == 0:
        _fail("ariw:badShape", f"data must be a real T-by-n matrix (array or DataFrame); it has shape {Y.shape}")
    Y = np.array(Y, dtype=np.float64, order="F")
    names = list(names) if names is not None else frame_names
    dates = dates if dates is not None else frame_dates
    return Y, names, dates


def _regressors(Y, Z, lags):
    Tall, n = Y.shape
    T = Tall - lags
    q = Z.shape[1]
    X = np.zeros((T, n * lags + q), order="F")
    for l in range(1, lags + 1):
        X[:, (l - 1) * n:l * n] = Y[lags - l:Tall - l, :]
    if q:
        X[:, n * lags:] = Z[lags:, :]
    return np.asfortranarray(Y[lags:, :]), X


def _positive_definite(M):
    """Whether the Cholesky factorisation of M succeeds (Octave's chol test)."""
    try:
        np.linalg.cholesky(M)
        return True
    except np.linalg.LinAlgError:
        return False


def _least_squares(y, x, lags, shrink, names):
    """The least-squares fit behind the defaults and the start, and the
    default prior for the shrinkage settings, from the estimator's
    preparation (ariw._core.estimate_prepare, the code ariw_estimate runs):
    G (n-by-1+p), S, the standard errors of G, the smallest eigenvalue of the
    residual correlation with its eigenvector, and the default prior packed
    as the block call reads it; ariw:collinearSeries when the residuals'
    covariance is singular."""
    n = y.shape[1]
    s = np.concatenate([shrink["own_lag"], [shrink["tightness"], shrink["cross"], shrink["decay"]]])
    G, S, se, col, packed = _core.estimate_prepare(y, x if x.shape[1] else np.zeros((0, 0)), float(lags), s)
    col = col.ravel()
    singular = col[1 + n:1 + 2 * n] != 0
    if singular.any():
        which = [names[j] for j in np.flatnonzero(singular)]
        if len(which) > 1:
            what = (f"series {', '.join(which)} are collinear: given the lags and exogenous columns, one is a "
                    "linear combination of the others; leave one of them out")
        else:
            what = (f"series {which[0]} is predicted exactly by the lags and exogenous columns (its residuals "
                    "are 0); leave it out")
        _fail("ariw:collinearSeries", what)
    ols = {"G": G, "S": S, "se": se, "collinear_eig": float(col[0]), "collinear_weights": col[1:1 + n]}
    return ols, packed.ravel()


def _shrinkage(given, n):
    s = {"own_lag": np.zeros(n), "tightness": 0.2, "cross": 0.5, "decay": 1.0}
    for name in _SHRINKAGE:
        if name not in given:
            continue
        try:
            v = np.asarray(given.pop(name), dtype=np.float64)
        except (TypeError, ValueError):   # text, complex, ragged
            v = None
        if name == "own_lag":
            ok = v is not None and v.size in (1, n) and np.all(np.isfinite(v))
            what = f"a finite scalar or {n}-vector"
            if ok:
                s[name] = v.ravel() * np.ones(n)
        else:
            ok = v is not None and v.size == 1 and np.isfinite(v).all() and float(v) >= 0
            what = "a finite scalar >= 0"
            if name == "tightness":
                ok = ok and float(v) > 0
                what = "a finite scalar > 0"
            if ok:
                s[name] = float(v)
        if not ok:
            _fail("ariw:badValue", f"prior.{name} must be {what}")
    return s


def _prior_settings(given, n):
    """The given prior fields as a dict and the shrinkage settings taken out
    of them (checked)."""
    if given is not None and not isinstance(given, dict):
        _fail("ariw:badType", "prior must be a dict of prior settings")
    given = dict(given or {})
    return _shrinkage(given, n), given


def _default_prior(packed, n, k):
    """The default prior as a dict, from the vector estimate_prepare computes
    it in (the block call's layout)."""
    nk, nn = n * k, n * n
    f = lambda at, m, shape: packed[at:at + m].reshape(shape, order="F").copy()
    return {"coef_mean": f(0, nk, (n, k)), "coef_sd": f(nk, nk, (n, k)), "A_beta": f(2 * nk, 2, (1, 2)),
            "C_dof": float(packed[2 * nk + 2]), "C_mean": f(2 * nk + 3, nn, (n, n)),
            "nu_gamma": f(2 * nk + 3 + nn, 2, (1, 2)), "nu0": float(packed[2 * nk + 5 + 2 * nn]),
            "V0inv": f(2 * nk + 5 + nn, nn, (n, n))}


def _prior(n, k, ols, default, given):
    """The default prior, overridden by the fields of `given`, each checked."""
    S = ols["S"]
    prior = dict(default)
    for name, v in given.items():
        if name not in _PRIOR_SHAPES:
            raise ToolboxError("ariw:badOption", f"{_ME}: unknown prior setting '{name}'; the settings are "
                               + ", ".join(list(_PRIOR_SHAPES) + list(_SHRINKAGE)))
        shape = _PRIOR_SHAPES[name]
        shape = (n, k) if shape == "nk" else (n, n) if shape == "nn" else shape
        a = np.asarray(v)
        ok = (a.dtype.kind in "iuf" and a.size == shape[0] * shape[1] and np.all(np.isfinite(a))
              and (a.ndim < 2 or a.shape == shape) and (a.ndim == 2 or min(shape) == 1))
        if not ok:
            _fail("ariw:badValue", f"prior.{name} must be a finite {shape[0]}-by-{shape[1]} matrix")
        a = np.array(a, dtype=np.float64).reshape(shape, order="F")
        prior[name] = float(a[0, 0]) if shape == (1, 1) else a
    if "nu0" in given and "V0inv" not in given:
        prior["V0inv"] = (prior["nu0"] - n - 1) * S
    if np.any(prior["coef_sd"] <= 0) or np.any(prior["A_beta"] <= 0) or np.any(prior["nu_gamma"] <= 0):
        _fail("ariw:badValue", "prior.coef_sd, prior.A_beta and prior.nu_gamma must be positive")
    if not prior["C_dof"] > n - 1:
        _fail("ariw:badValue", f"prior.C_dof = {prior['C_dof']:g} must exceed n - 1 = {n - 1}")
    if not prior["nu0"] > n + 1:
        _fail("ariw:badValue", f"prior.nu0 = {prior['nu0']:g} must exceed n + 1 = {n + 1}")
    for name in ("C_mean", "V0inv"):
        M = prior[name]
        if not _positive_definite(M) or not np.array_equal(M, M.T):
            raise ToolboxError("ariw:notPosDef", f"{_ME}: prior.{name} is not symmetric positive definite")
    return prior


def _pack_prior(pr):
    """The prior as the block call reads it."""
    f = lambda a: np.ravel(np.asarray(a, dtype=np.float64), order="F")
    return np.concatenate([f(pr["coef_mean"]), f(pr["coef_sd"]), f(pr["A_beta"]), f(pr["C_dof"]), f(pr["C_mean"]),
                           f(pr["nu_gamma"]), f(pr["V0inv"]), f(pr["nu0"])])


def _start(start, ols, n, k, p):
    """[vec G0; vec S0]: least squares with B = 0 and its residual covariance,
    or the given (G0, S0) (G0 n-by-k, or n-by-(1 + p) with B = 0 added)."""
    if start is None:
        G0 = np.hstack([ols["G"][:, :1 + p], np.zeros((n, n))])
        S0 = ols["S"]
    else:
        if isinstance(start, dict):
            start = (start.get("G0"), start.get("S0"))
        try:
            G0, S0 = (np.asarray(a, dtype=np.float64) for a in start)
        except (TypeError, ValueError):
            _fail("ariw:badValue", "start must be a pair (G0, S0) of finite matrices")
        if G0.shape == (n, 1 + p):
            G0 = np.hstack([G0, np.zeros((n, n))])
        if G0.shape != (n, k) or S0.shape != (n, n) or not (np.isfinite(G0).all() and np.isfinite(S0).all()):
            _fail("ariw:badValue", f"start must be (G0, S0): G0 {n}-by-{k} (or {n}-by-{1 + p}), S0 {n}-by-{n}, finite")
    return np.concatenate([G0.ravel(order="F"), S0.ravel(order="F")]), G0, S0


def _fingerprint(model, o):
    """What determines a chain's draws except their number: a checkpoint of
    a finished run stays valid for more draws."""
    h = hashlib.sha256()
    for a in (model["y"], model["x"], model["prior_vector"], model["start_vector"], o["seed"]):
        h.update(np.ascontiguousarray(a, dtype=np.float64).tobytes())
        h.update(b"|")
    h.update(repr((o["particles"], o["burnin"], o["thin"], o["steps"], o["path_steps"], o["innovation_steps"],
                   o["sampler"], model["y"].shape, model["x"].shape)).encode())
    if o["sampler"] == "nuts":
        h.update(repr((o["max_depth"], o["adapt_delta"], o["coefficients"])).encode())
        if o["metric"] == "dense":
            h.update(b"|dense")
    return h.hexdigest()


def _checkpoint_file(prefix, c):
    return f"{os.fspath(prefix)}.chain{c}.pkl"


def _save(file, ck, what="checkpoint"):
    """Whole or not at all: the state (or a chain file's content) with its
    SHA-256, written under a temporary name, synced, renamed; a failed write
    (a full disk) is ariw:writeFailed and leaves the previous file as it was."""
    payload = pickle.dumps(ck, protocol=pickle.HIGHEST_PROTOCOL)
    blob = pickle.dumps({"sha256": hashlib.sha256(payload).hexdigest(), "payload": payload},
                        protocol=pickle.HIGHEST_PROTOCOL)
    folder = os.path.dirname(os.path.abspath(file))
    tmp = None
    try:
        fd, tmp = tempfile.mkstemp(prefix=os.path.basename(file) + ".", suffix=".part", dir=folder)
        with os.fdopen(fd, "wb") as f:
            f.write(blob)
            f.flush()
            os.fsync(f.fileno())
        os.replace(tmp, file)
        tmp = None
    except OSError as err:
        raise ToolboxError("ariw:writeFailed", f"{_ME}: {what} {file} cannot be written ({err}); "
                                               "the previous one is kept")
    finally:
        if tmp is not None and os.path.exists(tmp):
            os.unlink(tmp)


def _load(file, fingerprint, c):
    """The state saved by _save: ariw:corruptFile unless its checksum holds,
    ariw:checkpointMismatch when it belongs to another run or chain."""
    try:
        with open(file, "rb") as f:
            blob = pickle.load(f)
        payload = blob["payload"]
        if hashlib.sha256(payload).hexdigest() != blob["sha256"]:
            raise ValueError("checksum")
        ck = pickle.loads(payload)
    except Exception:    # unreadable, truncated, altered or not ours: all the same to the caller
        raise ToolboxError("ariw:corruptFile", f"{_ME}: {file} is not a whole checkpoint of ariw.estimate "
                                               "(its checksum fails); delete it to start the chain again") from None
    if not isinstance(ck, dict) or ck.get("fingerprint") != fingerprint or ck.get("chain") != c:
        raise ToolboxError("ariw:checkpointMismatch",
                           f"{_ME}: checkpoint {file} belongs to another run (other data, prior, options or chain)")
    return ck


def _lock_holder(file):
    """(host, pid) of the lock file's line 'host pid', or None."""
    try:
        with open(file) as f:
            line = f.readline().rstrip("\n")
    except (OSError, UnicodeDecodeError):
        return None
    m = re.fullmatch(r"(\S+) (\d+)", line)
    return (m.group(1), int(m.group(2))) if m else None


def _lock_alive(holder):
    """A holder on another host is taken to be alive: it cannot be checked."""
    host, pid = holder
    if host != socket.gethostname():
        return True
    if pid == os.getpid():
        return False
    try:
        os.kill(pid, 0)
    except ProcessLookupError:
        return False
    except PermissionError:
        return True
    return True


def _checkpoint_lock(ckfile):
    """Takes the lock FILE.lock of a checkpoint file for this process, as the
    toolbox's checkpoint_lock does (the same file, line 'host pid' and
    protocol), so that a second run on the same checkpoint fails at once
    instead of writing the same files: the lock file is made whole by a hard
    link, which fails when it exists; a lock whose process has ended (a run
    killed on this host) is taken over. Returns what _checkpoint_unlock
    takes. ariw:checkpointBusy when another live process holds it,
    ariw:writeFailed when the folder does not exist or cannot be written."""
    file = os.path.abspath(ckfile + ".lock")
    folder = os.path.dirname(file)
    host, pid = socket.gethostname(), os.getpid()
    if not os.path.isdir(folder):
        _fail("ariw:writeFailed", f"cannot write the checkpoint {ckfile}: the folder {folder} does not exist")
    tmp = f"{file}.{host}.{pid}.part"
    try:
        with open(tmp, "w") as f:
            f.write(f"{host} {pid}\n")
    except OSError:
        pass
    try:
        # read back: a full disk gives an empty file without an error
        if _lock_holder(tmp) != (host, pid):
            _fail("ariw:writeFailed", f"cannot write the checkpoint lock {file}: no space left on its file system, "
                                      "or the folder cannot be written")
        for _ in range(3):
            try:
                os.link(tmp, file)
                return file
            except FileExistsError:
                pass
            except OSError:
                # no hard links on this file system (some network ones): a
                # rename, with a narrow window in which two runs could both take it
                if not os.path.exists(file):
                    os.replace(tmp, file)
                    if _lock_holder(file) == (host, pid):
                        return file
            holder = _lock_holder(file)
            if (holder is None and os.path.exists(file)) or (holder is not None and not _lock_alive(holder)):
                os.unlink(file)      # left by a run that was killed (or empty, from a full disk)
                continue
            if holder is None:
                continue
            _fail("ariw:checkpointBusy", f"another run (process {holder[1]} on {holder[0]}) holds the checkpoint "
                                         f"{ckfile}; wait for it to end, or delete {file} if no run uses it")
        _fail("ariw:writeFailed", f"cannot take the checkpoint lock {file}")
    finally:
        if os.path.exists(tmp):
            os.unlink(tmp)


def _checkpoint_unlock(file):
    """Removes the lock if this process still holds it."""
    if _lock_holder(file) == (socket.gethostname(), os.getpid()):
        os.unlink(file)


_progress_queue = None


def _init_worker(queue):
    global _progress_queue
    _progress_queue = queue


def _run_chain(model, o, c, report=None, start=None):
    """Chain c in blocks of iterations of about a second, with the checkpoint
    saved between blocks; the fields the fit is assembled from, the
    iterations run in this call (ran) and, without a checkpoint, the chain's
    record without its paths (resume): start, that record with the paths put
    back, continues the chain to a larger o["draws"] in memory."""
    T, n = model["y"].shape
    p = model["x"].shape[1]
    total = o["burnin"] + o["draws"] * o["thin"]
    # 4: nuts with the coefficients inside its position
    kind = 4 if o["coefficients"] == "joint" else ("pmmh", "gibbs", "nuts").index(o["sampler"]) + 1
    # 5, 6: nuts (3, 4) with a dense metric on the parameters
    kind += 2 if o["metric"] == "dense" else 0
    # [filter-based proposals (nuts: the maximum tree depth), path-conditioned ones] per iteration
    steps = {1: (o["steps"], o["path_steps"]), 2: (0, o["steps"])}.get(kind, (o["max_depth"], o["path_steps"]))
    target = o["adapt_delta"] if kind >= 3 else _TARGET[o["sampler"]]
    rows = 10 if kind >= 3 else 8
    fingerprint = model["fingerprint"]
    file = _checkpoint_file(o["checkpoint"], c) if o["checkpoint"] else None
    if start is not None:
        ck = start
    elif file and os.path.exists(file):
        ck = _load(file, fingerprint, c)
    else:
        L = n + n * n + 1 + n * (1 + p + n)
        ck = {"fingerprint": fingerprint, "chain": c, "state": np.zeros((0, 0)), "draws": [np.zeros((L, 0))],
              "paths": [np.zeros((n, n, T, 0))], "info": [np.zeros((rows, 0))], "ess": np.zeros((T, 2)), "seconds": 0.0}
    done = int(ck["state"][0, 0]) if ck["state"].size else 0
    block, since_save, ran = 10, 0, 0
    t0, sec0 = time.monotonic(), ck["seconds"]
    x = model["x"] if p else np.zeros((0, 0))
    while done < total and ran < o["max_sweeps"]:
        m = int(min(block, total - done, o["max_sweeps"] - ran))
        settings = np.array([kind, o["particles"], o["burnin"], total, o["thin"], o["seed"].size, c, steps[0],
                             target, m, 1, steps[1], o["innovation_steps"], *o["seed"]], dtype=np.float64)
        tb = time.monotonic()
        ck["state"], d, P, info, ck["ess"] = _core.estimate_block(model["y"], x, model["prior_vector"],
                                                                  model["start_vector"], settings, ck["state"])
        el = time.monotonic() - tb
        ck["draws"].append(d)
        ck["paths"].append(P.reshape(n, n, T, -1, order="F"))
        ck["info"].append(info)
        done += m
        ran += m
        since_save += m
        ck["seconds"] = sec0 + time.monotonic() - t0
        block = min(2 * block, 100000) if el < 0.5 else max(1, block // 2) if el > 2 else block
        if report is not None:
            report(c, done, total)
        elif _progress_queue is not None:
            _progress_queue.put((c, done, total))
        if file and (since_save >= o["checkpoint_every"] or done == total or ran >= o["max_sweeps"]):
            for key in ("draws", "paths", "info"):      # one array each in the file
                ck[key] = [np.concatenate(ck[key], axis=ck[key][0].ndim - 1)]
            _save(file, ck)
            since_save = 0
    if done < total:      # max_sweeps stopped it: the state is in the checkpoint
        return {"chain": c, "done": False, "k": done, "ran": ran, "seconds": ck["seconds"]}
    draws = np.concatenate(ck["draws"], axis=1)
    paths = np.concatenate(ck["paths"], axis=3)
    info = np.concatenate(ck["info"], axis=1)
    D = min(draws.shape[1], o["draws"])               # a checkpoint may hold a longer run
    kept = D * o["thin"]
    keep = slice(o["burnin"], o["burnin"] + kept)
    r = {"chain": c, "done": True, "k": done, "ran": ran, "draws": draws[:, :D], "paths": paths[:, :, :, :D],
         "info": info[:, :o["burnin"] + kept],
         "accepted": float(np.sum(info[0, keep])),
         "neff_sum": ck["ess"][:, 0] * kept / max(info.shape[1] - o["burnin"], 1), "seconds": ck["seconds"]}
    if not file:          # with a checkpoint the file is what a continuation reads
        r["resume"] = dict(ck, draws=[draws], paths=None, info=[info])
    return r


def _draws_short(results, rule, p):
    """Whether finished chains (p regressors) fall short of the draws='auto' rule: some scalar
    parameter with bulk ESS below rule["ess"] or split R-hat above
    rule["rhat"] over all chains; and the worst of them in words (a constant
    quantity, NaN, does not count)."""
    from .diagnostics import rhat_ess
    from .fit import param_rows, param_symbols
    C, D = len(results), results[0]["draws"].shape[1]
    n = results[0]["paths"].shape[0]
    theta = param_rows(np.concatenate([r["draws"] for r in results], axis=1), n)
    rhat, ess = rhat_ess(theta.reshape(C, D, -1).transpose(1, 0, 2))
    symbols = param_symbols(n, p)
    why = []
    with np.errstate(invalid="ignore"):
        if np.any(ess < rule["ess"]):
            q = int(np.nanargmin(ess))
            why.append(f"bulk ESS {ess[q]:.0f} < {rule['ess']} for {symbols[q]}")
        if np.any(rhat > rule["rhat"]):
            q = int(np.nanargmax(rhat))
            why.append(f"R-hat {rhat[q]:.3f} > {rule['rhat']:.2f} for {symbols[q]}")
    return bool(why), ", ".join(why)


class _Progress:
    """One line on stderr, redrawn in place at most four times a second, when
    stderr is a terminal."""

    def __init__(self, quiet, chains, total):
        self.on = not quiet and sys.stderr.isatty()
        self.done = {}
        self.chains, self.total = chains, total
        self.when = 0.0
        self.t0 = time.monotonic()

    def __call__(self, c, k, total):
        self.done[c] = k
        now = time.monotonic()
        all_done = sum(self.done.values())
        if not self.on or (now - self.when < 0.25 and all_done < self.chains * self.total):
            return
        self.when = now
        sys.stderr.write(f"\r{_ME}: {all_done}/{self.chains * self.total} sweeps of {self.chains} chains, "
                         f"{now - self.t0:.0f} s ")
        sys.stderr.flush()

    def finish(self):
        if self.on:
            sys.stderr.write("\n")
            sys.stderr.flush()


def _run_chains(model, o, ids, previous=None):
    """The chains ids, in worker processes or one after the other; previous
    (results of an earlier call for fewer draws) continues them to o["draws"]:
    from their checkpoint files, or in memory without one."""
    starts = [None] * len(ids)
    if previous is not None and not o["checkpoint"]:
        starts = [dict(r["resume"], paths=[r["paths"]]) for r in previous]
    progress = _Progress(o["quiet"], len(ids), o["burnin"] + o["draws"] * o["thin"])
    workers = o["workers"] or min(len(ids), os.cpu_count() or 1)
    try:
        if o["parallel"] and len(ids) > 1 and workers > 1:
            # fork where there is one: the workers need no import of the caller's script
            ctx = multiprocessing.get_context("fork" if "fork" in multiprocessing.get_all_start_methods() else None)
            queue = ctx.Queue()
            with concurrent.futures.ProcessPoolExecutor(min(workers, len(ids)), mp_context=ctx,
                                                        initializer=_init_worker, initargs=(queue,)) as pool:
                futures = [pool.submit(_run_chain, model, o, c, None, st) for c, st in zip(ids, starts)]
                pending = set(futures)
                while pending:
                    _, pending = concurrent.futures.wait(pending, timeout=0.25)
                    while not queue.empty():
                        progress(*queue.get())
                results = [f.result() for f in futures]
            # the workers' last reports may still be on their way: the end from the results
            for r in results:
                progress(r["chain"], r["k"], o["burnin"] + o["draws"] * o["thin"])
            return results
        return [_run_chain(model, o, c, progress, st) for c, st in zip(ids, starts)]
    finally:
        progress.finish()


def estimate(data, lags=1, exogenous=None, draws="auto", burnin=500, thin=1, chains=4, seed=1, particles=None,
             sampler="nuts", max_depth=10, adapt_delta=0.8, coefficients=None, metric="diag", steps=3, path_steps=10,
             innovation_steps=10, prior=None, start=None, names=None, dates=None, exogenous_names=None,
             keep_paths=False, checkpoint=None, checkpoint_every=100, parallel=True, workers=None, quiet=False,
             max_sweeps=float("inf"), chain_ids=None, chain_file=None):
    """Bayesian estimation of the autoregressive inverse-Wishart model
    (docs/estimation.md), as the toolbox's ariw_estimate with the same
    options, defaults, priors and seeds:

        y_t = mu + PHI x_t + B log diag(Sigma_t) + chol(Sigma_t) e_t,  e_t ~ N(0, I)
        Sigma_t | Sigma_t-1 ~ IW(nu, (nu - n - 1)(C + A Sigma_t-1 A)),  Sigma_1 ~ IW(nu0, V0inv)
        x_t = [y_t-1; ...; y_t-lags; z_t]

    data: a pandas DataFrame (index: dates, columns: series names) or a 2-D
    array, T rows by n series; the first `lags` rows only provide lags.
    sampler: 'nuts' (the default: the No-U-Turn sampler on A, C, nu and the
    path's innovations; max_depth, adapt_delta; coefficients 'joint', its
    default, also moves the coefficients inside the trajectory, 'gibbs' only
    from their conditional given the path; metric 'dense' learns a dense
    mass matrix for the parameters and coefficients, 'diag' a diagonal one),
    'pmmh' (particle marginal Metropolis-Hastings) or 'gibbs' (particle
    Gibbs), as the toolbox's.
    draws: kept draws per chain, or 'auto' (the default): 1000, continued by
    500 while some parameter has bulk ESS < 400 or R-hat > 1.01, up to 3000
    (options["draws_stages"] lists the stages). exogenous: T-by-q columns z_t. prior: a dict overriding fields of the
    default prior (coef_mean, coef_sd, A_beta, C_dof, C_mean, nu_gamma,
    V0inv, nu0) or the settings of the default coefficient prior (own_lag,
    tightness, cross, decay). start: (G0, S0), the chain's start instead of
    least squares. checkpoint: a file prefix; chain c keeps its state in
    PREFIX.chainC.pkl (every checkpoint_every sweeps and at its end) and a
    rerun resumes from it; a finished run continues when more draws are
    asked. max_sweeps: at most this many sweeps per chain in this call
    (with a checkpoint, to split a long run over calls); until every chain
    has run all its sweeps the result is an Incomplete (complete False,
    sweeps_done, sweeps_total). parallel: chains in processes (workers of
    them). chain_ids: run only these chains (1 ... chains) of the seeded run
    and save them to chain_file (default chains_<ids>.pkl) for ariw.combine;
    the result is their fit (fit.chain names them). Returns a Fit
    (ariw.fit). Errors raise ariw.ToolboxError with ariw_estimate's
    identifiers; see docs/python.md for every argument.
    """
    o = {"lags": lags, "particles": particles, "draws": draws, "burnin": burnin, "thin": thin, "chains": chains,
         "seed": seed, "sampler": sampler, "max_depth": max_depth, "adapt_delta": adapt_delta,
         "coefficients": coefficients, "metric": metric, "steps": steps,
         "path_steps": path_steps, "innovation_steps": innovation_steps, "checkpoint": checkpoint, "checkpoint_every": checkpoint_every,
         "parallel": bool(parallel), "workers": workers, "quiet": bool(quiet), "keep_paths": bool(keep_paths),
         "max_sweeps": max_sweeps, "chain_ids": chain_ids}
    _check_options(o)
    ids, chain_file = _chain_ids(chain_ids, chain_file, o["chains"])
    Y, names, dates = _read_data(data, names, dates)
    Tall, n = Y.shape
    bad = np.flatnonzero(~np.isfinite(Y).all(axis=1)) + 1
    if bad.size:
        _fail("ariw:missingData", f"data has NaN or Inf in {_row_list(bad)}: missing observations are not supported")
    Z = np.zeros((Tall, 0)) if exogenous is None else np.asarray(exogenous, dtype=np.float64)
    if Z.ndim == 1:
        Z = Z[:, None]
    if Z.ndim != 2 or (Z.size and Z.shape[0] != Tall):
        _fail("ariw:badShape", f"exogenous must have one row per row of the data ({Tall}); it is "
                               f"{Z.shape[0]}-by-{Z.shape[1] if Z.ndim > 1 else 1}")
    if Z.size == 0:
        Z = np.zeros((Tall, 0))
    badz = np.flatnonzero(~np.isfinite(Z).all(axis=1)) + 1
    if badz.size:
        _fail("ariw:missingData", f"exogenous has NaN or Inf in {_row_list(badz)}")
    q, L = Z.shape[1], o["lags"]
    p = n * L + q
    k = 1 + p + n
    T = Tall - L
    if T < k + 2:
        _fail("ariw:tooFewObservations", f"data has {Tall} rows; with lags = {L}, {n} series and {q} exogenous "
                                         f"columns at least {L + k + 2} rows are needed")
    if names is None:
        names = [f"y{i}" for i in range(1, n + 1)]
    if not all(isinstance(s, str) for s in names):
        _fail("ariw:badType", f"names must be a list of {n} series names")
    if len(names) != n:
        _fail("ariw:badShape", f"names must be a list of {n} series names; it has {len(names)}")
    if exogenous_names is None:
        exogenous_names = [f"z{r}" for r in range(1, q + 1)]
    exogenous_names = list(exogenous_names)
    if not all(isinstance(s, str) for s in exogenous_names):
        _fail("ariw:badType", f"exogenous_names must be a list of {q} names (one per exogenous column)")
    if len(exogenous_names) != q:
        _fail("ariw:badShape", f"exogenous_names must be a list of {q} names (one per exogenous column); it has {len(exogenous_names)}")
    if dates is None:
        dates = np.arange(1, Tall + 1, dtype=np.float64)
    if len(dates) != Tall:
        _fail("ariw:badShape", f"dates must have one entry per row of the data ({Tall})")
    y, X = _regressors(Y, Z, L)
    flat = np.flatnonzero(np.all(y == y[0, :], axis=0))
    if flat.size:
        where = f" after the first {L} rows (the lags)" if L > 0 else ""
        _fail("ariw:constantSeries", f"series {', '.join(names[j] for j in flat)} is constant{where}: it has no "
                                     "variance to model; leave it out")
    shrink, given = _prior_settings(prior, n)
    ols, packed = _least_squares(y, X, L, shrink, names)
    pr = _prior(n, k, ols, _default_prior(packed, n, k), given)
    start_vector, G0, S0 = _start(start, ols, n, k, p)
    if n > 1 and ols["collinear_eig"] < 1e-3:
        w = np.abs(ols["collinear_weights"])
        which = ", ".join(names[j] for j in np.flatnonzero(w > 0.1 * w.max()))
        warnings.warn(ToolboxWarning("ariw:nearlyCollinear", (
            f"{_ME}: series {which} are nearly collinear (smallest eigenvalue of the correlation of their "
            f"residuals {ols['collinear_eig']:.2g}): one is nearly a linear combination of the others, so the "
            "covariances are nearly singular and the chains mix badly; leave one of them out")), stacklevel=2)
    model = {"y": y, "x": X, "prior_vector": _pack_prior(pr), "start_vector": start_vector}
    model["fingerprint"] = _fingerprint(model, o)
    t0 = time.monotonic()
    locks = []
    try:
        if o["checkpoint"]:
            for c in ids:
                locks.append(_checkpoint_lock(_checkpoint_file(o["checkpoint"], c)))
        results = _run_chains(model, o, ids)
        o["draws_stages"] = [o["draws"]]
        rule = o["draws_auto"]
        while rule and all(r["done"] for r in results) and o["draws"] < rule["max"]:
            short, why = _draws_short(results, rule, p)
            if not short:
                break
            o["draws"] = min(o["draws"] + rule["step"], rule["max"])
            o["max_sweeps"] -= max(r["ran"] for r in results)
            if o["max_sweeps"] < 1:
                # this call's sweeps are spent: the next call continues from the checkpoint
                results = [dict(r, done=False) for r in results]
                break
            if not o["quiet"]:
                sys.stderr.write(f"{_ME}: draws 'auto': {why} after {o['draws_stages'][-1]} draws per chain; "
                                 f"continuing every chain to {o['draws']}\n")
            results = _run_chains(model, o, ids, results)
            o["draws_stages"].append(o["draws"])
    finally:
        for file in locks:
            _checkpoint_unlock(file)
    from .fit import Fit, Incomplete
    if not all(r["done"] for r in results):
        return Incomplete(sweeps_done=np.array([r["k"] for r in results]),
                          sweeps_total=o["burnin"] + o["draws"] * o["thin"], checkpoint=o["checkpoint"], options=o)
    parts = dict(y=y, x=X, lags=L, names=list(names), dates=dates[L:], exogenous_names=exogenous_names, prior=pr,
                 ols=ols, start=(G0, S0))
    if chain_ids is not None:
        _write_chain_file(chain_file, results, ids, parts, model["fingerprint"], o, time.monotonic() - t0)
    fit = Fit._assemble(results, **parts, options=o, seconds=time.monotonic() - t0)
    fit.chain = np.asarray(ids)[fit.chain - 1]
    return fit


CHAIN_FILE_FORMAT = "ariw.estimate chain results 1"


def data_checksum(parts):
    """SHA-256 of the data as the chains use them: y, x, series names,
    exogenous names and dates."""
    h = hashlib.sha256()
    for a in (parts["y"], parts["x"]):
        a = np.ascontiguousarray(a, dtype=np.float64)
        h.update(repr(a.shape).encode())
        h.update(a.tobytes())
    h.update(repr((list(parts["names"]), list(parts["exogenous_names"]), [str(d) for d in parts["dates"]])).encode())
    return h.hexdigest()


def platform_facts():
    """What a chain's bits could depend on beyond the arguments: the Python
    and NumPy versions, the package version and the processor."""
    import platform
    from . import __version__
    return {"python": platform.python_version(), "numpy": np.__version__, "ariw": __version__,
            "machine": platform.machine()}


def _write_chain_file(file, results, ids, parts, fingerprint, o, seconds):
    """The chains of this call with what ariw.combine checks and assembles
    them from, written whole or not at all (_save, with its SHA-256)."""
    content = {"format": CHAIN_FILE_FORMAT, "chain_ids": list(ids), "data_checksum": data_checksum(parts),
               "seconds": seconds, "platform": platform_facts(), "options": dict(o), "parts": parts,
               "fingerprint": fingerprint, "chains": results}
    _save(os.fspath(file), content, what="chain file")
