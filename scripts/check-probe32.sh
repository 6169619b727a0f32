#!/usr/bin/env bash
# Holds the answer of scripts/can-run-32bit.sh against this machine, so that
# a probe that answered wrongly, whatever the answer, fails here:
# - native: the i386 probe survives a filter that kills any 64-bit system
#   call, and no i386 emulator is registered in binfmt_misc;
# - emulated registered: an enabled i386 registration there runs the probe
#   with 64-bit calls;
# - emulated private: the kernel refuses the probe, a namespace with an
#   emulator of its own runs it, and the machine's binfmt_misc is as it was;
# - none: the opt-out that it names is set, the registered emulator is too
#   old, or the kernel refuses the probe ("Exec format error") and no private
#   emulation can be had (no qemu-user 8 or later, or no namespace);
# - unknown: always a failure, since the 32-bit run would silently drop out.
# Under tools/archfilter's no-i386 filter, which kills any 32-bit system call
# as a kernel that refuses 32-bit code would, the answer is never native.
# An answer handed down by the top-level command (SKIRMLET_RUNS_32BIT) must
# be this one.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/lib/i386.sh"
source "$root/scripts/lib/probe.sh"
ulimit -c 0
mkdir -p "$root/build"
work=$(mktemp -d "$root/build/check-probe32.XXXXXX")
trap 'rm -rf "$work"' EXIT

gcc -O2 -Wall -Wextra -Werror -o "$work/archfilter" "$root/tools/archfilter/archfilter.c" &&
  gcc -m32 -nostdlib -static -o "$work/probe" "$root/tools/probe32/exit32.S" || exit 1

status=0
pass() { echo "ok: $1"; }
fail() {
  echo "FAILED: $1" >&2
  status=1
}
# check LABEL COMMAND [ARGS...]: passes where the command succeeds.
check() {
  local label=$1
  shift
  if "$@"; then pass "$label"; else fail "$label"; fi
}
is() { [ "$1" = "$2" ]; }
set_to_non_zero() { [ "${!1:-0}" != 0 ]; }

# The filter is in place in the command it runs: one more seccomp filter
# there than here (here may have some of its own, as in many containers).
# filters [WRAPPER...]: the count in awk's own process, started through
# WRAPPER (archfilter starts it by its full path, not through PATH).
filters() { "$@" /usr/bin/awk '$1 == "Seccomp_filters:" { print $2 }' /proc/self/status; }
outside=$(filters)
inside=$(filters "$work/archfilter" no-i386)
check "the no-i386 filter is in place in the command it runs ($outside filters here, ${inside:-none} there)" \
  is "$inside" "$((${outside:-0} + 1))"

probe() { "$@" "$root/scripts/can-run-32bit.sh" --describe; }
binfmt_before=$(ls "$binfmt" 2>/dev/null)
answer=$(probe)
filtered=$(probe "$work/archfilter" no-i386)
echo "this machine: $answer"
echo "under the no-i386 filter: $filtered"

# The machine, seen without the probe script.
quietly "$work/probe"
plain=$?
quietly "$work/archfilter" i386-only "$work/probe"
i386_only=$?
exec_error=$(LC_ALL=C bash -c "exec '$work/probe'" 2>&1 | grep -c 'Exec format error')
registered=$(i386_registration enabled)
# Refused as a kernel without 32-bit support refuses it, or killed by a
# no-i386 filter this check runs under, standing in for one.
refused() { [ "$exec_error" -gt 0 ] || { [ "$plain" -eq "$sigsys" ] && [ "$outside" -gt 0 ]; }; }
in_private_namespace() {
  local emulator
  read -r emulator _ < <(private_i386_emulator) || return 1
  quietly "$root/scripts/lib/i386-namespace.sh" "$emulator" "$work/archfilter" i386-only "$work/probe"
  [ $? -eq "$sigsys" ]
}
namespace_with_binfmt() { unshare --user --map-root-user --mount sh -c "mount -t binfmt_misc binfmt_misc $binfmt" 2>/dev/null; }
registered_too_old() {
  local interpreter
  [ -n "$registered" ] || return 1
  interpreter=$(awk '$1 == "interpreter" { print $2 }' "$binfmt/$registered")
  ! qemu_runs_wine "$("$interpreter" --version 2>/dev/null | head -n 1)"
}
not() { ! "$@" >/dev/null; }

case "$(answer_word "$answer") $(answer_key "$answer")" in
  "native native")
    check "native: the i386 probe survives the i386-only filter" is "$i386_only" 0
    check "native: no i386 emulator is registered in binfmt_misc" is "$registered" ""
    ;;
  "emulated registered")
    check "emulated by the machine: binfmt_misc has an enabled i386 registration (${registered:-none})" \
      test -n "$registered"
    check "emulated by the machine: the probe dies of SIGSYS under the i386-only filter" is "$i386_only" "$sigsys"
    ;;
  "emulated private")
    check "emulated privately: the kernel refuses the i386 probe" refused
    check "emulated privately: binfmt_misc has no enabled i386 registration" is "$registered" ""
    check "emulated privately: a namespace of its own runs the probe under an emulator" in_private_namespace
    ;;
  "none switched-off") check "none: the 32-bit path is switched off" set_to_non_zero SKIRMLET_NO_32BIT ;;
  "none opted-out")
    check "none: i386 emulation is switched off" set_to_non_zero SKIRMLET_NO_I386_EMULATION
    check "none: the kernel does not run the probe itself" not is "$i386_only" 0
    ;;
  "none old-emulator")
    check "none: the registered i386 emulator (${registered:-none}) is older than qemu-user $qemu_min_major" \
      registered_too_old
    ;;
  "none no-emulator")
    check "none: the kernel refuses the i386 probe" refused
    check "none: no qemu-user $qemu_min_major or later is installed" not private_i386_emulator
    check "none: yet a namespace with a binfmt_misc of its own can be made, for one" namespace_with_binfmt
    ;;
  "none no-namespace")
    check "none: the kernel refuses the i386 probe" refused
    check "none: no user namespace with a binfmt_misc of its own can be made" not namespace_with_binfmt
    ;;
  "none emulator-failed")
    check "none: the kernel refuses the i386 probe" refused
    check "none: the private emulation does not run the probe" not in_private_namespace
    ;;
  *) fail "the probe could not tell how 32-bit programs run here: $answer" ;;
esac

check "the machine's binfmt_misc is as it was" is "$(ls "$binfmt" 2>/dev/null)" "$binfmt_before"

# An emulator makes 64-bit calls: the filter changes nothing for it.
if [ "$(answer_word "$answer")" = emulated ]; then
  check "under the no-i386 filter the answer is \"$answer\", as without it" is "$filtered" "$answer"
else
  check "under the no-i386 filter the answer is none or emulated, never native" \
    grep -qE '^(none|emulated) ' <<<"$filtered"
fi

if [ -n "${SKIRMLET_RUNS_32BIT:-}" ]; then
  check "the answer handed down (\"$SKIRMLET_RUNS_32BIT\") is this machine's" is "$answer" "$SKIRMLET_RUNS_32BIT"
fi
exit "$status"
