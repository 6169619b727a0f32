#!/usr/bin/env bash
# Checks both answers of scripts/can-run-32bit.sh. Under tools/no32bit, whose
# seccomp filter kills any 32-bit system call, it must say no (exit 1) on any
# machine. Without the filter it must give the machine's own answer: the one
# the top-level command got (SKIRMLET_RUNS_32BIT), or, run on its own, a yes
# or a no (never 2, a probe that could not be built).
# The probe is built and run for real each time: the handed-down answer is
# removed from its environment.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d /tmp/skirmlet-no32bit.XXXXXX)
trap 'rm -rf "$work"' EXIT
# A probe killed by the filter would otherwise leave a core file behind.
ulimit -c 0

gcc -O2 -Wall -Wextra -Werror -o "$work/no32bit" "$root/tools/no32bit/no32bit.c" || exit 1

status=0
expect() {
  local what=$1 want=$2 got=$3
  if [ "$got" -eq "$want" ]; then
    echo "ok: $what: exit $got"
  else
    echo "FAILED: $what: exit $got, want $want" >&2
    status=1
  fi
}

# The filter is really in place in the command it runs (2: seccomp filter mode).
"$work/no32bit" grep -q '^Seccomp:[[:space:]]*2$' /proc/self/status
expect "a command under no32bit runs with the seccomp filter" 0 $?

env -u SKIRMLET_RUNS_32BIT "$work/no32bit" "$root/scripts/can-run-32bit.sh"
expect "can-run-32bit.sh under the filter" 1 $?

env -u SKIRMLET_RUNS_32BIT "$root/scripts/can-run-32bit.sh"
plain=$?
case ${SKIRMLET_RUNS_32BIT:-} in
  yes) expect "can-run-32bit.sh, as the top-level command found (runs 32-bit code)" 0 "$plain" ;;
  no) expect "can-run-32bit.sh, as the top-level command found (cannot run 32-bit code)" 1 "$plain" ;;
  *)
    if [ "$plain" -le 1 ]; then
      echo "ok: can-run-32bit.sh gives an answer: exit $plain"
    else
      echo "FAILED: can-run-32bit.sh could not probe: exit $plain" >&2
      status=1
    fi
    ;;
esac
exit "$status"
