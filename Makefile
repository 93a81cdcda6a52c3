# The two commands of the README: `make demo` and `make test`.
BUILD      ?= build
ASAN_BUILD ?= build-asan
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
MAKEFLAGS  += --no-print-directory

.PHONY: all build deps test unit-asan demo bench clean

all: build

deps:
	@sh scripts/deps

build:
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

# In this order even under make -j: the packages must be there before anything builds.
test:
	@$(MAKE) deps
	@$(MAKE) build unit-asan
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The unit tests again under AddressSanitizer and UndefinedBehaviorSanitizer.
unit-asan:
	@cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DPLK_SANITIZE=ON >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS) --target unit_tests
	@cd $(ASAN_BUILD) && ctest --output-on-failure -j $(JOBS) -L unit

demo:
	@sh scripts/deps build
	@$(MAKE) build
	@sh scripts/demo $(BUILD)

# joe and nano are measured beside penlark; make test never needs them.
bench:
	@sh scripts/deps bench
	@$(MAKE) build
	@$(BUILD)/bin/penlark_bench

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)
