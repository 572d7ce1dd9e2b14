# The project's commands. Each target configures and builds what it needs.
.PHONY: all build deps demo test sanitize asan tsan bench fuzz format tidy clean

all: build

deps:
	@scripts/install-deps.sh

build: deps
	cmake --preset default
	cmake --build --preset default

demo: build
	build/bin/tarn version
	build/bin/acquire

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

fuzz: deps
	cmake --preset fuzz
	cmake --build --preset fuzz
	scripts/run-fuzzers.sh build-fuzz/bin fuzz/seeds

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

tidy: build
	git ls-files 'source/*.cpp' 'tools/*.cpp' | xargs clang-tidy -p build --quiet

clean:
	rm -rf build build-debug build-asan build-tsan build-fuzz build-bench
