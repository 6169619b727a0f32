#!/usr/bin/env bash
# Builds everything and runs every test: the native unit tests, the checks
# of the release exe, the Windows tests under Wine (unit tests and the
# end-to-end bench) and a bounded fuzzing run.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

"$root/scripts/install-deps.sh" || exit 1
"$root/scripts/build.sh" || exit 1

passed=0
failed=0
count() { if [ "$1" -eq 0 ]; then passed=$((passed + 1)); else failed=$((failed + 1)); fi; }

# Adds a CTest run's figures to the totals.
run_ctest() {
  local log
  log=$(mktemp)
  "$@" 2>&1 | tee "$log"
  local summary
  summary=$(grep -E '[0-9]+ tests failed out of [0-9]+' "$log" | tail -n 1)
  if [ -z "$summary" ]; then
    failed=$((failed + 1))
  else
    local bad total
    bad=$(sed -E 's/.* ([0-9]+) tests failed out of ([0-9]+).*/\1/' <<<"$summary")
    total=$(sed -E 's/.* ([0-9]+) tests failed out of ([0-9]+).*/\2/' <<<"$summary")
    passed=$((passed + total - bad))
    failed=$((failed + bad))
  fi
  rm -f "$log"
}

echo "== native unit tests"
run_ctest ctest --test-dir build/native -j 2 --output-on-failure

echo "== release exe checks"
python3 tools/check_pe.py build/win32/Skirmlet.exe; count $?
python3 tools/check_pe.py --expect-pe32plus build/win64/Skirmlet.exe; count $?

echo "== reproducible release"
"$root/scripts/check-reproducible.sh"; count $?

echo "== Windows tests under Wine"
# A GUI test under emulation may lose a race with the window system: one retry.
run_ctest "$root/scripts/with-wine.sh" ctest --test-dir build/win64 --output-on-failure --repeat until-pass:2

if [ -x "$root/scripts/fuzz.sh" ]; then
  echo "== bounded fuzzing run"
  mkdir -p "$root/build"
  "$root/scripts/fuzz.sh" "$root/build/fuzz" >"$root/build/fuzz.log" 2>&1
  status=$?
  tail -n 12 "$root/build/fuzz.log"
  echo "(whole fuzzing log: build/fuzz.log)"
  count $status
fi

echo
echo "Total: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
