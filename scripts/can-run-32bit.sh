#!/usr/bin/env bash
# Whether, and how, this machine runs 32-bit x86 programs such as 32-bit
# Wine. Exits 0 where they run, 1 where they do not; with --describe it
# prints one line, whose first word is fixed:
#   native                          the kernel runs them
#   emulated registered EMULATOR    an i386 emulator in the machine's own
#                                   binfmt_misc runs them, and is used as it is
#   emulated private qemu-user X.Y  the kernel refuses them and
#                                   SKIRMLET_I386_EMULATION=1 asks for emulation:
#                                   the project's commands run them under
#                                   qemu-user registered in a namespace of their
#                                   own (scripts/lib/i386-namespace.sh)
#   none[ KEY]: REASON              they do not run here; KEY where a caller can
#                                   do something about it: not-built (gcc is
#                                   missing), no-emulator (qemu-user is missing)
#
# "Run" means the i386 probe (tools/probe32/exit32.S) ran and ended with its
# own status, 42, the very way the project's commands run 32-bit programs:
# as it is, or in the private namespace. Under tools/archfilter's i386-only
# filter, which kills any 64-bit system call, it ends so only where the
# kernel ran it: an emulator makes 64-bit calls.
#   scripts/can-run-32bit.sh [--describe]
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=lib/i386.sh
source "$root/scripts/lib/i386.sh"
# Probes killed on purpose leave no core files.
ulimit -c 0

describe=""
[ "${1:-}" = --describe ] && describe=1
answer() {
  if [ -n "$describe" ]; then echo "$1"; fi
  case $1 in native | emulated\ *) exit 0 ;; *) exit 1 ;; esac
}

if [ "${SKIRMLET_NO_32BIT:-0}" != 0 ]; then
  answer "none: the 32-bit path is switched off (SKIRMLET_NO_32BIT=$SKIRMLET_NO_32BIT)"
fi

mkdir -p "$root/build" 2>/dev/null
work=$(mktemp -d "$root/build/probe32.XXXXXX") || answer "none not-built: no folder for the probes in $root/build"
trap 'rm -rf "$work"' EXIT
if ! { gcc -m32 -nostdlib -static -o "$work/probe" "$root/tools/probe32/exit32.S" &&
  gcc -nostdlib -static -o "$work/twin" "$root/tools/probe32/exit64.S" &&
  gcc -O2 -o "$work/archfilter" "$root/tools/archfilter/archfilter.c"; } 2>/dev/null; then
  answer "none not-built: the probes could not be built (gcc is needed)"
fi
"$work/twin" 2>/dev/null
[ $? -eq "$probe_status" ] || answer "none: programs built in $work cannot run there (a noexec mount?)"

# Runs here as it is: by the kernel, or by an emulator the machine registered.
quietly "$work/probe"
if [ $? -eq "$probe_status" ]; then
  quietly "$work/archfilter" i386-only "$work/probe"
  [ $? -eq "$probe_status" ] && answer native
  # qemu-user reads its options from QEMU_* variables too: with QEMU_VERSION
  # set it prints its version instead of running the program.
  version=$(qemu_major_minor "$(QEMU_VERSION=1 "$work/probe" 2>/dev/null | head -n 1)")
  if [ -z "$version" ]; then
    answer "emulated registered an i386 emulator other than qemu-user"
  elif ! qemu_runs_wine "$version"; then
    answer "none: the machine's i386 emulator, qemu-user $version, is too old for Wine ($qemu_min_major or later)"
  fi
  answer "emulated registered qemu-user $version"
fi

refused="the kernel refuses 32-bit code"
if [ "${SKIRMLET_I386_EMULATION:-0}" != 1 ]; then
  answer "none: $refused; SKIRMLET_I386_EMULATION=1 runs them under i386 emulation, installing qemu-user and wine32 (after which Debian's wine starts every program with its 32-bit loader, which runs only in the project's commands)"
fi
namespace=$root/scripts/lib/i386-namespace.sh
# The namespace first: where it cannot be made, no emulator would help.
why=$("$namespace" --can-make 2>&1) ||
  answer "none: $refused, and the private i386 emulation cannot be set up: ${why#i386-namespace: }"
read -r emulator version < <(private_i386_emulator) ||
  answer "none no-emulator: $refused, and qemu-user $qemu_min_major or later is not installed"
quietly "$namespace" "$emulator" "$work/probe"
status=$?
[ "$status" -eq "$probe_status" ] && answer "emulated private qemu-user $version"
answer "none: $refused, and $emulator (qemu-user $version) did not run the i386 probe in a private namespace (it ended with status $status)"
