# Front door: `make run` and `make test` install what is missing, build and go.
BUILD      ?= build
BUILD_ASAN ?= build-asan
JOBS       ?= $(shell nproc)

.PHONY: deps configure build run test test-asan package bench bench-quick clean

deps:
	@scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	cmake --build $(BUILD) -j$(JOBS)

run: build
	$(BUILD)/bin/brisano

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j$(JOBS)
	$(MAKE) --no-print-directory test-asan

# The core and its tests once more under AddressSanitizer and UBSan.
test-asan: deps
	@cmake -S . -B $(BUILD_ASAN) -DBRISANO_CORE_ONLY=ON -DBRISANO_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug >/dev/null
	cmake --build $(BUILD_ASAN) -j$(JOBS)
	ctest --test-dir $(BUILD_ASAN) --output-on-failure -j$(JOBS)

package: build
	cd $(BUILD) && cpack -G DEB

bench: build
	bench/run.sh $(BUILD)

# A few minutes: W1, W4, W5 and the quick corners, against the floor, the copy and perl.
bench-quick: build
	BENCH_QUICK=1 bench/run.sh $(BUILD)

clean:
	rm -rf $(BUILD) $(BUILD_ASAN)
