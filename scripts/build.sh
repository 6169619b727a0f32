#!/usr/bin/env bash
# Builds the trees: native (logic and its tests), win32 (the release
# Skirmlet.exe), win64 (the same sources, run under Wine by the tests) and
# win32-tests (the test programs in 32-bit).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc 2>/dev/null || echo 2)

configure_and_build() {
  local dir=$1; shift
  cmake -S "$root" -B "$root/build/$dir" -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
  cmake --build "$root/build/$dir" -j "$jobs"
}

configure_and_build native
configure_and_build win32 -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" -DSKIRMLET_TESTS=OFF
configure_and_build win64 -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-x86_64.cmake"
# The test programs in 32-bit, to drive the 32-bit release where it can run.
configure_and_build win32-tests -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686-tests.cmake"
echo "Built $root/build/win32/Skirmlet.exe ($(stat -c %s "$root/build/win32/Skirmlet.exe") bytes)"
