#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the benchmarks use.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail

packages=(
  # toolchain and test frameworks
  build-essential cmake ninja-build pkg-config binutils ccache
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  # reference arithmetic for the library's accuracy tests
  libmpfr-dev libquadmath0
  # plug-in framework and its build-time needs
  juce-modules-source juce-tools lv2-dev lilv-utils liblilv-dev
  libasound2-dev libfreetype-dev libfontconfig1-dev libx11-dev libxext-dev
  libxinerama-dev libxrandr-dev libxcursor-dev libgl-dev
  # convolution engine
  libboost-graph-dev libboost-serialization-dev
  # benchmark peers and test-only references
  libfftw3-dev libsleef-dev libsoxr-dev libzita-convolver-dev
  # generators of checked-in data, headless GUI tests
  python3-numpy python3-matplotlib python3-mpmath xvfb xauth
  fonts-inter fonts-dejavu-core
  python3-fonttools
  # WAV files of the LV2 test host
  libsndfile1-dev
  # libFuzzer for the plug-in's state parser
  clang-14 libclang-rt-14-dev
  # the linker of the instrumented test trees (their programs are hundreds of MB)
  lld
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if ((${#missing[@]})); then
  if [[ $(id -u) -ne 0 ]]; then
    echo "setup: these packages are missing and installing them needs root: ${missing[*]}" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update
  apt-get install -y --no-install-recommends "${missing[@]}"
fi
echo "setup: all packages present"
