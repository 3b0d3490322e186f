# The two set-up commands: `make run` and `make test`.
BUILD ?= build
WORKDIR ?= run
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
# The build's own makes, run by cmake --build, inherit this: no "Entering directory" lines.
MAKEFLAGS += --no-print-directory

.PHONY: all run test build deps check clean sanitize-test fuzz

all: build

deps:
	@build-aux/deps.sh $(DEPS_FLAGS)

build: deps
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@build-aux/prepare-workdir.sh $(BUILD)/workdir $(WORKDIR)
	@cd $(WORKDIR) && exec $(abspath $(BUILD))/zor/zor

test: DEPS_FLAGS = --all
test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --output-junit test-results.xml; \
	  status=$$?; $(CURDIR)/build-aux/skip-reasons.sh test-results.xml; exit $$status

# The habits every change keeps: the layer order, the house format and a quiet clang-tidy,
# over every C++ source, clang-tidy with the build's compile_commands.json.
SOURCE_DIRS = platform core pdf zor vt3 kmt psyexport psysession tools tests bench fuzz
check: DEPS_FLAGS = --check
check: SHELL = /bin/bash
check: .SHELLFLAGS = -o pipefail -c
check: build
	@build-aux/check-layers.sh
	@find $(SOURCE_DIRS) -name '*.cpp' -o -name '*.h' | sort | xargs clang-format --dry-run --Werror
	@find $(SOURCE_DIRS) -name '*.cpp' | sort | \
	  xargs -P $(JOBS) -n 4 clang-tidy -p $(BUILD) --quiet --warnings-as-errors='*' 2>&1 | \
	  { grep -v '^[0-9]* warnings\? generated\.$$' || true; }

sanitize-test: export LSAN_OPTIONS = suppressions=$(CURDIR)/build-aux/lsan.supp
sanitize-test:
	@$(MAKE) test BUILD=build-asan CMAKE_FLAGS="-DSANITIZE=ON -DCMAKE_BUILD_TYPE=Debug"

# The libFuzzer harnesses, built apart by clang with both sanitizers, each run for FUZZ_SECONDS.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 30
fuzz: DEPS_FLAGS = --fuzz
fuzz: deps
	@CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DFUZZ=ON >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzzers
	@build-aux/run-fuzzers.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD) build-asan $(FUZZ_BUILD)
