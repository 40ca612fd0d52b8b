# The two set-up commands: `make run` and `make test`. Both install what is missing first.
BUILD ?= build
JOBS ?= $(shell nproc)
export VELLUMPORT_HIVES ?= $(CURDIR)/$(BUILD)/hives

.PHONY: deps configure build run test fuzz-smoke clean

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@scripts/run-vellumport $(BUILD)

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	@$(MAKE) --no-print-directory fuzz-smoke

# Every fuzz target for a few seconds on its seed corpus (scripts/fuzz --seconds N for longer).
fuzz-smoke:
	@scripts/fuzz --jobs $(JOBS)

clean:
	rm -rf $(BUILD) build-fuzz
