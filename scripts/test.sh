#!/usr/bin/env bash
# Builds everything and runs every test: the layout and shellcheck checks,
# the native unit tests, as built and under the sanitizers, the checks of
# both exes, the reproducible release, the 32-bit probe, the Windows tests
# under Wine (unit tests and the end-to-end bench), both benchmarks once,
# the README's run command headless, and a bounded fuzzing run.
# docs/testing.md lists them.
#
# The x86_64 Windows tests, their end-to-end bench driving
# build/win64/Skirmlet.exe, run everywhere, through Wine's 64-bit loader.
# Where this machine runs 32-bit programs (scripts/can-run-32bit.sh says
# how), the i686 builds run too under 32-bit Wine, and their bench drives the
# release exe itself, build/win32/Skirmlet.exe. scripts/run.sh runs on the
# path this machine takes and, where that is the release's, on the x86_64
# path too. The summary says how each ran, or why the release was not run.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root" || exit 1

# shellcheck source=lib/opening.sh
source "$root/scripts/lib/opening.sh"
open_command || exit 1
"$root/scripts/build.sh" || exit 1
how_32bit=$SKIRMLET_RUNS_32BIT

# Debian's own Python sees the packages install-deps.sh adds; a python3 from
# pyenv or a venv earlier on PATH would not.
python=/usr/bin/python3
reports="$root/build/test-reports"
rm -rf "$reports"
mkdir -p "$reports"

passed=0
failed=0
skipped=0
summary=()
# A check passes on 0 and fails on anything else.
count() {
  local name=$1 status=$2
  if [ "$status" -eq 0 ]; then
    passed=$((passed + 1)); summary+=("passed  $name")
  else
    failed=$((failed + 1)); summary+=("FAILED  $name")
  fi
}
# A check that could not run here, and why.
count_skip() {
  skipped=$((skipped + 1)); summary+=("skipped $1")
}
# For a check that declares a skip: its 77 (Automake's skip status) says it
# could not check here.
count_or_skip() {
  local name=$1 status=$2
  if [ "$status" -eq 77 ]; then count_skip "$name"; else count "$name" "$status"; fi
}

# Runs CTest and adds its tests to the totals, read from its JUnit report and
# its exit code. A run that leaves no report counts as one failure.
run_ctest() {
  local name=$1 report
  shift
  report="$reports/$(tr -c 'A-Za-z0-9' '_' <<<"$name").xml"
  "$@" --output-on-failure --output-junit "$report"
  local status=$?
  local counts
  if ! counts=$("$python" tools/junit_counts.py "$report" 2>/dev/null); then
    count "$name (no test report)" 1
    return
  fi
  local good bad skips
  read -r good bad skips <<<"$counts"
  if [ "$status" -ne 0 ] && [ "$bad" -eq 0 ]; then bad=1; fi
  passed=$((passed + good))
  failed=$((failed + bad))
  skipped=$((skipped + skips))
  local of="$((good + bad + skips)) tests, $skips skipped"
  if [ "$bad" -eq 0 ]; then summary+=("passed  $name: $of"); else summary+=("FAILED  $name: $bad of $of failed"); fi
}

echo "== layout of the C++ files"
bash "$root/scripts/check-format.sh"; count "layout matches .clang-format" $?

echo "== shell scripts: shellcheck"
# Every tracked shell script: the *.sh files, and the others by their first line.
mapfile -t shell_scripts < <(git ls-files | while read -r file; do
  case $file in *.sh) echo "$file" ;; *) head -n 1 "$file" | grep -qE '^#!.*\b(ba)?sh\b' && echo "$file" ;; esac
done)
shellcheck "${shell_scripts[@]}" && echo "all ${#shell_scripts[@]} shell scripts pass shellcheck"
count "shell scripts pass shellcheck" $?

echo "== native unit tests"
run_ctest "native unit tests" ctest --preset native -j 2

# The same tests in a tree of their own, built with clang: a read past a
# buffer or undefined behaviour that passes above fails here.
echo "== native unit tests under AddressSanitizer and UndefinedBehaviorSanitizer"
sanitized="native unit tests under AddressSanitizer and UndefinedBehaviorSanitizer (build/sanitize)"
if cmake -S "$root" --preset sanitize >/dev/null && cmake --build --preset sanitize -j 2; then
  run_ctest "$sanitized" ctest --preset sanitize -j 2
else
  count "$sanitized: the tree did not build" 1
fi

echo "== release exe checks"
"$python" tools/check_pe.py build/win32/Skirmlet.exe; count "PE checks of the release build/win32/Skirmlet.exe" $?
"$python" tools/check_pe.py --expect-pe32plus build/win64/Skirmlet.exe; count "PE checks of build/win64/Skirmlet.exe" $?

echo "== reproducible release: two clean clones build the same exe and zip"
bash "$root/scripts/check-reproducible.sh"; count "reproducible release" $?

echo "== the 32-bit probe: an emulator that runs nothing does not pass for one that runs 32-bit programs"
bash "$root/scripts/check-probe32.sh"; count_or_skip "32-bit probe: never \"runs\" under an emulator that runs nothing" $?

# Runs one preset's Windows tests under Wine (with-wine.sh's options
# after); sets outcome to how they went.
run_wine_tree() {
  local name=$1 preset=$2 failed_before=$failed
  shift 2
  run_ctest "$name" "$root/scripts/with-wine.sh" "$@" ctest --preset "$preset"
  if [ "$failed" -eq "$failed_before" ]; then outcome=passed; else outcome=FAILED; fi
}

echo "== Windows tests, x86_64, under Wine's 64-bit loader; the end-to-end bench drives build/win64/Skirmlet.exe"
run_wine_tree "Windows unit, fault and end-to-end tests (x86_64) on build/win64/Skirmlet.exe" win64
release_note="Windows tests with the end-to-end bench, x86_64 build/win64/Skirmlet.exe: $outcome."
if runs_32bit "$how_32bit"; then
  wine_words=$(i686_wine_words "$how_32bit")
  echo "== Windows tests, i686, $wine_words; the end-to-end bench drives build/win32/Skirmlet.exe"
  run_wine_tree "Windows unit, fault and end-to-end tests (i686) on the release build/win32/Skirmlet.exe, $wine_words" \
    win32-tests --i686
  release_note+=" The same for the 32-bit release build/win32/Skirmlet.exe, $wine_words: $outcome."
else
  why=$(no_32bit_words "$how_32bit")
  [[ $why == *SKIRMLET_I386_EMULATION=1* ]] ||
    why+="; where the kernel refuses 32-bit code, SKIRMLET_I386_EMULATION=1 runs them under i386 emulation"
  count_skip "Windows unit, fault and end-to-end tests (i686) on the release build/win32/Skirmlet.exe: not run, as $why"
  release_note+=" The end-to-end bench ran on the x86_64 build only."
fi

# Times are not judged here: each benchmark must build, run, and find that
# the update it timed wrote the port.
echo "== the benchmarks, built and run once, briefly"
bash "$root/scripts/bench.sh" --once native
count "native benchmark (build/bench): built, ran once, its timed update wrote the port" $?
windows_bench="Windows benchmark, i686 as the release (build/bench-win32)"
if runs_32bit "$how_32bit"; then
  bash "$root/scripts/bench.sh" --once i686
  count "$windows_bench, $wine_words: built, ran once, its timed update wrote the port" $?
else
  count_skip "$windows_bench: not run, as $why"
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
if runs_32bit "$how_32bit"; then
  echo "== the README's run command, headless, on the x86_64 path (SKIRMLET_NO_32BIT=1)"
  run_demo "scripts/run.sh headless on the x86_64 path (SKIRMLET_NO_32BIT=1): hosted on 7500, 106=7500 written" \
    SKIRMLET_NO_32BIT=1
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
echo "Total: $passed passed, $failed failed, $skipped skipped"
[ "$failed" -eq 0 ]
