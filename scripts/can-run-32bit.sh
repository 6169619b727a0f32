#!/usr/bin/env bash
# How this machine runs 32-bit x86 programs, such as 32-bit Wine:
#   native                      the kernel runs them itself;
#   emulated qemu-user X.Y      an i386 emulator registered in binfmt_misc
#                               runs them (qemu-user 8 or later: Wine needs it);
#   none: REASON                neither, or the emulation there is not to be
#                               used (too old, or switched off by
#                               SKIRMLET_NO_I386_EMULATION=1).
#   scripts/can-run-32bit.sh [--describe]
# Exits 0 for native and emulated, 1 for none, 2 when the probes cannot be
# built; --describe prints the answer's line too.
#
# Two probes, both built here with gcc alone: a static i386 program that only
# exits (tools/probe32/exit.S) tells whether 32-bit programs run at all;
# run under tools/archfilter's i386-only filter, which kills any 64-bit
# system call, it tells whether the kernel ran it or an emulator did.
# A top-level command probes once and hands the line down to every script it
# runs in SKIRMLET_RUNS_32BIT (scripts/probe-32bit-once.sh); with that set,
# nothing is built here.
set -uo pipefail

describe=""
[ "${1:-}" = "--describe" ] && describe=1

answer() {
  [ -n "$describe" ] && echo "$1"
  case $1 in
    native | emulated*) exit 0 ;;
    *) exit 1 ;;
  esac
}

case ${SKIRMLET_RUNS_32BIT:-} in
  native | emulated* | none*) answer "$SKIRMLET_RUNS_32BIT" ;;
esac

root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d /tmp/skirmlet-probe32.XXXXXX)
trap 'rm -rf "$work"' EXIT

gcc -m32 -nostdlib -static -o "$work/probe" "$root/tools/probe32/exit.S" || exit 2
gcc -O2 -o "$work/archfilter" "$root/tools/archfilter/archfilter.c" || exit 2

if ! { "$work/probe"; } 2>/dev/null; then
  if [ "${SKIRMLET_NO_I386_EMULATION:-0}" != 0 ]; then
    answer "none: the kernel refuses 32-bit code; i386 emulation is switched off (SKIRMLET_NO_I386_EMULATION=$SKIRMLET_NO_I386_EMULATION)"
  elif ! [ -e /proc/sys/fs/binfmt_misc/register ]; then
    answer "none: the kernel refuses 32-bit code and binfmt_misc, where an i386 emulator would be registered, is not mounted"
  fi
  answer "none: the kernel refuses 32-bit code and no i386 emulator registered in binfmt_misc runs it"
fi
{ "$work/archfilter" i386-only "$work/probe"; } 2>/dev/null && answer native

# qemu-user reads its options from QEMU_* variables too: with QEMU_VERSION
# set it prints its version instead of running the program.
version=$(QEMU_VERSION=1 "$work/probe" 2>/dev/null | sed -n 's/^qemu-[^ ]* version \([0-9]*\)\.\([0-9]*\).*/\1.\2/p')
if [ -z "$version" ]; then
  emulator="an i386 emulator other than qemu-user"
elif [ "${version%%.*}" -lt 8 ]; then
  answer "none: the registered i386 emulator, qemu-user $version, is too old for Wine (8 or later)"
else
  emulator="qemu-user $version"
fi
if [ "${SKIRMLET_NO_I386_EMULATION:-0}" != 0 ]; then
  answer "none: i386 emulation ($emulator) is switched off (SKIRMLET_NO_I386_EMULATION=$SKIRMLET_NO_I386_EMULATION)"
fi
answer "emulated $emulator"
