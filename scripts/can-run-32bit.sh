#!/usr/bin/env bash
# How this machine runs 32-bit x86 programs, such as 32-bit Wine. One line,
# whose first word is fixed, and so is the exit code:
#   native                                  0  the kernel runs them itself
#   emulated registered EMULATOR            0  an i386 emulator the machine
#                                              registered in its binfmt_misc runs them
#   emulated private qemu-user X.Y          0  the kernel refuses them; the
#                                              project's commands run them under
#                                              qemu-user in a namespace of their own
#   none KEY: REASON                        1  they do not run here, or are not
#                                              to be run (KEY below)
#   unknown KEY: REASON                     2  it cannot be told: the probes
#                                              could not be built or run
# KEY, for scripts to branch on: none switched-off (SKIRMLET_NO_32BIT set),
# opted-out (SKIRMLET_NO_I386_EMULATION set), old-emulator (a registered qemu
# older than 8, which cannot run Wine), no-emulator (no qemu-user 8 or later
# installed), no-namespace (no private binfmt_misc can be made here),
# emulator-failed; unknown not-built, cannot-run, filter-failed.
#   scripts/can-run-32bit.sh [--describe]     --describe prints the line
#
# The probes, built with gcc alone in a folder of the build tree, where the
# project's programs run: a static i386 program that only exits
# (tools/probe32/exit32.S), its x86_64 twin, which tells a folder where
# nothing may run from a kernel that refuses i386 code, and
# tools/archfilter, whose i386-only filter kills any 64-bit system call: the
# i386 probe survives it where the kernel ran it, and dies of SIGSYS where
# an emulator did.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/lib/i386.sh"
# Probes killed on purpose leave no core files.
ulimit -c 0

describe=""
[ "${1:-}" = "--describe" ] && describe=1

answer() {
  [ -n "$describe" ] && echo "$1"
  case $1 in
    native | emulated\ *) exit 0 ;;
    none\ *) exit 1 ;;
    *) exit 2 ;;
  esac
}

if [ "${SKIRMLET_NO_32BIT:-0}" != 0 ]; then
  answer "none switched-off: the 32-bit path is switched off (SKIRMLET_NO_32BIT=$SKIRMLET_NO_32BIT)"
fi
opted_out() { [ "${SKIRMLET_NO_I386_EMULATION:-0}" != 0 ]; }
opt_out_words="i386 emulation is switched off (SKIRMLET_NO_I386_EMULATION=${SKIRMLET_NO_I386_EMULATION:-})"

mkdir -p "$root/build" 2>/dev/null
work=$(mktemp -d "$root/build/probe32.XXXXXX") || answer "unknown not-built: no folder for the probes in $root/build"
trap 'rm -rf "$work"' EXIT

if ! { gcc -m32 -nostdlib -static -o "$work/probe" "$root/tools/probe32/exit32.S" &&
  gcc -nostdlib -static -o "$work/twin" "$root/tools/probe32/exit64.S" &&
  gcc -O2 -o "$work/archfilter" "$root/tools/archfilter/archfilter.c"; } 2>/dev/null; then
  answer "unknown not-built: the probes could not be built (gcc is needed)"
fi
"$work/twin" 2>/dev/null || answer "unknown cannot-run: programs built in $work cannot run there (a noexec mount?)"

# The i386 probe runs: the kernel ran it, or an emulator the machine registered.
if quietly "$work/probe"; then
  quietly "$work/archfilter" i386-only "$work/probe"
  case $? in
    0) answer native ;;
    "$sigsys") ;;
    *) answer "unknown filter-failed: the i386-only seccomp filter could not be put in place, so native cannot be told from emulated" ;;
  esac
  # qemu-user reads its options from QEMU_* variables too: with QEMU_VERSION
  # set it prints its version instead of running the program.
  version=$(qemu_major_minor "$(QEMU_VERSION=1 "$work/probe" 2>/dev/null | head -n 1)")
  if [ -z "$version" ]; then
    emulator="an i386 emulator other than qemu-user"
  elif ! qemu_runs_wine "$version"; then
    answer "none old-emulator: the registered i386 emulator, qemu-user $version, is too old for Wine ($qemu_min_major or later)"
  else
    emulator="qemu-user $version"
  fi
  opted_out && answer "none opted-out: the machine's $opt_out_words"
  answer "emulated registered $emulator"
fi

# The kernel refused it (or a filter standing in for such a kernel killed
# it): the project's own emulation, private to its commands, if it can be had.
refused="the kernel refuses 32-bit code"
opted_out && answer "none opted-out: $refused; $opt_out_words"
namespace=$root/scripts/lib/i386-namespace.sh
# The namespace first: where it cannot be made, no emulator would help.
why=$("$namespace" --can-make 2>&1) ||
  answer "none no-namespace: $refused, and the private i386 emulation cannot be set up: ${why#i386-namespace: }"
read -r emulator version < <(private_i386_emulator) ||
  answer "none no-emulator: $refused, and qemu-user $qemu_min_major or later is not installed"
quietly "$namespace" "$emulator" "$work/archfilter" i386-only "$work/probe"
case $? in
  "$sigsys") answer "emulated private qemu-user $version" ;;
  *) answer "none emulator-failed: $refused, and qemu-user $version did not run the i386 probe in a private namespace" ;;
esac
