"""ariw demo in Python: Bayesian estimation of time-varying covariances of US
macro data, as `make demo` does in Octave (examples/demo.m).

    make demo-python                 the US quarterly series shipped in examples/data
    make demo-python DATA=my.csv     your own CSV file (header row of names;
                                     year/quarter columns become dates, every
                                     other column is a series)

Writes its figures to build/demo-python/ (or $ARIW_DEMO_OUT) and prints the
summary table. The work is done by the package ariw (docs/python.md).
"""

import os
import sys
import time

import numpy as np
import pandas as pd

import ariw

HERE = os.path.dirname(os.path.abspath(__file__))
DATE_COLUMNS = ("year", "quarter", "month", "date", "time")


def read_csv(file):
    """The series of a CSV file as a DataFrame indexed by its dates (quarters
    from year and quarter columns, months from year and month), or by row."""
    frame = pd.read_csv(file)
    cols = {c.lower(): c for c in frame.columns}
    # pandas 2 builds periods from fields with from_fields, pandas 1 with the constructor
    fields = getattr(pd.PeriodIndex, "from_fields", pd.PeriodIndex)
    if "year" in cols and "quarter" in cols:
        index = fields(year=frame[cols["year"]].to_numpy(), quarter=frame[cols["quarter"]].to_numpy(), freq="Q")
    elif "year" in cols and "month" in cols:
        index = fields(year=frame[cols["year"]].to_numpy(), month=frame[cols["month"]].to_numpy(), freq="M")
    else:
        index = pd.RangeIndex(1, len(frame) + 1)
    series = frame[[c for c in frame.columns if c.lower() not in DATE_COLUMNS]]
    series.index = index
    return series


def main():
    out = os.environ.get("ARIW_DEMO_OUT") or os.path.join(HERE, "..", "build", "demo-python")
    os.makedirs(out, exist_ok=True)
    t_start = time.monotonic()

    # 1. Data
    data = os.environ.get("DATA")
    if not data:
        raw = read_csv(os.path.join(HERE, "data", "macrodata.csv"))
        frame = pd.DataFrame({"GDP growth": 400 * np.diff(np.log(raw["realgdp"].to_numpy())),
                              "inflation": raw["infl"].to_numpy()[1:],
                              "T-bill rate": raw["tbilrate"].to_numpy()[1:]}, index=raw.index[1:])
        print("US quarterly data 1959Q2-2009Q3 (examples/data/macrodata.csv, from FRED via statsmodels):")
        print("annualised real GDP growth, CPI inflation, 3-month T-bill rate (percent)\n")
    else:
        frame = read_csv(data)
        print(f"data: {data}\n")

    # 2. Estimation: 4 chains in parallel processes, the settings of examples/demo.m
    fit = ariw.estimate(frame, seed=1)      # the defaults: nuts, 4 chains, draws='auto'
    print(repr(fit))
    with pd.option_context("display.width", 160, "display.max_columns", None, "display.max_rows", 200, "display.float_format", "{:.4g}".format):
        tab = fit.summary()
        print(tab)
    if (tab["rhat"] > 1.01).any():
        print(f"R-hat above 1.01 in {int((tab['rhat'] > 1.01).sum())} of {len(tab)} rows: the chains do not agree "
              "yet; run longer (draws, burnin) before relying on these rows.")
    # the sampler's diagnostics with ariw_summary's warnings in words
    print("\n" + fit.sampler_report())
    if fit.sampler != "nuts":
        print(f"filter effective sample size: mean {fit.neff_mean.mean():.1f} of {fit.particles} particles")
    print(f"log-variances: worst R-hat {np.nanmax(fit.logvar_rhat):.3f}, smallest ESS {np.nanmin(fit.logvar_ess):.0f}")

    # 3. Figures
    files = [os.path.join(out, name) for name in ("volatility.png", "response.png", "trace.png", "forecast.png")]
    fit.plot_paths(file=files[0], title="Standard deviations and correlations, posterior median and 90% band")
    irf = fit.irf(shock=fit.names[0], horizon=20, paths=200, draws=100, rng=1)
    fit.plot_irf(irf, file=files[1])
    fit.plot_trace(file=files[2])
    fc = fit.forecast(12, rng=1)
    fit.plot_forecast(fc, file=files[3])
    print("\nfigures: " + ", ".join(files))

    # The Great Moderation: volatility before and after 1984
    if not data:
        sd = np.sqrt(np.stack([fit.sigma_quantiles[i, i, :, 1] for i in range(3)], axis=1))
        years = np.array([p.year for p in fit.dates])
        before, after = years < 1984, years >= 1984
        print("\nposterior median standard deviation, mean over quarters:")
        print(f"  {'':<12} {'1959-1983':>10} {'1984-2009':>10}")
        for i, name in enumerate(fit.names):
            print(f"  {name:<12} {sd[before, i].mean():10.2f} {sd[after, i].mean():10.2f}")
    print(f"\ndemo finished in {time.monotonic() - t_start:.0f} s")


if __name__ == "__main__":
    sys.exit(main())
