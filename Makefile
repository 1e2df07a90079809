# make run   - install what is missing, build the program (release), start Nemi
# make test  - install what is missing, build with sanitizers, run every test,
#              then the memcheck step
# make memcheck - build without sanitizers the test programs that call into C
#              libraries, and run them under Valgrind
# make bench - install what is missing, build a release with the benchmarks, run them
# make standin - build and start nemi-standin, a stand-in for the Nemi service
#              on 127.0.0.1:8787, answering chat from STANDIN_SCRIPT
# make fuzz  - build the libFuzzer programs with clang and run each for FUZZ_SECONDS
SHELL := /bin/bash
JOBS ?= $(shell nproc)
GENERATOR := -G Ninja
# CI's sanitizer build keeps only the line tables that the sanitizers' stacks
# need (a tenth less compile time than full debug information); a developer's
# keeps all of it for the debugger.
CI_FLAGS := $(if $(CI),-DNEMI_WERROR=ON -DCMAKE_CXX_FLAGS_DEBUG=-g1,)

FUZZ_SECONDS ?= 60
FUZZERS := server_message computer_action chat_text host_rules tool_policy key_chord guarded_action

# Test programs whose tests call into FFmpeg, libvpx, Qt's image codecs and
# X. ASan cannot see what those uninstrumented libraries write out of bounds,
# so these also run under Valgrind, in a build without sanitizers. Left out,
# to keep CI short: the suites that call none of them (the built-in cat's
# drawing and its pose curves), and the built-in cat's own renderer suites,
# which go through the same decoder, scaler and X calls as the clip suites
# that run here but spend minutes of Valgrind time drawing the cat.
MEMCHECK_SUITES := nemi_cats_tests nemi_render_tests nemi_catgen_tests
MEMCHECK_FILTER := -PackArtTest.*:PoseCurveTest.*:BuiltInCatTest.*:DesktopBuiltInCatTest.*

.PHONY: bootstrap configure-release run standin test memcheck bench fuzz release debug clean

# Each stage of `make test` ends with one line giving its wall time
# (scripts/stage): bootstrap, configure, compile, tests, memcheck configure,
# memcheck build (these two beside the tests) and memcheck run.
STAGE := @scripts/stage

bootstrap:
	$(STAGE) bootstrap scripts/bootstrap

configure-release: bootstrap
	cmake -S . -B build/release $(GENERATOR) -DCMAKE_BUILD_TYPE=Release -DNEMI_TESTS=OFF -DNEMI_BENCH=ON

release: configure-release
	cmake --build build/release -j $(JOBS)

debug: bootstrap
	$(STAGE) configure cmake -S . -B build/debug $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug -DNEMI_SANITIZE=ON $(CI_FLAGS)
	$(STAGE) compile cmake --build build/debug -j $(JOBS)

# Only the program: the benchmarks are built by `make bench`.
run: configure-release
	cmake --build build/release -j $(JOBS) --target nemi
	exec build/release/src/app/nemi

STANDIN_SCRIPT ?= tools/standin/sample.script
standin: configure-release
	cmake --build build/release -j $(JOBS) --target nemi-standin
	exec build/release/tools/nemi-standin $(STANDIN_SCRIPT)

# Line tables are all Valgrind's stacks need. Unoptimized, because compiling
# is most of this step's time: the libraries Valgrind watches come optimized
# from Debian, and our own code runs briefly here. The filter leaves out the
# suites that open the built-in cat, so it is not drawn.
MEMCHECK_CONFIGURE := cmake -S . -B build/memcheck $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O0 -g1 -DNDEBUG" -DNEMI_DRAW_CAT_FOR_TESTS=OFF $(CI_FLAGS)
MEMCHECK_BUILD := cmake --build build/memcheck -j $(JOBS) $(addprefix --target ,$(MEMCHECK_SUITES) nemi_memcheck_preload)
MEMCHECK_RUN := scripts/memcheck $(JOBS) tests/memcheck/suppressions.supp build/memcheck/tests/libnemi_memcheck_preload.so \
  '$(MEMCHECK_FILTER)' build/memcheck $(MEMCHECK_SUITES)

# Many tests wait on X, timers and animations, so the tests leave much of the
# processors idle: the memcheck tree is configured and built beside them, at
# the lowest priority so that it takes only that idle time and the tests'
# timing is kept. Its output is held back until the tests end so the two do
# not interleave; its stage lines say that they ran beside the tests (their
# wall time is part of the tests'). The memcheck run follows, and runs even
# when a test failed; `make test` fails when any of the three did. A run in
# which LeakSanitizer's own tracer crashed as a test process ended (a fault of
# the sanitizer under load, not a leak report) runs its failed tests once more.
test: debug
	@{ scripts/stage "memcheck configure (beside the tests)" nice -n 19 $(MEMCHECK_CONFIGURE) && \
	  scripts/stage "memcheck build (beside the tests)" nice -n 19 $(MEMCHECK_BUILD); } \
	  >build/memcheck-build.log 2>&1 & memcheck=$$!; \
	scripts/stage tests env ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir build/debug --output-on-failure -j $(JOBS) --timeout 300; tests=$$?; \
	if [ $$tests -ne 0 ] && grep -q "Tracer caught signal" build/debug/Testing/Temporary/LastTest.log; then \
	  echo "LeakSanitizer's own tracer crashed at a test's exit (a known fault of the sanitizer): the failed tests run once more"; \
	  env ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1 \
	    ctest --test-dir build/debug --output-on-failure --rerun-failed --timeout 300; tests=$$?; \
	fi; \
	wait $$memcheck; built=$$?; cat build/memcheck-build.log; \
	ran=1; [ $$built -ne 0 ] || { scripts/stage "memcheck run" $(MEMCHECK_RUN); ran=$$?; }; \
	[ $$tests -eq 0 ] && [ $$built -eq 0 ] && [ $$ran -eq 0 ]

memcheck: bootstrap
	$(STAGE) "memcheck configure" $(MEMCHECK_CONFIGURE)
	$(STAGE) "memcheck build" $(MEMCHECK_BUILD)
	$(STAGE) "memcheck run" $(MEMCHECK_RUN)

bench: release
	@for b in build/release/bench/nemi_bench_*; do \
	  if [ -f "$$b" ] && [ -x "$$b" ]; then "$$b" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true || exit 1; fi; \
	done

# New inputs go to build/fuzz/corpus; tests/fuzz/corpus holds the seeds and
# is only read. A fuzzer with a dictionary of its own (tests/fuzz/NAME.dict)
# uses it; the others share the protocol's.
fuzz: bootstrap
	cmake -S . -B build/fuzz $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-16 \
	  -DNEMI_FUZZ=ON -DNEMI_TESTS=OFF -DNEMI_BENCH=OFF
	cmake --build build/fuzz -j $(JOBS) $(addprefix --target nemi_fuzz_,$(FUZZERS))
	@for f in $(FUZZERS); do \
	  mkdir -p build/fuzz/corpus/$$f build/fuzz/findings/$$f; \
	  dict=tests/fuzz/$$f.dict; [ -f $$dict ] || dict=tests/fuzz/protocol.dict; \
	  echo "fuzz: $$f for $(FUZZ_SECONDS) s"; \
	  ASAN_SYMBOLIZER_PATH=$$(command -v llvm-symbolizer-16) \
	    build/fuzz/tests/fuzz/nemi_fuzz_$$f build/fuzz/corpus/$$f tests/fuzz/corpus/$$f \
	    -dict=$$dict -max_total_time=$(FUZZ_SECONDS) -max_len=4096 -timeout=10 \
	    -artifact_prefix=build/fuzz/findings/$$f/ -print_final_stats=1 || exit 1; \
	done

clean:
	rm -rf build
