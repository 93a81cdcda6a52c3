# The two commands of the README: `make demo` and `make test`.
BUILD      ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 3
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX     ?= /usr/local
MAKEFLAGS  += --no-print-directory

.PHONY: all build deps test unit-asan tidy fuzz demo bench install deb clean

all: build

deps:
	@sh scripts/deps

# The prefix is the build's: the door's system directory is compiled in from it.
CONFIGURE = cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX="$(PREFIX)" >/dev/null

build:
	@$(CONFIGURE)
	@cmake --build $(BUILD) -j $(JOBS)

# In this order even under make -j: the packages must be there before anything builds.
test:
	@$(MAKE) deps
	@$(MAKE) build unit-asan
	@$(MAKE) fuzz
	@$(MAKE) tidy
	@$(MAKE) deb
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The unit tests again under AddressSanitizer and UndefinedBehaviorSanitizer.
unit-asan:
	@cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DPLK_SANITIZE=ON >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS) --target unit_tests
	@cd $(ASAN_BUILD) && ctest --output-on-failure -j $(JOBS) -L unit

# clang-tidy with the checks of .clang-tidy over the sources the build compiles, and
# the fuzz targets as make fuzz compiles them once it has; any finding fails it.
tidy:
	@$(CONFIGURE)
	@sh scripts/tidy $(JOBS) $(BUILD) $(FUZZ_BUILD)

# Each fuzz target for FUZZ_SECONDS on its seed corpus (clang's libFuzzer, under the
# sanitizers); `make fuzz FUZZ_SECONDS=600` for a longer run.
fuzz:
	@if ! command -v clang++ >/dev/null; then echo "clang++ is not installed: the fuzz targets are skipped"; else \
	  cmake -S . -B $(FUZZ_BUILD) -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug -DPLK_FUZZ=ON >/dev/null && \
	  cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzzers && \
	  sh scripts/fuzz $(FUZZ_BUILD) $(FUZZ_SECONDS); fi

# Only what the demonstration runs: the editor and the writer of a default PENLARK.CFG.
demo:
	@sh scripts/deps build
	@$(CONFIGURE)
	@cmake --build $(BUILD) -j $(JOBS) --target penlark plk_default_config
	@sh scripts/demo $(BUILD)

# What `make` built, stripped: penlark and plkinst in $(PREFIX)/bin, the spelling plugin
# in $(PREFIX)/lib/penlark, the data files in $(PREFIX)/share/penlark, the manual pages in
# $(PREFIX)/share/man/man1 and the factory PENLARK.CFG, unless one is there, in the system
# directory ($(PREFIX)/etc/penlark, /etc/penlark for /usr). It builds nothing: build with
# the same PREFIX first. DESTDIR stages it for a package.
install:
	@sh scripts/install $(BUILD) "$(PREFIX)"

# penlark_VERSION_ARCH.deb in $(DEB_BUILD)/, built for /usr with Debian's build flags and
# checked with lintian.
DEB_BUILD ?= build-deb
DEB_FLAGS = DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get
deb:
	@sh scripts/deps deb
	@cmake -S . -B $(DEB_BUILD) -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr \
	  -DCMAKE_CXX_FLAGS="$$($(DEB_FLAGS) CXXFLAGS) $$($(DEB_FLAGS) CPPFLAGS)" \
	  -DCMAKE_EXE_LINKER_FLAGS="$$($(DEB_FLAGS) LDFLAGS)" \
	  -DCMAKE_MODULE_LINKER_FLAGS="$$($(DEB_FLAGS) LDFLAGS)" >/dev/null
	@cmake --build $(DEB_BUILD) -j $(JOBS) --target penlark plkinst factory_config
	@sh scripts/deb . $(DEB_BUILD)

# joe and nano are measured beside penlark; make test never needs them.
bench:
	@sh scripts/deps bench
	@$(MAKE) build
	@$(BUILD)/bin/penlark_bench

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(DEB_BUILD)
