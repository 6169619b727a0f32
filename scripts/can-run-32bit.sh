#!/usr/bin/env bash
# Exits 0 when this machine can run 32-bit x86 programs, 1 when it cannot:
# builds a static i386 program that does nothing but exit, and runs it.
set -u
work=$(mktemp -d /tmp/skirmlet-probe.XXXXXX)
trap 'rm -rf "$work"' EXIT

cat >"$work/exit.S" <<'ASM'
    .globl _start
_start:
    movl $1, %eax       # the exit system call
    xorl %ebx, %ebx     # status 0
    int $0x80
ASM

if gcc -m32 -nostdlib -static -o "$work/exit" "$work/exit.S" 2>/dev/null && "$work/exit" 2>/dev/null; then
  exit 0
fi
exit 1
