# make run   - install what is missing, build a release, start Nemi
# make test  - install what is missing, build with sanitizers, run every test
# make bench - install what is missing, build a release, run the benchmarks
SHELL := /bin/bash
JOBS ?= $(shell nproc)
GENERATOR := -G Ninja
CI_FLAGS := $(if $(CI),-DNEMI_WERROR=ON,)

.PHONY: bootstrap run test bench release debug clean

bootstrap:
	@scripts/bootstrap

release: bootstrap
	cmake -S . -B build/release $(GENERATOR) -DCMAKE_BUILD_TYPE=Release -DNEMI_TESTS=OFF -DNEMI_BENCH=ON
	cmake --build build/release -j $(JOBS)

debug: bootstrap
	cmake -S . -B build/debug $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug -DNEMI_SANITIZE=ON $(CI_FLAGS)
	cmake --build build/debug -j $(JOBS)

run: release
	@if [ -x build/release/src/app/nemi ]; then \
	  exec build/release/src/app/nemi; \
	else \
	  echo "The desktop app is not built yet: so far Nemi has its engine and libraries only."; \
	fi

test: debug
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir build/debug --output-on-failure -j $(JOBS) --timeout 300

bench: release
	@for b in build/release/bench/nemi_bench_*; do \
	  if [ -x "$$b" ]; then "$$b" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true || exit 1; fi; \
	done

clean:
	rm -rf build
