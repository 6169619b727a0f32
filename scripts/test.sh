#!/usr/bin/env bash
# Builds everything and runs every test: the native unit tests, the checks
# of the release exe, the 32-bit probe, the Windows tests under Wine (unit
# tests and the end-to-end bench), the README's run command headless, and a
# bounded fuzzing run.
#
# The x86_64 Windows tests, their end-to-end bench driving
# build/win64/Skirmlet.exe, run everywhere, through Wine's 64-bit loader.
# Where this machine runs 32-bit programs (scripts/can-run-32bit.sh:
# natively, under the machine's own i386 emulator, or under qemu-user in a
# namespace private to the run), the i686 builds run too under 32-bit Wine,
# and their bench drives the release exe itself, build/win32/Skirmlet.exe.
# scripts/run.sh runs twice, on the path this machine takes and with the
# 32-bit path switched off. The summary says how each ran, or why the
# release was not run.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root" || exit 1

source "$root/scripts/lib/opening.sh"
open_command || exit 1
"$root/scripts/build.sh" || exit 1
how_32bit=$SKIRMLET_RUNS_32BIT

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
bash "$root/scripts/check-probe32.sh"; count "32-bit probe: its answer held against this machine, never native under a filter that refuses 32-bit code" $?

# Runs one tree's Windows tests under Wine (with-wine.sh's options first);
# sets outcome to how they went.
run_wine_tree() {
  local name=$1 tree=$2 failed_before=$failed
  shift 2
  run_ctest "$name" "$root/scripts/with-wine.sh" "$@" ctest --test-dir "$tree"
  if [ "$failed" -eq "$failed_before" ]; then outcome=passed; else outcome=FAILED; fi
}

echo "== Windows tests, x86_64, under Wine's 64-bit loader; the end-to-end bench drives build/win64/Skirmlet.exe"
run_wine_tree "Windows unit, fault and end-to-end tests (x86_64) on build/win64/Skirmlet.exe" build/win64
release_note="Windows tests with the end-to-end bench, x86_64 build/win64/Skirmlet.exe: $outcome."
if runs_32bit "$how_32bit"; then
  wine_words=$(i686_wine_words "$how_32bit")
  echo "== Windows tests, i686, $wine_words; the end-to-end bench drives build/win32/Skirmlet.exe"
  run_wine_tree "Windows unit, fault and end-to-end tests (i686) on the release build/win32/Skirmlet.exe, $wine_words" \
    build/win32-tests --i686
  release_note+=" The same for the 32-bit release build/win32/Skirmlet.exe, $wine_words: $outcome."
else
  release_note+=" 32-bit release not run, as $(no_32bit_words "$how_32bit"). The end-to-end bench ran on the x86_64 build only."
fi

# The README's run command as a player's first try would go, headless: it
# must host on port 7500 and show the tool's command line and port line.
run_demo() {
  local name=$1 log
  shift
  log="$reports/run-$((passed + failed)).log"
  env -u DISPLAY "$@" "$root/scripts/run.sh" 2>&1 | tee "$log"
  [ "${PIPESTATUS[0]}" -eq 0 ] && grep -q ': 106=7500$' "$log"
  count "$name" $?
}
echo "== the README's run command, headless, on this machine's path"
run_demo "scripts/run.sh headless on this machine's path: hosted on 7500, 106=7500 written"
echo "== the README's run command, headless, with the 32-bit path switched off (SKIRMLET_NO_32BIT=1)"
run_demo "scripts/run.sh headless with the 32-bit path switched off (the x86_64 build): hosted on 7500, 106=7500 written" \
  SKIRMLET_NO_32BIT=1
# Where the kernel runs 32-bit code, once more as if it refused it: the
# no-i386 filter kills any 32-bit system call, as such a kernel would. It
# takes the private emulation where qemu-user 8 or later is installed, else
# the x86_64 path with wine32 installed and its loader unusable.
if [ "$(answer_word "$how_32bit")" = native ]; then
  refusing=("$reports/archfilter" no-i386)
  gcc -O2 -o "$reports/archfilter" tools/archfilter/archfilter.c
  refused_answer=$("${refusing[@]}" "$root/scripts/can-run-32bit.sh" --describe)
  if runs_32bit "$refused_answer"; then
    refused_path="the release, $(i686_wine_words "$refused_answer")"
  else
    refused_path="the x86_64 build, as $(no_32bit_words "$refused_answer")"
  fi
  echo "== the README's run command, headless, where the kernel refuses 32-bit code (tools/archfilter no-i386)"
  run_demo "scripts/run.sh headless where the kernel refuses 32-bit code (archfilter no-i386), $refused_path: hosted on 7500, 106=7500 written" \
    "${refusing[@]}"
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
