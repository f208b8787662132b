"""ariw: Bayesian analysis of a time series of covariance matrices under an
autoregressive inverse-Wishart law, over NumPy arrays.

The entries (bit for bit the Octave plug-ins' results):
    pgibbs_update    particle Gibbs path update      (pgibbs_ruvo_fast7e_mex)
    iw_innovations   inverse-Wishart innovations     (gen_Inuwishinv)
    logvol_response  log-variance responses          (condi_exp_logdiag2017withUNC)
Helpers: pg_variates, iw_variates (their variates, with NumPy's Generator),
elimdup (the matrices L and D of logvol_response).
The estimator: estimate (a Fit: summary, draws, plot_paths, plot_trace),
combine (the fit of a run from its parts' chain files), rhat_ess (split
R-hat and bulk ESS).
Errors: Error and its subclasses (ariw.errors). See docs/python.md.
"""

from .entries import iw_innovations, logvol_response, pgibbs_update
from .diagnostics import rhat_ess
from .errors import (CatalogueError, CheckError, Error, InputError, Location,
                     OutOfMemoryError, ToolboxError, ToolboxWarning)
from .estimate import estimate
from .combine import combine
from .fit import Fit, Incomplete
from .variates import elimdup, iw_variates, pg_variates

__version__ = "0.1.0"

__all__ = [
    "pgibbs_update", "iw_innovations", "logvol_response",
    "pg_variates", "iw_variates", "elimdup",
    "Error", "InputError", "CheckError", "CatalogueError", "OutOfMemoryError",
    "ToolboxError", "ToolboxWarning", "Location",
    "estimate", "combine", "Fit", "Incomplete", "rhat_ess",
]
