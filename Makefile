# Thin wrapper over CMake: `make play` runs the game (and a local relay and profile server), `make test` builds and
# runs every test, `make sanitize` runs them again built by clang with AddressSanitizer and
# UndefinedBehaviorSanitizer, `make fuzz` builds the fuzz targets with clang and runs each
# briefly on its corpus.
BUILD ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
JOBS ?= $(shell nproc)
# Seeded bot matches played under the sanitizers, and the seconds each fuzz target runs.
SANITIZE_MATCHES ?= 300
FUZZ_SECONDS ?= 5

# The first fault a sanitizer finds ends the program with an error. Leaks are looked for in the
# simulator's matches (scripts/sanitize-matches), not in the tests: the windowed tests load the
# system's graphics and D-Bus libraries, whose leaks at exit come from drivers already unloaded
# and so cannot be told apart by name.
export ASAN_OPTIONS ?= halt_on_error=1:detect_leaks=0:strict_string_checks=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS ?= halt_on_error=1:print_stacktrace=1

DEB_BUILD ?= build-deb
.PHONY: deps configure build test play bench clean sanitize fuzz packages

deps:
	bash scripts/install-deps

configure: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The game with a relay and a profile server on loopback, both stopped when the game ends.
# It builds the game and the two servers only, none of the tests.
play: configure
	cmake --build $(BUILD) -j $(JOBS) --target emberkin emberkin-relay emberkin-server
	bash scripts/with-local-relay $(BUILD) bash scripts/with-local-profile-server $(BUILD) $(BUILD)/emberkin

# The Debian packages emberkin, emberkin-relay and emberkin-server, in $(DEB_BUILD)/: built for
# /usr, from the installed programs only (no tests), with Debian's hardening flags.
DEB_FLAGS = DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get
packages: deps
	cmake -S . -B $(DEB_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr \
	  -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON \
	  -DCMAKE_CXX_FLAGS="$$($(DEB_FLAGS) CPPFLAGS) $$($(DEB_FLAGS) CXXFLAGS)" \
	  -DCMAKE_C_FLAGS="$$($(DEB_FLAGS) CPPFLAGS) $$($(DEB_FLAGS) CFLAGS)" \
	  -DCMAKE_EXE_LINKER_FLAGS="$$($(DEB_FLAGS) LDFLAGS)" >/dev/null
	cmake --build $(DEB_BUILD) -j $(JOBS) --target emberkin emberkin-sim emberkin-relay \
	  emberkin-server manpages changelogs
	cd $(DEB_BUILD) && cpack -G DEB

bench: build
	@for b in $(BUILD)/bench_*; do echo "== $$b"; $$b; done

sanitize: deps
	CC=clang CXX=clang++ cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DEMBERKIN_SANITIZE=ON >/dev/null
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ctest --output-on-failure -j $(JOBS)
	bash scripts/sanitize-matches $(ASAN_BUILD)/emberkin-sim $(SANITIZE_MATCHES) $(JOBS)

fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DEMBERKIN_FUZZ=ON >/dev/null
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzzers
	bash scripts/fuzz-smoke $(FUZZ_BUILD) $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(DEB_BUILD)
