#!/usr/bin/env bash
# Builds everything and runs every test: the native unit tests, the checks
# of the release exe, the 32-bit probe, the Windows tests under Wine (unit
# tests and the end-to-end bench) and a bounded fuzzing run.
#
# The x86_64 Windows tests, their end-to-end bench driving
# build/win64/Skirmlet.exe, run everywhere. Where this machine runs 32-bit
# programs, natively or under the i386 emulation install-deps.sh sets up where
# the kernel refuses them, the i686 builds run too under 32-bit Wine, and
# their bench drives the release exe itself, build/win32/Skirmlet.exe. The
# summary says how they ran, or why the release was not run.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

source "$root/scripts/probe-32bit-once.sh"
probe_32bit_once
"$root/scripts/install-deps.sh" || exit 1
export SKIRMLET_DEPS_INSTALLED=1
probe_32bit_once
"$root/scripts/build.sh" || exit 1

# Debian's own Python sees the packages install-deps.sh adds; a python3 from
# pyenv or a venv earlier on PATH would not.
python=/usr/bin/python3
reports=$(mktemp -d /tmp/skirmlet-test-reports.XXXXXX)
trap 'rm -rf "$reports"' EXIT

passed=0
failed=0
summary=()
count() {
  local name=$1 status=$2
  if [ "$status" -eq 0 ]; then
    passed=$((passed + 1)); summary+=("passed  $name")
  else
    failed=$((failed + 1)); summary+=("FAILED  $name")
  fi
}

# Runs CTest and adds its tests to the totals, read from its JUnit report and
# its exit code. A run that leaves no report counts as one failure.
run_ctest() {
  local name=$1; shift
  local report="$reports/$(tr -c 'A-Za-z0-9' '_' <<<"$name").xml"
  "$@" --output-on-failure --output-junit "$report"
  local status=$?
  local counts
  if ! counts=$("$python" tools/junit_counts.py "$report" 2>/dev/null); then
    count "$name (no test report)" 1
    return
  fi
  local good bad
  read -r good bad <<<"$counts"
  if [ "$status" -ne 0 ] && [ "$bad" -eq 0 ]; then bad=1; fi
  passed=$((passed + good))
  failed=$((failed + bad))
  if [ "$bad" -eq 0 ]; then summary+=("passed  $name: $good tests"); else summary+=("FAILED  $name: $bad of $((good + bad)) failed"); fi
}

echo "== layout of the C++ files"
bash "$root/scripts/check-format.sh"; count "layout matches .clang-format" $?

echo "== native unit tests"
run_ctest "native unit tests" ctest --test-dir build/native -j 2

echo "== release exe checks"
"$python" tools/check_pe.py build/win32/Skirmlet.exe; count "PE checks of the release build/win32/Skirmlet.exe" $?
"$python" tools/check_pe.py --expect-pe32plus build/win64/Skirmlet.exe; count "PE checks of build/win64/Skirmlet.exe" $?

echo "== reproducible release: two clean clones build the same exe and zip"
bash "$root/scripts/check-reproducible.sh"; count "reproducible release" $?

echo "== the 32-bit probe tells native, emulated and none apart"
bash "$root/scripts/check-probe32.sh"; count "32-bit probe: not native under a filter that refuses 32-bit code, the machine's own answer without it" $?

# Runs one tree's Windows tests under Wine; sets outcome to how they went.
run_wine_tree() {
  local name=$1 tree=$2 failed_before=$failed
  run_ctest "$name" "$root/scripts/with-wine.sh" ctest --test-dir "$tree"
  if [ "$failed" -eq "$failed_before" ]; then outcome=passed; else outcome=FAILED; fi
}

echo "== Windows tests, x86_64, under Wine; the end-to-end bench drives build/win64/Skirmlet.exe"
run_wine_tree "Windows unit, fault and end-to-end tests (x86_64) on build/win64/Skirmlet.exe" build/win64
release_note="Windows tests with the end-to-end bench, x86_64 build/win64/Skirmlet.exe: $outcome."
how_32bit=$(how_32bit_runs)
if [ "${how_32bit%%:*}" != none ]; then
  wine_words=$(i686_wine_words "$how_32bit")
  echo "== Windows tests, i686, $wine_words; the end-to-end bench drives build/win32/Skirmlet.exe"
  run_wine_tree "Windows unit, fault and end-to-end tests (i686) on the release build/win32/Skirmlet.exe, $wine_words" build/win32-tests
  release_note+=" The same for the 32-bit release build/win32/Skirmlet.exe, $wine_words: $outcome."
else
  release_note+=" 32-bit release not run: ${how_32bit#none: }. The end-to-end bench ran on the x86_64 build only."
fi

echo "== bounded fuzzing run"
mkdir -p "$root/build"
bash "$root/scripts/fuzz.sh" "$root/build/fuzz" >"$root/build/fuzz.log" 2>&1
status=$?
tail -n 12 "$root/build/fuzz.log"
echo "(whole fuzzing log: build/fuzz.log)"
count "bounded fuzzing run" $status

echo
printf '%s\n' "${summary[@]}"
echo "$release_note"
echo "Total: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
