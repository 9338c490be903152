#!/usr/bin/env bash
# Configures and builds one tree.
# usage: scripts/build.sh <dir> [cmake options...] [-- build options, e.g. --target <name>...]
# VELMORA_JOBS caps the parallel jobs (default: every core), for a machine shared with others.
# Where ccache is installed every compile goes through it. Paths inside the clone are hashed
# relative to it, so every clone of the project (CI's fresh one too) shares one cache.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$1; shift
configure=()
while (($#)) && [[ $1 != -- ]]; do
  configure+=("$1"); shift
done
(($#)) && shift
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$root}
  # Objects with debug information would otherwise be keyed by the directory they were built in.
  export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-true}
  # Needed to cache compiles that use a precompiled header (the UI library's and the tests').
  export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros}
  configure+=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$root" -B "$root/$dir" -G Ninja "${configure[@]}" >/dev/null
cmake --build "$root/$dir" --parallel "${VELMORA_JOBS:-$(nproc)}" "$@"
