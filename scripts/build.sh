#!/usr/bin/env bash
# Builds the trees: native (logic and its tests), win32 (the release
# Skirmlet.exe), win64 (the same sources and the Windows tests for x86_64)
# and, where this machine runs 32-bit programs (scripts/can-run-32bit.sh),
# win32-tests (the Windows tests built for i686, whose end-to-end bench
# drives the release exe itself; building that tree brings the release up
# to date first, and it builds no launcher of its own).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
# shellcheck source=lib/probe.sh
source "$root/scripts/lib/probe.sh"
jobs=$(nproc 2>/dev/null || echo 2)

configure_and_build() {
  local preset=$1
  cmake -S "$root" --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
}

configure_and_build native
configure_and_build win32
configure_and_build win64
if runs_32bit "$(answer_32bit)"; then
  configure_and_build win32-tests
fi
echo "Built $root/build/win32/Skirmlet.exe ($(stat -c %s "$root/build/win32/Skirmlet.exe") bytes)"
