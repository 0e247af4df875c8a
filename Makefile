# Front door: `make run` and `make test` install what is missing, build and go.
BUILD      ?= build
BUILD_ASAN ?= build-asan
BUILD_TSAN ?= build-tsan
JOBS       ?= $(shell nproc)
# Warnings are errors here and in CI; a plain CMake build leaves them warnings.
CMAKE_ARGS ?= -DBRISANO_WERROR=ON

.PHONY: deps configure build run test test-asan test-tsan package bench bench-quick clean

deps:
	@scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_ARGS) >/dev/null

build: configure
	cmake --build $(BUILD) -j$(JOBS)

run: build
	$(BUILD)/bin/brisano

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j$(JOBS)
	$(MAKE) --no-print-directory test-asan
	$(MAKE) --no-print-directory test-tsan

# The core tests and the window tests (Qt Test, offscreen) once more under
# AddressSanitizer and UBSan.
test-asan: deps
	@cmake -S . -B $(BUILD_ASAN) -DBRISANO_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug $(CMAKE_ARGS) >/dev/null
	cmake --build $(BUILD_ASAN) -j$(JOBS) --target sanitized_tests
	ctest --test-dir $(BUILD_ASAN) --output-on-failure -j$(JOBS) -L '^(core|ui)$$'

# The core tests, with their run and writer threads, under ThreadSanitizer.
test-tsan: deps
	@cmake -S . -B $(BUILD_TSAN) -DBRISANO_SANITIZE_THREADS=ON -DCMAKE_BUILD_TYPE=Debug $(CMAKE_ARGS) >/dev/null
	cmake --build $(BUILD_TSAN) -j$(JOBS) --target thread_tests
	ctest --test-dir $(BUILD_TSAN) --output-on-failure -j$(JOBS) -L '^core$$'

package: build
	cd $(BUILD) && cpack -G DEB

bench: build
	bench/run.sh $(BUILD)
	bench/window_run.sh $(BUILD)
	bench/undo_run.sh $(BUILD)

# A few minutes: W1, W4, W5 and the quick corners, against the floor, the copy and perl.
bench-quick: build
	BENCH_QUICK=1 bench/run.sh $(BUILD)

clean:
	rm -rf $(BUILD) $(BUILD_ASAN) $(BUILD_TSAN)
