# The two set-up commands: `make run` and `make test`. Both install what is missing first.
BUILD ?= build
# The second build folder of `make test`: the unit tests under AddressSanitizer and
# UndefinedBehaviorSanitizer.
ASAN_BUILD ?= build-asan
JOBS ?= $(shell nproc)
export VELLUMPORT_HIVES ?= $(CURDIR)/$(BUILD)/hives

.PHONY: deps configure build run test test-asan fuzz-smoke stress clean

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@scripts/run-vellumport $(BUILD) $(ARGS)

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	@$(MAKE) --no-print-directory test-asan
	@$(MAKE) --no-print-directory fuzz-smoke

# Leaks, overflows, use after free and undefined behaviour end the test with an error.
test-asan: deps
	@cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVP_SANITIZE=ON >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS) --target vp_unit_tests
	@cd $(ASAN_BUILD) && ctest --output-on-failure -j $(JOBS) -L unit

# Every fuzz target for a few seconds on its seed corpus, from a fixed seed so that the run is
# the same each time (scripts/fuzz --seconds N, from random seeds, for longer).
fuzz-smoke: deps
	@scripts/fuzz --jobs $(JOBS) --seed 1

# Every unit and gui test program, 50 repeats each under schedule jitter, four at a time: races
# that a quiet machine never shows (scripts/stress; the figures and logs land in $(BUILD)/stress).
stress: build
	@scripts/stress --build $(BUILD) --jobs 4

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) build-fuzz
