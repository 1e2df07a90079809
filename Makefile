# make run   - install what is missing, build the program (release), start Nemi
# make test  - install what is missing, build with sanitizers, run every test
#              with the release tree's build and memcheck run and a short run
#              of each fuzzer beside them, then the program tests in the
#              release tree (beside what is left of those), then the tests
#              that time the GUI thread, alone, in both trees
# make memcheck - build in the release tree the test programs that call into C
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
# `make test` runs each fuzzer this long (a smoke run): its seeds and some
# thousands of inputs made from them, so that a fuzzer that no longer builds,
# or that its seeds or a shallow input break, fails the run.
FUZZ_SMOKE_SECONDS := 10
FUZZERS := server_message computer_action chat_text host_rules tool_policy key_chord guarded_action \
  pack_manifest movie_reader_message text_reader_message

# AddressSanitizer looks for a stack variable used after its function
# returned (a callback that outlived the test body it captured) only when
# asked.
TEST_ENV := ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=1 UBSAN_OPTIONS=print_stacktrace=1

# Test programs whose tests call into FFmpeg, libvpx, Qt's image codecs and
# X. ASan cannot see what those uninstrumented libraries write out of bounds,
# so these also run under Valgrind, in the plain tree. Left out,
# to keep CI short: the suites that call none of them (the built-in cat's
# drawing and its pose curves), and the built-in cat's own renderer suites,
# which go through the same decoder, scaler and X calls as the clip suites
# that run here but spend minutes of Valgrind time drawing the cat.
MEMCHECK_SUITES := nemi_cats_tests nemi_render_tests nemi_catgen_tests
MEMCHECK_FILTER := -PackArtTest.*:PoseCurveTest.*:BuiltInCatTest.*:DesktopBuiltInCatTest.*

# The plain tree: a release build with line tables, without sanitizers, of
# the test program that holds the program tests and of the test programs that
# run under Valgrind (one tree without sanitizers, not two: the second one's
# compile took 650 processor seconds, five minutes of a two-processor
# machine). These start the program in
# the test's process and time what a person meets (answers streamed into the
# chat bar and the Chats tab, the link, the cats); a person runs a release,
# and its timing is not the sanitizers': a layout that never settled, and so
# kept the GUI thread busy, showed in the program tests of a release build
# and not in the sanitizer build's. The home window's and the Cats tab's
# program tests lay panes out and click them, timing nothing: their run in
# the sanitizer tree is enough.
# The test code itself (the test programs and tests/support) is compiled at
# -O1 (NEMI_TEST_OPTIMIZATION): what the program tests time is the program's
# code, which keeps the release flags.
PLAIN_CONFIGURE := cmake -S . -B build/plain $(GENERATOR) -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_FLAGS_RELEASE="-O3 -g1 -DNDEBUG" -DNEMI_TEST_OPTIMIZATION=-O1 $(CI_FLAGS)
PLAIN_BUILD := cmake --build build/plain -j $(JOBS) $(addprefix --target ,nemi_app_tests $(MEMCHECK_SUITES) nemi_memcheck_preload)
PROGRAM_TESTS := 'ProgramTest'

.PHONY: bootstrap configure-release run standin test memcheck bench fuzz release debug clean

# Each stage of `make test` ends with one line giving its wall time
# (scripts/stage): bootstrap, configure, compile, tests, plain configure,
# plain build, memcheck run, fuzz configure, fuzz build, fuzz smoke run
# (these six beside the tests), program tests (plain), timed tests (alone),
# timed program tests (plain, alone).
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

# The fuzzers with clang: only their targets are built, the core library and
# the few files of the helpers' messages, not the program (a third of a GB a
# compiler). Line tables are all a fuzzer's stacks need; -O1 is what
# libFuzzer's own guide builds with, and compiles in less time than -O2.
FUZZ_CONFIGURE := cmake -S . -B build/fuzz $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-16 \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" -DNEMI_FUZZ=ON -DNEMI_TESTS=OFF -DNEMI_BENCH=OFF
FUZZ_BUILD := cmake --build build/fuzz -j $(JOBS) $(addprefix --target nemi_fuzz_,$(FUZZERS))

# The filter leaves out the suites that open the built-in cat, so its
# renderer is not run under Valgrind.
MEMCHECK_RUN := scripts/memcheck $(JOBS) tests/memcheck/suppressions.supp build/plain/tests/libnemi_memcheck_preload.so \
  '$(MEMCHECK_FILTER)' build/plain $(MEMCHECK_SUITES)

# Many tests wait on X, timers and animations, so the tests leave much of the
# processors idle: the plain tree (and its memcheck run) and the fuzzers are
# configured, built and run beside them, at the lowest priority so that they
# take only that idle time (one fuzzer at a time; a fuzzer's smoke run is
# timed, so a starved one tries fewer inputs). Their output is held back
# until the tests end so that nothing interleaves; their stage lines say that
# they ran beside the tests. The plain tree's program tests start once the
# tests have ended and the plain tree is built, beside what is left of the
# memcheck run and the fuzzers: those run at the lowest priority, so the
# program tests meet less than the sanitizer tree's program tests meet from
# the other tests beside them, and their waits are bounded for that. The
# tests labelled "timed", which time the GUI thread, run last, alone, in the
# sanitizer tree and then in the plain one: even at the lowest priority, a
# compiler beside them makes the GUI thread's same work two to three times
# slower, and two of the tests that read its processor time at rest, beside
# each other, read it a third to a half higher than alone. All run even when
# a test failed; `make test` fails when any tests, a build, the memcheck run
# or a fuzzer failed.
# scripts/run-tests runs once more the tests whose process LeakSanitizer's
# own tracer crashed as it ended (a fault of the sanitizer under load, not a
# leak report), and only those.
TIMED_LABEL := '^timed$$'
test: debug
	@rm -f build/plain.built; \
	{ scripts/stage "plain configure (beside the tests)" nice -n 19 $(PLAIN_CONFIGURE) && \
	  scripts/stage "plain build (beside the tests)" nice -n 19 $(PLAIN_BUILD); built=$$?; \
	  echo $$built >build/plain.built; [ $$built -eq 0 ] && \
	  scripts/stage "memcheck run (beside the tests)" nice -n 19 $(MEMCHECK_RUN); } \
	  >build/plain.log 2>&1 & plain=$$!; \
	{ scripts/stage "fuzz configure (beside the tests)" nice -n 19 $(FUZZ_CONFIGURE) && \
	  scripts/stage "fuzz build (beside the tests)" nice -n 19 $(FUZZ_BUILD) && \
	  scripts/stage "fuzz smoke run (beside the tests)" nice -n 19 scripts/fuzz $(FUZZ_SMOKE_SECONDS) build/fuzz $(FUZZERS); } \
	  >build/fuzz.log 2>&1 & fuzz=$$!; \
	scripts/stage tests env $(TEST_ENV) scripts/run-tests build/debug $(JOBS) -LE $(TIMED_LABEL); tests=$$?; \
	while [ ! -f build/plain.built ] && kill -0 $$plain 2>/dev/null; do sleep 1; done; \
	scripts/stage "program tests (plain)" scripts/run-tests build/plain $(JOBS) --no-tests=error \
	  -R $(PROGRAM_TESTS) -LE $(TIMED_LABEL); programs=$$?; \
	wait $$plain; built=$$?; cat build/plain.log; \
	wait $$fuzz; fuzzed=$$?; cat build/fuzz.log; \
	scripts/stage "timed tests (alone)" env $(TEST_ENV) scripts/run-tests build/debug 1 -L $(TIMED_LABEL); timed=$$?; \
	scripts/stage "timed program tests (plain, alone)" scripts/run-tests build/plain 1 --no-tests=error \
	  -R $(PROGRAM_TESTS) -L $(TIMED_LABEL); plainTimed=$$?; \
	[ $$tests -eq 0 ] && [ $$timed -eq 0 ] && [ $$built -eq 0 ] && [ $$fuzzed -eq 0 ] \
	  && [ $$programs -eq 0 ] && [ $$plainTimed -eq 0 ]

memcheck: bootstrap
	$(STAGE) "plain configure" $(PLAIN_CONFIGURE)
	$(STAGE) "memcheck build" cmake --build build/plain -j $(JOBS) $(addprefix --target ,$(MEMCHECK_SUITES) nemi_memcheck_preload)
	$(STAGE) "memcheck run" $(MEMCHECK_RUN)

bench: release
	@for b in build/release/bench/nemi_bench_*; do \
	  if [ -f "$$b" ] && [ -x "$$b" ]; then "$$b" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true || exit 1; fi; \
	done

# New inputs go to build/fuzz/corpus; tests/fuzz/corpus holds the seeds and
# is only read (scripts/fuzz).
fuzz: bootstrap
	$(STAGE) "fuzz configure" $(FUZZ_CONFIGURE)
	$(STAGE) "fuzz build" $(FUZZ_BUILD)
	$(STAGE) "fuzz run" scripts/fuzz $(FUZZ_SECONDS) build/fuzz $(FUZZERS)

clean:
	rm -rf build
