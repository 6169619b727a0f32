#!/usr/bin/env bash
# Builds the netplay file fuzzer with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) and runs it a fixed number of times from the
# seed corpus in fuzz/corpus. Exits non-zero when the fuzzer finds a crash.
#   scripts/fuzz.sh [BUILD_DIR]        default BUILD_DIR: build/fuzz
#   FUZZ_RUNS=N scripts/fuzz.sh        to change the number of runs
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
# Absolute: the fuzzer works in a folder of its own.
build=$(realpath -m "${1:-$root/build/fuzz}")
runs=${FUZZ_RUNS:-100000}

cmake -S "$root" --preset fuzz -B "$build" >/dev/null
cmake --build "$build" --target netplay_fuzz -j2

# New inputs go to a scratch corpus so that the committed seeds stay as they are.
scratch="$build/corpus"
rm -rf "$scratch"
mkdir -p "$scratch"

"$build/fuzz/netplay_fuzz" -runs="$runs" -seed=1 -max_len=9000 -print_final_stats=1 -artifact_prefix="$build/" \
  "$scratch" "$root/fuzz/corpus"
