#!/usr/bin/env bash
# Sets up the machine, builds, and runs every test CI runs: the optimised build's whole suite,
# the plug-in's thread test under ThreadSanitizer, libFuzzer over its state parser, then the
# tests again under AddressSanitizer and UndefinedBehaviorSanitizer.
# Tests labelled opt-in (hours, or GiBs of memory) run only with `ctest -L opt-in`.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
"$root/scripts/setup.sh"

# Testing and benchmarks on explicitly: scripts/run.sh configures the same tree without them.
"$root/scripts/build.sh" build -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON -DVELMORA_BENCHMARKS=ON
(cd "$root/build" && ctest --output-on-failure -LE opt-in --parallel "$jobs" --timeout 1500)

# The plug-in's threads under ThreadSanitizer: settings, reloads and state restores (also from a
# second thread) while another thread renders. Only the plug-in and these tests are built here.
cmake -S "$root" -B "$root/build-tsan" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMORA_BENCHMARKS=OFF \
  "-DCMAKE_CXX_FLAGS=-fsanitize=thread -g1" "-DCMAKE_C_FLAGS=-fsanitize=thread -g1" \
  -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread >/dev/null
cmake --build "$root/build-tsan" --parallel "$jobs" --target test_plugin_threads test_plugin_state
TSAN_OPTIONS=halt_on_error=1 "$root/build-tsan/tests/plugin/test_plugin_threads"
TSAN_OPTIONS=halt_on_error=1 "$root/build-tsan/tests/plugin/test_plugin_state" --gtest_filter='State.*Thread*'

# libFuzzer over the state parser (clang), from the checked-in seeds, with a fixed seed.
CC=clang-14 CXX=clang++-14 cmake -S "$root" -B "$root/build-fuzz" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DVELMORA_BENCHMARKS=OFF -DVELMORA_FUZZ=ON \
  "-DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -g1" \
  "-DCMAKE_C_FLAGS=-fsanitize=fuzzer-no-link,address,undefined" \
  "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address,undefined" >/dev/null
cmake --build "$root/build-fuzz" --parallel "$jobs" --target velmora_state_fuzz
corpus=$(mktemp -d)
cp "$root"/tests/plugin/fuzz_corpus/* "$corpus"/
"$root/build-fuzz/tests/plugin/velmora_state_fuzz" -seed=1 -runs=150000 -max_len=2048 \
  -artifact_prefix="$root/build-fuzz/" "$corpus"
rm -rf "$corpus"

"$root/scripts/build.sh" build-sanitize -DCMAKE_BUILD_TYPE=Debug -DVELMORA_SANITIZE=ON \
  -DVELMORA_BENCHMARKS=OFF
(cd "$root/build-sanitize" && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --output-on-failure -LE 'opt-in|no-sanitize' --parallel "$jobs" --timeout 3000)
