# Front door of the build: no CMake knowledge needed.
#   make          build HORAX (Release) into build/
#   make test     build and run every test, then again under sanitizers
#   make demo     play a short month of a node with the example files
#   make install  install into PREFIX (/usr/local)
#   make package  a Debian package (.deb) in build-deb/
#   make package-windows  a zip of the Windows programs (cross-built)
BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX ?= /usr/local
WIN_BUILD ?= build-win
DEB_BUILD ?= build-deb

FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60

.PHONY: all build programs test test-fast demo install package clean fuzz
.PHONY: test-windows package-windows

all: build

build:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD) -j $(JOBS)

# The tests need GoogleTest; configuring with HORAX_TESTS=ON says which
# packages to install when it is missing. The three rounds (tests/rounds.sh):
# the Release round, then the sanitizer round and the Windows round, which
# are built while the Release round's tests run.
test:
	sh tests/rounds.sh $(JOBS) $(BUILD) $(SANITIZE_BUILD) $(WIN_BUILD)

# The Windows round alone: the programs and tests cross-built for Windows
# into WIN_BUILD and run under wine (skipped, in one line, without the
# mingw-w64 compiler or wine).
test-windows:
	sh tests/windows/windows_round.sh $(WIN_BUILD) $(JOBS)

# The tests of the Release build only, for quick rounds while working.
test-fast:
	sh tests/rounds.sh $(JOBS) $(BUILD)

# The programs only, without the tests: enough for demo, install, package.
programs:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD) -j $(JOBS) --target programs

demo: programs
	sh examples/demo.sh $(BUILD)

#   make install PREFIX=/usr/local    the programs (horax, horax-session,
#   ...) in PREFIX/bin, linked statically, their manual pages in
#   PREFIX/share/man/man1, the README, the documents of doc/ and the
#   example node in PREFIX/share/doc/horax
install: programs
	cmake --install $(BUILD) --prefix $(PREFIX)

# A Debian package (.deb) of the same files, left in DEB_BUILD: built there
# as Debian builds programs, linked dynamically and hardened, with the
# manual pages compressed and Debian's copyright and changelog files
# (cmake/debian_build.cmake, cmake/debian_package.cmake).
package:
	cmake -C cmake/debian_build.cmake -S . -B $(DEB_BUILD)
	cmake --build $(DEB_BUILD) -j $(JOBS)
	cd $(DEB_BUILD) && cpack -G DEB

#   make package-windows    WIN_BUILD/horax-0.90-win64.zip: horax.exe,
#   horax-session.exe, ..., the example node, the README and the documents
#   of doc/ with the manual pages as text (made with groff), all text with
#   CR LF
package-windows:
	cmake -S . -B $(WIN_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release -DHORAX_TESTS=OFF
	cmake --build $(WIN_BUILD) -j $(JOBS) --target package-windows

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(WIN_BUILD) $(DEB_BUILD)

# Every fuzz target for FUZZ_SECONDS seconds, built with clang and sanitizers.
fuzz:
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHORAX_FUZZ=ON -DHORAX_TESTS=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	sh fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

# Micro benchmarks and whole runs of horax against their floor, built
# (Release, without the tests) into BENCH_BUILD; prints the figures and the
# targets. BENCH_ARGS=--quick for a shorter round.
BENCH_BUILD ?= build-bench
BENCH_ARGS ?=
.PHONY: bench
bench:
	cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release -DHORAX_TESTS=OFF -DHORAX_BENCH=ON
	cmake --build $(BENCH_BUILD) -j $(JOBS) --target benchmarks
	$(BENCH_BUILD)/bench/horax_micro_bench --benchmark_min_time=0.2
	$(BENCH_BUILD)/bench/horax_run_bench $(BENCH_ARGS)
	$(BENCH_BUILD)/bench/horax_usage_bench $(BENCH_ARGS)

# What the binkd hook costs a session, with the real binkd: bare polls on
# 127.0.0.1 with and without the hook, BINKD_CALLS calls each way; prints
# the medians and the hook's extra cost.
BINKD_CALLS ?= 30
.PHONY: bench-binkd
bench-binkd: programs
	perl bench/binkd_bench.pl $(CURDIR) $(abspath $(BUILD)) $(BINKD_CALLS)
