#!/usr/bin/env bash
# Sets up the machine, builds, and runs every test CI runs: the optimised build's whole suite,
# then the library's tests again under AddressSanitizer and UndefinedBehaviorSanitizer.
# Tests labelled opt-in (hours, or GiBs of memory) run only with `ctest -L opt-in`.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
"$root/scripts/setup.sh"

"$root/scripts/build.sh" build -DCMAKE_BUILD_TYPE=Release
(cd "$root/build" && ctest --output-on-failure -LE opt-in --parallel "$jobs" --timeout 1500)

"$root/scripts/build.sh" build-sanitize -DCMAKE_BUILD_TYPE=Debug -DVELMORA_SANITIZE=ON \
  -DVELMORA_BENCHMARKS=OFF
(cd "$root/build-sanitize" && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --output-on-failure -LE 'opt-in|no-sanitize' --parallel "$jobs" --timeout 3000)
