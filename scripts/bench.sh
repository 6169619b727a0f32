#!/usr/bin/env bash
# Times SetNetplayPort on a typical 300-line file and on a 10 MiB file of
# short CR LF lines, each against the floor of any rewrite of the same file in
# the same run: the copy (read, write, flush) and the durable copy (the same,
# then renamed over the old file). Twice:
#   1. natively: Release build, Debian's Google Benchmark;
#   2. the release compiler's build (i686 MinGW, as Skirmlet.exe) under
#      32-bit Wine, run by bench/netplay_port_bench_win.cpp with the clock
#      of bench/bench_files.cpp; "not run", with
#      the reason, where 32-bit programs do not run here or run only under
#      i386 emulation (scripts/can-run-32bit.sh): an emulator's times are not
#      the release's.
#   scripts/bench.sh [BUILD_DIR] [BENCHMARK OPTIONS...]   default BUILD_DIR: build/bench
# The native files are made under $SKIRMLET_BENCH_DIR, or build/tmp.
#
#   scripts/bench.sh --once native|i686
# builds one benchmark in build/bench or build/bench-win32 and runs it once,
# briefly, for scripts/test.sh: the i686 one wherever 32-bit programs run,
# emulation included. Its times are not judged; it fails when the benchmark
# does not build, does not run, or its timed update did not write the port.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=lib/opening.sh
source "$root/scripts/lib/opening.sh"
open_command

build_native() {
  cmake -S "$root" --preset bench -B "$1" >/dev/null &&
    cmake --build "$1" --target netplay_bench -j2 >/dev/null
}
build_i686() {
  cmake -S "$root" --preset bench-win32 -B "$1" >/dev/null &&
    cmake --build "$1" --target netplay_bench_win -j2 >/dev/null
}
# The table's runs take 2 s a benchmark; options given after it override it.
run_native() { "$1/bench/netplay_bench" --benchmark_counters_tabular=true --benchmark_min_time=2 "${@:2}"; }
run_i686() { "$root/scripts/with-wine.sh" --i686 wine "$1/bench/netplay_bench_win.exe" "${@:2}"; }

if [ "${1:-}" = --once ]; then
  case ${2:-} in
    native)
      build_native "$root/build/bench"
      run_native "$root/build/bench" --benchmark_min_time=0.01
      ;;
    i686)
      build_i686 "$root/build/bench-win32"
      run_i686 "$root/build/bench-win32" --brief
      ;;
    *) echo "usage: scripts/bench.sh --once native|i686" >&2; exit 2 ;;
  esac
  exit
fi

build=${1:-$root/build/bench}
shift || true

echo "== native (Google Benchmark; vs_ counters: median over iterations of update / floor)"
build_native "$build"
run_native "$build" "$@"

echo
echo "== i686 release build under 32-bit Wine"
i686_not_run() {
  echo "not run: $1"
}
answer=$SKIRMLET_RUNS_32BIT
if ! runs_32bit "$answer"; then
  i686_not_run "$(no_32bit_words "$answer")"
elif [ "$(answer_word "$answer")" = emulated ]; then
  # An emulator's times say how fast the emulator is, not the release.
  i686_not_run "32-bit programs run here only $(how_32bit_words "$answer"), whose times are not the release's speed"
else
  build_i686 "$build-win32"
  run_i686 "$build-win32"
fi
