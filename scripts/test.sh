#!/usr/bin/env bash
# Sets up the machine, builds, and runs every test CI runs: the optimised build's whole suite,
# the plug-in's thread test under ThreadSanitizer, libFuzzer over its state parser, then the
# tests again under AddressSanitizer and UndefinedBehaviorSanitizer.
# Tests labelled opt-in (hours, or GiBs of memory) run only with `ctest -L opt-in`.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=${VELMORA_JOBS:-$(nproc)}  # parallel jobs of the builds and the test runs
"$root/scripts/setup.sh"
build() { "$root/scripts/build.sh" "$@"; }
# Each test program runs as four ctest shards rather than one process per case, each shard the
# cases of whole tests, so that the instances of a parameterised test (one per CPU build) share
# the references they check against: started once per case, the programs spent three quarters
# of the suite's time making them again (tests/support/main.cpp deals the cases out).
shards=4
# A passing shard's output stays in ctest's log: name the cases that were skipped there, and why
# (a build this processor lacks, for one).
list_skipped() {
  awk '/^\[  SKIPPED \] .* \([0-9]+ ms\)$/ { sub(/^\[  SKIPPED \] /, ""); sub(/ \([0-9]+ ms\)$/, ""); print "  " $0 ": " why }
       { why = $0 }' "$1/Testing/Temporary/LastTest.log" | sort > "$1/skipped.txt"
  echo "$(wc -l < "$1/skipped.txt") cases skipped in $1/ (listed in $1/skipped.txt)"
  cat "$1/skipped.txt"
}

# Testing and benchmarks on explicitly: scripts/run.sh configures the same tree without them.
# Every tree links its programs with lld, in half the time of the default linker.
build build -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON -DVELMORA_BENCHMARKS=ON -DVELMORA_TEST_SHARDS=$shards \
  -DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld
# The tests allocate and free the same large buffers over and over, and a fresh page costs a fault
# on first touch: glibc keeps what is freed for the next allocation, and backs its memory with
# transparent huge pages. (The sanitizer tree's allocator ignores these.)
(cd "$root/build" && GLIBC_TUNABLES=glibc.malloc.hugetlb=1:glibc.malloc.mmap_threshold=33554432:glibc.malloc.trim_threshold=4294967296 \
  ctest --output-on-failure -LE opt-in --parallel "$jobs" --timeout 1500)
list_skipped "$root/build"

# The instrumented trees below compile only the transform library's build that this processor
# selects (the one the optimised tree's self-check reports): the others never run there.
host_build=$("$root/build/transform/zari_selfcheck" | sed -n 's/^build chosen: \([a-z0-9]*\) .*/\1/p')
[[ -n $host_build ]] || { echo "the self-check named no build" >&2; exit 1; }

# The plug-in's threads under ThreadSanitizer: settings, reloads and state restores (also from a
# second thread) while another thread renders. Only the plug-in and these tests are built here,
# without assertions as in Release but at -O1: instrumenting the framework at -O3 costs minutes
# of compile, and less optimised code keeps every access the thread checker could watch. These
# tests open no editor: of the framework's drawing and window modules only the look-and-feel
# that each processor shares runs, built on the main thread, and they are compiled plainly.
build build-tsan -DZARI_ONLY_BUILD="$host_build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -DNDEBUG" \
  "-DVELMORA_PLAIN_MODULES=juce_gui_basics;juce_graphics;juce_gui_extra" \
  "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -DNDEBUG" -DVELMORA_BENCHMARKS=OFF \
  "-DCMAKE_CXX_FLAGS=-fsanitize=thread -g1" "-DCMAKE_C_FLAGS=-fsanitize=thread -g1" \
  "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread -fuse-ld=lld" -- --target test_plugin_threads test_plugin_state
# They run while the fuzzing tree below configures and builds, and report when it is built.
(TSAN_OPTIONS=halt_on_error=1 "$root/build-tsan/tests/plugin/test_plugin_threads" &&
  TSAN_OPTIONS=halt_on_error=1 "$root/build-tsan/tests/plugin/test_plugin_state" --gtest_filter='State.*Thread*') \
  > "$root/build-tsan/threads.log" 2>&1 &
tsan=$!
trap 'kill "$tsan" 2>/dev/null || true' EXIT

# libFuzzer over the state parser (clang), from the checked-in seeds, with a fixed seed. At -O1,
# as fuzzing builds usually are: the sanitizers see the same faults, and the instrumented
# framework compiles in half the time. As in the thread-checker tree, the build type is not
# Release, where the framework's flags add -O3 after the tree's own. (What the fuzzer never
# reaches is compiled plainly: tests/plugin/CMakeLists.txt.)
CC=clang-14 CXX=clang++-14 build build-fuzz -DZARI_ONLY_BUILD="$host_build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -DNDEBUG" "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -DNDEBUG" \
  -DVELMORA_BENCHMARKS=OFF -DVELMORA_FUZZ=ON \
  "-DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -g1" \
  "-DCMAKE_C_FLAGS=-fsanitize=fuzzer-no-link,address,undefined" \
  "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address,undefined -fuse-ld=lld" -- --target velmora_state_fuzz
tsan_status=0
wait "$tsan" || tsan_status=$?
cat "$root/build-tsan/threads.log"
if ((tsan_status != 0)); then
  echo "the thread-checker tests failed (exit $tsan_status)" >&2
  exit "$tsan_status"
fi
corpus=$(mktemp -d)
cp "$root"/tests/plugin/fuzz_corpus/* "$corpus"/
# The fuzzer runs on one core: it runs while the sanitizer tree builds.
"$root/build-fuzz/tests/plugin/velmora_state_fuzz" -seed=1 -runs=150000 -max_len=2048 \
  -artifact_prefix="$root/build-fuzz/" "$corpus" > "$root/build-fuzz/fuzz.log" 2>&1 &
fuzz=$!
trap 'kill "$fuzz" 2>/dev/null || true' EXIT

# The sanitizer tree builds only the programs its run takes (not the opt-in and no-sanitize ones),
# and runs them in shards as above; the tests' own code is compiled at -O1 as in every tree
# (tests/CMakeLists.txt). Each program links as a fixed-address executable: an instrumented
# process spends most of its start-up relocating the sanitizers' own tables. Line tables are all
# the debug information a sanitizer's report uses (-g1): full information would double what
# every compile and link writes.
build build-sanitize -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-g1" "-DCMAKE_C_FLAGS_DEBUG=-g1" \
  -DVELMORA_SANITIZE=ON -DVELMORA_BENCHMARKS=OFF \
  -DVELMORA_TEST_SHARDS=$shards "-DCMAKE_EXE_LINKER_FLAGS=-no-pie -fuse-ld=lld"
fuzz_status=0
wait "$fuzz" || fuzz_status=$?
tail -n 5 "$root/build-fuzz/fuzz.log"
rm -rf "$corpus"
if ((fuzz_status != 0)); then
  cat "$root/build-fuzz/fuzz.log"
  echo "libFuzzer failed (exit $fuzz_status)" >&2
  exit "$fuzz_status"
fi

(cd "$root/build-sanitize" && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --output-on-failure -LE 'opt-in|no-sanitize' --parallel "$jobs" --timeout 3000)
list_skipped "$root/build-sanitize"
