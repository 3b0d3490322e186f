# The two set-up commands: `make run` and `make test`.
BUILD ?= build
WORKDIR ?= run
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all run test build deps clean sanitize-test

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
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

sanitize-test:
	@$(MAKE) --no-print-directory test BUILD=build-asan CMAKE_FLAGS="-DSANITIZE=ON -DCMAKE_BUILD_TYPE=Debug"

clean:
	rm -rf $(BUILD) build-asan
