# The two commands of the README: `make play` and `make test`.
.PHONY: play test package fuzz build-release build-debug build-fuzz deps format clean

JOBS ?= $(shell nproc)
ARGS ?=

deps:
	@tools/install-deps

build-release: deps
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS)

build-debug: deps
	cmake --preset debug >/dev/null
	cmake --build --preset debug -j $(JOBS)

# Opens the main menu in a window (the log goes to the data directory).
PLAY_ARGS ?= --scene MainMenu
play: build-release
	./build/release/zarvel $(PLAY_ARGS) $(ARGS)

# The release build is checked too, since `make play` uses it.
test: build-debug build-release
	ctest --preset debug

# A Debian package of the release build, in build/release/package/ (docs/command-line.md).
package: build-release
	cmake --build --preset release --target package

build-fuzz: deps
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz -j $(JOBS)

# Every reader's fuzz target at once, for FUZZ_SECONDS seconds: make fuzz FUZZ_SECONDS=600
FUZZ_SECONDS ?= 60
fuzz: build-fuzz
	tools/fuzz $(FUZZ_SECONDS)

format:
	find App Game Platform tests bench fuzz -name '*.h' -o -name '*.cpp' | xargs clang-format -i

clean:
	rm -rf build
