"""The three entries of ariw as functions of NumPy arrays.

Each takes the arguments of its Octave plug-in, in the same order and under
the same names (keywords work too), and returns what the plug-in returns,
bit for bit. Arrays are column-major (Fortran order) as in Octave: a
Fortran-ordered float64 array is read in place, any other layout (C order,
a slice with strides, another byte order, a list) is first converted to a
Fortran-ordered copy. Results are Fortran-ordered arrays whose memory the
library filled (no copy), with the record's extents: an n-by-n-by-T array has
shape (n, n, T) and a column has one dimension.

Inputs must be float64 (an integer, boolean or float32 array is refused
with ``ariw:input:notDouble``, as Octave refuses int32 or single); a scalar
argument is a Python float or int, or a float64 array of one element. A
failure raises an :class:`ariw.Error` subclass with the plug-in's identifier
and message; Ctrl-C ends a call with KeyboardInterrupt.
"""

try:
    from . import _core
except ImportError as e:  # the sources' copy, without the built extension module
    raise ImportError("ariw's extension module is not built here: run `make python` in the "
                      "repository, or use the build's copy (PYTHONPATH=build/python)") from e


def iw_innovations(c2r, snr):
    """Inverse-Wishart innovations with identity scale (Bartlett); the Octave
    plug-in ``gen_Inuwishinv(c2r, snr)`` (deliverable iw_innovations).

    Args:
        c2r: n x T x S chi-square variates; c2r[k-1, j, i] ~ chi2(nu - k + 1).
        snr: n(n-1)/2 x T2 x S2 standard normal variates (T2 >= T, S2 >= S),
            the strict upper triangle of each Bartlett factor column by column.

    Returns:
        Inuwishinv, n x n x T x S: slice (j, i) is (a'a)^-1 ~ IW(nu, I).

    See docs/generator.md; :func:`ariw.iw_variates` draws the variates.
    """
    return _core.iw_innovations(c2r, snr)


def pgibbs_update(p_sm0, yt, xt, nu, A, C, mu, PHI, B, V0inv,
                  pg_c2r, pg_snr, pg_uu, pg_uu0):
    """One particle Gibbs update of the covariance path; the Octave plug-in
    ``pgibbs_ruvo_fast7e_mex`` (deliverable pg_sampler, whose order of the
    checks on ``mu`` it follows).

    Args (n series, N particles, T times, p covariates):
        p_sm0: n x n x T0 (T0 >= T) current path.
        yt: Ty x n observations (Ty >= T), row t = y_t.
        xt: Tx x p covariates (Tx >= T).
        nu: degrees of freedom of the transition, > n + 1.
        A, C, B: n x n transition, intercept and log-variance loadings.
        mu: n x 1 intercept.  PHI: n x p covariate loadings.
        V0inv: n x n scale of the initial inverse-Wishart law.
        pg_c2r: n x N x T chi-square variates (nu0 - k + 1 dof at t = 1,
            nu - k + 1 after); n, N and T are its extents.
        pg_snr: n(n-1)/2 x >=N x >=T standard normal variates.
        pg_uu: >=N x >=T uniforms of the forward resampling.
        pg_uu0: >=T uniforms of the backward draw.

    Returns:
        (p_sm, p_sminv, p_neff): the new path n x n x T, its precisions
        n x n x T and the filter's effective sample size (T,).

    See docs/sampler.md; :func:`ariw.pg_variates` draws the variates.
    """
    return _core.pgibbs_update(p_sm0, yt, xt, nu, A, C, mu, PHI, B, V0inv,
                               pg_c2r, pg_snr, pg_uu, pg_uu0)


def logvol_response(A, B, C, PHI, mu, nu, nlength, nirf, y0, SIG0, sig0,
                    Q, L, D, Inuwishinv, levelshocks):
    """Path means of levels, covariances and log-variances after (nirf > 0)
    or without (nirf = 0) an impulse to one element of vech(Sigma); the Octave
    plug-in ``condi_exp_logdiag2017withUNC`` (deliverable logvol_response).

    Args (n series, p lags, m = n(n+1)/2, K paths, H = nlength horizons):
        A, B, C: n x n.  PHI: n x n*p lag coefficients.  mu: n x 1.
        nu: degrees of freedom (the impulse needs nu > n + 3).
        nlength: number of horizons H, whole, >= 1.
        nirf: position 1..m of the shocked element in vech order, 0 for none.
        y0: n x max(1, p) levels before horizon 1.
        SIG0: n x n starting covariance.  sig0: m x 1, vech(SIG0).
        Q: m x m rotation of the impulse (identity: Cholesky impulse).
        L: m x n^2 elimination matrix.  D: n^2 x m duplication matrix.
        Inuwishinv: n x n x K x >=H innovations from :func:`iw_innovations`.
        levelshocks: n x K x >=H standard normal level innovations.

    Returns:
        (irfmean1, irfSIGtemp1, irflogSIGtemp1, irfvar2, nanscalar): mean
        level path (n x H, squeezed as in Octave), mean covariance path
        n x n x H, mean log-variances as diagonal matrices n x n x H, the
        variance over paths of the level path, and NaN.

    A response is the difference of a call with the impulse and one without
    on the same innovations; see docs/response.md.
    """
    return _core.logvol_response(A, B, C, PHI, mu, nu, nlength, nirf, y0,
                                 SIG0, sig0, Q, L, D, Inuwishinv, levelshocks)
