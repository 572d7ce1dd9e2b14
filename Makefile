# The project's commands. Each target configures and builds what it needs.
.PHONY: all build deps demo test sanitize asan tsan bench fuzz format format-check tidy layers lint clean

all: build

# Debian's interpreter, which has NumPy; the module is built for it (python/CMakeLists.txt).
PYTHON ?= $(if $(wildcard /usr/bin/python3),/usr/bin/python3,python3)

deps:
	@scripts/install-deps.sh

build: deps
	cmake --preset default
	cmake --build --preset default

# An acquisition on the simulated device with progress and a per-channel summary, leaving a CSV
# and an SVG plot under build/, a second of a sine generated to the simulated output device, then
# the example programs (the last one reads a kernel-mode stream through a stream proxy).
demo: build
	build/bin/tarn version
	build/bin/tarn devices
	build/bin/tarn acquire --channels 4 --rate 20000 --duration 2 --pattern sine --frequency 5 \
		--amplitude 0.8 --progress always -o build/demo.csv --plot build/demo.svg
	@echo "wrote build/demo.csv and build/demo.svg"
	build/bin/tarn generate --channels 4 --rate 20000 --duration 1 --pattern sine --frequency 5 \
		--amplitude 0.8 --progress always
	build/bin/acquire
	build/bin/generate
	build/bin/firstClient
	build/bin/kernelAcquire

test: build
	ctest --preset default

asan: deps
	cmake --preset asan
	cmake --build --preset asan
	ctest --preset asan

tsan: deps
	cmake --preset tsan
	cmake --build --preset tsan
	ctest --preset tsan

sanitize: asan tsan

bench: deps
	cmake --preset bench
	cmake --build --preset bench
	scripts/run-benchmarks.sh build-bench/bin build/bench-results
	@if ls build-bench/python/tarn*.so >/dev/null 2>&1; then \
		$(PYTHON) bench/python_read.py --module build-bench/python --out build/bench-results/python_read.json; \
	else echo "bench/python_read.py skipped: the Python module was not built"; fi

fuzz: deps
	cmake --preset fuzz
	cmake --build --preset fuzz
	scripts/run-fuzzers.sh build-fuzz/bin fuzz/seeds

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

# Fails, naming each file, when clang-format would change anything.
format-check: deps
	git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run -Werror

# Fails on any finding of the curated checks in .clang-tidy (warnings are errors there).
tidy: build
	git ls-files 'source/*.cpp' 'sim/*.cpp' 'tools/*.cpp' 'python/*.cpp' | xargs -P "$$(nproc)" -n 8 clang-tidy -p build --quiet

# Fails when an include crosses the layer order.
layers:
	scripts/check-layers.sh

lint: format-check layers tidy

clean:
	rm -rf build build-debug build-asan build-tsan build-fuzz build-bench
