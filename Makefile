# The two set-up commands: `make run` and `make test`. Both install what is missing first.
# `make check` is the quick round while working: the build and the unit tests only.
BUILD ?= build
# The second build folder of `make test`: the unit and widget tests under AddressSanitizer and
# UndefinedBehaviorSanitizer.
ASAN_BUILD ?= build-asan
# `make install`'s build folder and where it installs.
INSTALL_BUILD ?= build-install
PREFIX ?= /usr/local
JOBS ?= $(shell nproc)
export VELLUMPORT_HIVES ?= $(CURDIR)/$(BUILD)/hives

.PHONY: deps configure build benches install run check test test-build test-main test-asan fuzz-smoke stress clean

deps:
	@scripts/install-deps

# The build that runs and tests the tree: optimised, without the tracking of local variables
# that the install's own build keeps (below).
configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVP_VAR_TRACKING=OFF >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# The benchmarks and the programs for looking at the engine by hand; not part of `build`.
benches: configure
	@cmake --build $(BUILD) -j $(JOBS) --target benches

# The installation is built in a folder of its own, of the installed programs alone, with where
# each local variable of optimised code lives, so that a crash dump of an installed program shows
# them. `DESTDIR` stages it.
install: deps
	@cmake -S . -B $(INSTALL_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVP_VAR_TRACKING=ON >/dev/null
	@cmake --build $(INSTALL_BUILD) -j $(JOBS) --target vp_installed
	@cmake --install $(INSTALL_BUILD) --prefix $(PREFIX)

run: build
	@scripts/run-vellumport $(BUILD) $(ARGS)

# The build and the unit tests (no window system, no LibreOffice, no benchmarks), the layer check
# among them: seconds once the build is up to date.
check: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS) -L unit

# Every stage runs even when one before it failed, so that one red test hides nothing; the
# summary names the stages that failed, and then `make test` fails.
TEST_STAGES = test-main test-asan fuzz-smoke
test:
	@failed=""; \
	for stage in $(TEST_STAGES); do \
	  $(MAKE) --no-print-directory $$stage || failed="$$failed $$stage"; \
	done; \
	if [ -n "$$failed" ]; then echo "make test: failed stages:$$failed" >&2; exit 1; fi; \
	echo "make test: every stage passed ($(TEST_STAGES))"

# The tree and the benchmarks (so that they keep compiling), then every test in $(BUILD).
test-build: configure
	@cmake --build $(BUILD) -j $(JOBS) --target all benches

test-main: test-build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# Leaks, overflows, use after free and undefined behaviour end the test with an error. The unit
# tests and the widget tests (offscreen) run there; leaks inside system libraries are left out by
# cmake/lsan.supp.
test-asan: deps
	@cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVP_SANITIZE=ON >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS) --target vp_unit_tests vp_gui_tests
	@cd $(ASAN_BUILD) && ctest --output-on-failure -j $(JOBS) -L '^(unit|gui)$$'

# Every fuzz target for a few seconds on its seed corpus, from a fixed seed so that the run is
# the same each time (scripts/fuzz --seconds N, from random seeds, for longer).
fuzz-smoke: deps
	@scripts/fuzz --jobs $(JOBS) --seed 1

# Every unit and gui test program, 50 repeats each under schedule jitter, four at a time: races
# that a quiet machine never shows (scripts/stress; the figures and logs land in $(BUILD)/stress).
stress: build
	@scripts/stress --build $(BUILD) --jobs 4

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(INSTALL_BUILD) build-fuzz
