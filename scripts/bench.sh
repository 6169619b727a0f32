#!/usr/bin/env bash
# Times SetNetplayPort on a typical 300-line file and on a 10 MiB file of
# short CR LF lines, each against the floor of any rewrite of the same file in
# the same run: the copy (read, write, flush) and the durable copy (the same,
# then renamed over the old file). Twice:
#   1. natively: Release build, Debian's Google Benchmark;
#   2. the release compiler's build (i686 MinGW, as Skirmlet.exe) under
#      32-bit Wine, timed by bench/netplay_port_bench_win.cpp; "not run", with
#      the reason, where this machine cannot run it.
#   scripts/bench.sh [BUILD_DIR] [BENCHMARK OPTIONS...]   default BUILD_DIR: build/bench
# The native files are made under $SKIRMLET_BENCH_DIR, or the system's temp folder.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/bench}
shift || true

echo "== native (Google Benchmark; vs_ counters: median over iterations of update / floor)"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DSKIRMLET_BENCH=ON -DSKIRMLET_TESTS=OFF -DSKIRMLET_FUZZ=OFF >/dev/null
cmake --build "$build" --target netplay_bench -j2 >/dev/null
"$build/bench/netplay_bench" --benchmark_counters_tabular=true "$@"

echo
echo "== i686 release build under 32-bit Wine"
i686_not_run() {
  echo "not run: $1"
}
if ! "$root/scripts/can-run-32bit.sh"; then
  i686_not_run "this machine cannot run 32-bit x86 code"
elif ! command -v i686-w64-mingw32-g++-win32 >/dev/null; then
  i686_not_run "the i686 MinGW compiler (g++-mingw-w64-i686-win32) is not installed"
elif ! command -v wine >/dev/null; then
  i686_not_run "Wine is not installed"
else
  cmake -S "$root" -B "$build-win32" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DSKIRMLET_BENCH=ON -DSKIRMLET_TESTS=OFF >/dev/null
  cmake --build "$build-win32" --target netplay_bench_win -j2 >/dev/null
  "$root/scripts/with-wine.sh" wine "$build-win32/bench/netplay_bench_win.exe"
fi
