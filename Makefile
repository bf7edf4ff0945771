# Entry points on a fresh machine: `make demo` and `make test`.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
CMAKE_BUILD_TYPE ?= RelWithDebInfo
# Where `make install` puts the program (PREFIX/bin/quanreport) and its
# examples (PREFIX/share/quanreport/examples).
PREFIX ?= /usr/local

# Debian packages the build, the tests and the demo need (the sanitizer
# suite too: gcc has the sanitizers; GTK for the preview window, Xvfb and
# xdotool for its tests). The fuzz build adds clang.
DEB_PACKAGES := build-essential cmake pkg-config libcairo2-dev libfreetype-dev \
	libfontconfig-dev fonts-liberation2 rapidjson-dev libgtest-dev libgmock-dev \
	libbenchmark-dev poppler-utils clang-format python3 \
	libexpat1-dev zlib1g-dev libpugixml-dev libxlsxwriter-dev \
	libqpdf-dev qpdf icc-profiles-free \
	libgtk-3-dev xvfb xdotool \
	libcups2-dev cups printer-driver-cups-pdf ghostscript \
	libharfbuzz-dev libdeflate-dev
FUZZ_PACKAGES := clang libclang-rt-14-dev

SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

.PHONY: deps fuzz-deps configure build test test-sanitize demo install fuzz fuzz-run bench format check clean

# Installs those of the packages $(1) that are missing.
define install_missing
	@missing=$$(for p in $(1); do \
		dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'install ok installed' || echo $$p; \
	done); \
	if [ -n "$$missing" ]; then \
		echo "Installing: $$missing"; \
		$(SUDO) apt-get update -qq && \
		DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq --no-install-recommends $$missing; \
	fi
endef

deps:
	$(call install_missing,$(DEB_PACKAGES))

fuzz-deps: deps
	$(call install_missing,$(FUZZ_PACKAGES))

configure: deps
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=$(CMAKE_BUILD_TYPE)

# The program is then build/cli/quanreport.
build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

# The whole suite with AddressSanitizer, LeakSanitizer and
# UndefinedBehaviorSanitizer, in a tree of its own; the first finding fails
# its test. Leak reports need full stacks (fast_unwind_on_malloc=0) so that
# fontconfig's start-up allocations and the preview window toolkit's font
# caches, the suppressions (tests/lsan.supp), are told apart from
# fontconfig objects our code fails to free.
SANITIZE_DIR ?= build-sanitize
SANITIZE_ENV := \
	ASAN_OPTIONS=detect_leaks=1:fast_unwind_on_malloc=0:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

test-sanitize: deps
	cmake -S . -B $(SANITIZE_DIR) -DQR_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(SANITIZE_DIR) -j $(JOBS)
	cd $(SANITIZE_DIR) && $(SANITIZE_ENV) ctest --output-on-failure -j $(JOBS)

# Only the program: the demo needs nothing else.
demo: configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target quanreport
	$(BUILD_DIR)/cli/quanreport demo

install: configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target quanreport
	cmake --install $(BUILD_DIR) --prefix $(PREFIX)

# libFuzzer targets, built with clang in a separate tree whose libraries
# are instrumented too (docs/fuzzing.md).
fuzz: fuzz-deps
	cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang \
		-DQR_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build build-fuzz -j $(JOBS) --target fuzzers

# Runs every fuzz target for SECONDS, FUZZ_PARALLEL at a time (at most half
# the processors); new inputs stay in build-fuzz/fuzz-corpus.
SECONDS ?= 60
FUZZ_PARALLEL ?= $(shell echo $$(( $$(nproc) / 2 > 0 ? $$(nproc) / 2 : 1 )))
fuzz-run: fuzz
	fuzz/fuzz-run build-fuzz $(SECONDS) $(FUZZ_PARALLEL)

bench: build
	cmake --build $(BUILD_DIR) -j $(JOBS) --target benchmarks

format:
	git ls-files '*.h' '*.cpp' | xargs clang-format -i

# The layers of the build files and the format of every source.
check: deps
	tools/check-layers
	git ls-files '*.h' '*.cpp' | xargs clang-format --dry-run --Werror

clean:
	rm -rf $(BUILD_DIR) build-fuzz $(SANITIZE_DIR)
