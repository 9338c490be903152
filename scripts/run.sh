#!/usr/bin/env bash
# Sets up the machine, builds, and runs the main job: renders the built-in test signal through
# the plug-in (or the WAV file and settings given as arguments) and runs the library's self-check.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh" build -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DVELMORA_BENCHMARKS=OFF
"$root/build/transform/zari_selfcheck"
if (($# == 0)); then
  set -- -o "$root/build/velmora-demo.wav"
fi
"$root/build/plugin/velmora-render" "$@"
