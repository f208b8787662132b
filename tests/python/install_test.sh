#!/bin/sh
# install_test.sh BUILD_DIR SOURCE_DIR PYTHON
# The Python package installed the two documented ways and used from outside
# the tree: (1) the build's python component into a site folder, as
# `make python` does; (2) `pip install ./python` into a virtual environment
# that sees Debian's NumPy, offline (no package index), through the
# package's own build backend.
set -eu
build=$1 src=$2 python=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unset PYTHONPATH
check='import numpy as np, ariw
c2r, snr = ariw.iw_variates(3, 8, 4, 2, rng=1)
W = ariw.iw_innovations(c2r, snr)
assert W.shape == (3, 3, 4, 2) and ariw.__path__[0].startswith(PREFIX), ariw.__path__
try:
    ariw.iw_innovations(c2r[:, :, :1] * 0, snr)
    raise SystemExit("no error")
except ariw.CatalogueError as e:
    assert e.identifier == "Coder:MATLAB:posdef"
print("ok", ariw.__path__[0])'

cmake --install "$build" --component python --prefix "$work/site" > /dev/null
(cd "$work" && PYTHONPATH="$work/site" "$python" -c "PREFIX = '$work/site'
$check")

"$python" -m venv --system-site-packages "$work/env"
(cd "$work" && "$work/env/bin/python" -m pip install --no-index --no-cache-dir -q --config-settings jobs=2 "$src/python")
(cd "$work" && "$work/env/bin/python" -c "PREFIX = '$work/env'
$check")
