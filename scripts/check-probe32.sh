#!/usr/bin/env bash
# Checks the answers of scripts/can-run-32bit.sh, so that they mean the same
# on every kind of machine: native, emulated and none.
# - Under tools/archfilter's no-i386 filter, which kills any 32-bit system
#   call as a kernel that refuses 32-bit code would, the answer is never
#   native: it is none, or, where an i386 emulator is registered, the same
#   emulated answer as without the filter (the emulator makes 64-bit calls).
# - Without the filter it is the machine's own answer: the one the top-level
#   command got (SKIRMLET_RUNS_32BIT) where there is one, and one that
#   binfmt_misc bears out: emulated only with an i386 registration enabled
#   there, native only with none.
# The probes are built and run for real each time: the handed-down answer is
# removed from their environment.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d /tmp/skirmlet-archfilter.XXXXXX)
trap 'rm -rf "$work"' EXIT
# A probe killed by the filter would otherwise leave a core file behind.
ulimit -c 0
source "$root/scripts/binfmt-i386.sh"

gcc -O2 -Wall -Wextra -Werror -o "$work/archfilter" "$root/tools/archfilter/archfilter.c" || exit 1

status=0
pass() { echo "ok: $1"; }
fail() {
  echo "FAILED: $1" >&2
  status=1
}

# The filter is really in place in the command it runs (2: seccomp filter mode).
if "$work/archfilter" no-i386 "$(command -v grep)" -q '^Seccomp:[[:space:]]*2$' /proc/self/status; then
  pass "a command under the no-i386 filter runs with the seccomp filter"
else
  fail "a command under the no-i386 filter runs without the seccomp filter"
fi

probe() { env -u SKIRMLET_RUNS_32BIT "$@" "$root/scripts/can-run-32bit.sh" --describe; }
plain=$(probe)
plain_status=$?
filtered=$(probe "$work/archfilter" no-i386)
echo "without the filter: $plain (exit $plain_status)"
echo "under the no-i386 filter: $filtered"

filtered_ok=""
case $plain in
  emulated*) expected_filtered=$plain && [ "$filtered" = "$plain" ] && filtered_ok=1 ;;
  *) expected_filtered="none: ..." && [[ $filtered == none:* ]] && filtered_ok=1 ;;
esac
if [ -n "$filtered_ok" ]; then
  pass "under the filter the answer is \"$expected_filtered\""
else
  fail "under the filter the answer is \"$filtered\", expected \"$expected_filtered\""
fi

if [ -n "${SKIRMLET_RUNS_32BIT:-}" ]; then
  if [ "$plain" = "$SKIRMLET_RUNS_32BIT" ]; then
    pass "the answer is the one the top-level command found"
  else
    fail "the answer \"$plain\" differs from the top-level command's \"$SKIRMLET_RUNS_32BIT\""
  fi
elif [ "$plain_status" -gt 1 ]; then
  fail "the probes could not be built: exit $plain_status"
fi

case $plain in
  native)
    if i386_registration enabled >/dev/null; then
      fail "native, yet an i386 emulator is registered in binfmt_misc"
    else
      pass "native, and no i386 emulator is registered in binfmt_misc"
    fi
    ;;
  emulated*)
    if i386_registration enabled >/dev/null; then
      pass "emulated, and an i386 emulator is registered in binfmt_misc"
    else
      fail "emulated, yet no i386 emulator is registered in binfmt_misc"
    fi
    ;;
esac
exit "$status"
