# Thin driver over CMake. `make` builds every deliverable, `make test` also
# runs every test (C++ and Octave) through CTest, `make demo` runs the example,
# `make package` writes the Octave package.
BUILD_DIR ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: all deps configure test demo bench package clean

all: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

deps:
	@sh tools/install-deps.sh

configure: deps
	@if [ ! -f $(BUILD_DIR)/CMakeCache.txt ]; then cmake -S . -B $(BUILD_DIR) $(CMAKE_FLAGS); fi

test: all
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

demo: all
	octave-cli --no-gui --norc --quiet --no-history examples/demo.m

bench: all
	@for b in $(BUILD_DIR)/bench/*_bench; do [ -x "$$b" ] && "$$b"; done; true

# The Octave package, build/ariw-<version>.tar.gz (pkg install compiles it).
package:
	@sh tools/make-package.sh $(BUILD_DIR)

clean:
	rm -rf $(BUILD_DIR)
