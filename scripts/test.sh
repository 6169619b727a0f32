#!/usr/bin/env bash
# Builds everything and runs every test: the native unit tests, the checks
# of the release exe, the 32-bit probe, the Windows tests under Wine (unit
# tests and the end-to-end bench) and a bounded fuzzing run.
#
# The x86_64 Windows tests, their end-to-end bench driving
# build/win64/Skirmlet.exe, run everywhere. Where this machine runs 32-bit
# code, the i686 builds run too under 32-bit Wine, and their bench drives the
# release exe itself, build/win32/Skirmlet.exe. Elsewhere the summary says
# that the release was not run.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

source "$root/scripts/probe-32bit-once.sh"
probe_32bit_once
"$root/scripts/install-deps.sh" || exit 1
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

echo "== the 32-bit probe answers no where 32-bit code is refused"
bash "$root/scripts/check-probe32.sh"; count "32-bit probe: no under a filter that refuses 32-bit code, the machine's own answer without it" $?

echo "== Windows tests, x86_64, under Wine; the end-to-end bench drives build/win64/Skirmlet.exe"
run_ctest "Windows unit, fault and end-to-end tests (x86_64) on build/win64/Skirmlet.exe" \
  "$root/scripts/with-wine.sh" ctest --test-dir build/win64
if "$root/scripts/can-run-32bit.sh"; then
  echo "== Windows tests, i686, under 32-bit Wine; the end-to-end bench drives build/win32/Skirmlet.exe"
  run_ctest "Windows unit, fault and end-to-end tests (i686) on the release build/win32/Skirmlet.exe" \
    "$root/scripts/with-wine.sh" ctest --test-dir build/win32-tests
  release_note="Both end-to-end benches ran: the x86_64 build's, and the 32-bit release build/win32/Skirmlet.exe's under 32-bit Wine."
else
  release_note="32-bit release not run: this machine cannot run 32-bit code; the end-to-end bench ran on the x86_64 build only."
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
