# Thin driver over CMake. `make deps` installs the Debian packages the build
# and the tests need (as root). `make` checks quickly that they are there
# (a file of each, tools/install-deps.sh --check) and builds every
# deliverable; `make test` installs the packages first when that check fails
# (a fresh machine), then runs every test (C++ and Octave, the C++ tests
# again built with clang, and once more with sanitizers, and each fuzz
# target briefly) through CTest. `make fuzz` runs the fuzz targets for
# longer, `make demo` runs the example (`make demo-python` its Python
# version), `make package` writes the Octave package, `make python` installs
# the Python package. A changed CMAKE_FLAGS (or compiler) reconfigures the
# build directory.
BUILD_DIR ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo -DARIW_WARNINGS_AS_ERRORS=ON
# The second compiler, Debian's default clang: `make test` also builds the
# library, plug-ins and tests with it (unoptimised: only its warnings and the
# C++ tests are wanted of it) and runs its C++ tests.
CLANG_DIR ?= $(BUILD_DIR)/clang
CLANG_FLAGS ?= -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-O0 -DCMAKE_C_FLAGS_DEBUG=-O0 \
               -DARIW_WARNINGS_AS_ERRORS=ON -DARIW_BUILD_BENCH=OFF

.PHONY: all deps check-deps configure clang sanitize fuzz test demo demo-python bench bench-stan bench-calibration package python clean

all: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

deps:
	@sh tools/install-deps.sh

check-deps:
	@sh tools/install-deps.sh --check

configure: check-deps
	@sh tools/configure.sh . $(BUILD_DIR) $(CMAKE_FLAGS)

clang: check-deps
	@CC=clang CXX=clang++ sh tools/configure.sh . $(CLANG_DIR) $(CLANG_FLAGS)
	cmake --build $(CLANG_DIR) -j $(JOBS)

# The sanitizer tree (clang, ASan + UBSan over the standalone host) whose
# tests the main tree's CTest runs as sanitize.
SANITIZE_DIR = $(BUILD_DIR)/sanitize
SANITIZE_FLAGS ?= -DARIW_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-O1\ -g1 \
                  -DARIW_WARNINGS_AS_ERRORS=ON

sanitize: configure
	@CC=clang CXX=clang++ sh tools/configure.sh . $(SANITIZE_DIR) $(SANITIZE_FLAGS)
	cmake --build $(SANITIZE_DIR) -j $(JOBS)

# Each fuzz target (tests/fuzz) for FUZZ_SECONDS, over its seeds and a corpus
# kept in $(SANITIZE_DIR)/tests/fuzz/work; CI runs each for 20 s in make test.
FUZZ_SECONDS ?= 600
fuzz: sanitize
	cd $(SANITIZE_DIR) && ARIW_FUZZ_SECONDS=$(FUZZ_SECONDS) ARIW_FUZZ_SEED=0 ctest --output-on-failure -j 3 -R '^fuzz[.]'

# Both trees' tests run even when the first has failures; the failures of
# both are listed at the end (tools/run-tests.sh).
test:
	@sh tools/install-deps.sh --check 2>/dev/null || $(MAKE) --no-print-directory deps
	@$(MAKE) --no-print-directory all clang sanitize
	@sh tools/run-tests.sh $(JOBS) $(BUILD_DIR) '' $(CLANG_DIR) '^cpp[.]'

# make demo DATA=my.csv runs the same analysis on the user's file.
demo: all
	DATA="$(DATA)" ARIW_DEMO_OUT="$(abspath $(BUILD_DIR))/demo" octave-cli --no-gui --norc --quiet --no-history examples/demo.m

# The same analysis in Python (examples/python_demo.py, the package of the
# build tree); make demo-python DATA=my.csv as for make demo.
demo-python: all
	DATA="$(DATA)" ARIW_DEMO_OUT="$(abspath $(BUILD_DIR))/demo-python" PYTHONPATH="$(abspath $(BUILD_DIR))/python" \
	  $(PYTHON) examples/python_demo.py

# make bench BASELINE=<commit> also times that commit beside this tree
# (FILTER_BASELINE=<commit>: the estimator's filter beside that one instead;
# ESTIMATOR_BASELINE=<commit>: every fit of the estimator against that
# commit's, bit for bit).
bench: all
	sh bench/run.sh $(BUILD_DIR) "$(BASELINE)" "$(FILTER_BASELINE)" "$(ESTIMATOR_BASELINE)"

# Side by side with Stan (bench/stan_compare.sh): make bench-stan
# BENCH_DATA=sim150|demo|tiny|daily BENCH_OPTS="'draws', 500, 'sampler', 'pg'"
# writes bench/results/$(BENCH_DATA).md (with BENCH_TAG=name:
# $(BENCH_DATA)-name.md). It needs R, rstan and posterior, which it installs
# when missing; nothing else in the build needs R.
BENCH_DATA ?= sim150
BENCH_OPTS ?=
BENCH_TAG ?=
bench-stan: all
	@sh bench/stan/install-deps.sh
	ARIW_BUILD_DIR="$(abspath $(BUILD_DIR))" ARIW_BENCH_TAG="$(BENCH_TAG)" sh bench/stan_compare.sh $(BENCH_DATA) "$(BENCH_OPTS)"

# Simulation-based calibration at full size (bench/calibration.m): make
# bench-calibration CAL_REPS=1000 CAL_OPTS="'sampler', 'pmmh'" CAL_TAG=pmmh
# writes bench/results/calibration[-TAG].md and docs/calibration[-TAG].png.
CAL_REPS ?= 1000
CAL_OPTS ?=
CAL_TAG ?=
bench-calibration: all
	ARIW_CAL_REPS="$(CAL_REPS)" ARIW_CAL_OPTS="$(CAL_OPTS)" ARIW_CAL_TAG="$(CAL_TAG)" \
	  octave-cli --no-gui --norc --quiet --no-history bench/calibration.m

# The Python package ariw, built in $(BUILD_DIR)/python for Debian's
# /usr/bin/python3 and installed into PYTHON_SITE: as root Debian's
# /usr/local/lib/python3.X/dist-packages, otherwise the user's site folder.
PYTHON ?= /usr/bin/python3
PYTHON_SITE ?= $(shell $(PYTHON) -c 'import os, site, sysconfig; print(sysconfig.get_path("platlib") if os.geteuid() == 0 else site.getusersitepackages())')
python: all
	cmake --install $(BUILD_DIR) --component python --prefix "$(PYTHON_SITE)"
	cd / && PYTHONPATH="$(PYTHON_SITE)" $(PYTHON) -c 'import ariw; print("ariw", ariw.__version__, "in", ariw.__path__[0])'

# The Octave package, build/ariw-<version>.tar.gz (pkg install compiles it).
package:
	@sh tools/make-package.sh $(BUILD_DIR)

clean:
	rm -rf $(BUILD_DIR)
