#!/usr/bin/env bash
# Builds the benchmarks (Release, native, Debian's Google Benchmark) and runs
# them: SetNetplayPort on a typical 300-line file and on a 10 MiB file of
# short CR LF lines, each against copying the file and flushing the copy.
#   scripts/bench.sh [BUILD_DIR] [BENCHMARK OPTIONS...]   default BUILD_DIR: build/bench
# The files are made under $SKIRMLET_BENCH_DIR, or the system's temp folder.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/bench}
shift || true

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DSKIRMLET_BENCH=ON -DSKIRMLET_TESTS=OFF -DSKIRMLET_FUZZ=OFF
cmake --build "$build" --target netplay_bench -j2
"$build/bench/netplay_bench" --benchmark_counters_tabular=true "$@"
