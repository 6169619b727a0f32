#!/usr/bin/env bash
# Exits 0 when this machine's kernel runs 32-bit x86 programs, 1 otherwise.
# It builds the smallest static i386 program (it only calls exit) and runs it:
# kernels built without IA-32 emulation refuse to load it.
set -u
work=$(mktemp -d /tmp/skirmlet-i386.XXXXXX)
trap 'rm -rf "$work"' EXIT

gcc -m32 -nostdlib -static -x assembler -o "$work/exit0" - >/dev/null 2>&1 <<'ASM' || exit 1
	.globl _start
_start:
	movl $1, %eax        # exit
	xorl %ebx, %ebx      # status 0
	int $0x80
ASM
"$work/exit0" >/dev/null 2>&1 && exit 0
exit 1
