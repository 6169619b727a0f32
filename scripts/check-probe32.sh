#!/usr/bin/env bash
# scripts/can-run-32bit.sh must never say that 32-bit programs run when
# nothing ran them. Here it is handed, as its private emulation's qemu-i386
# (SKIRMLET_QEMU_I386, with SKIRMLET_I386_EMULATION=1), stand-ins that say
# they are qemu-user 10.0 and run nothing: one that exits 0, one that dies
# of SIGSYS (what an emulator under the probe's seccomp filter does). Where
# the kernel runs 32-bit code itself, tools/archfilter's no-i386 filter
# kills the probe's own run as a kernel that refuses it would, so that the
# probe turns to the emulator. Each stand-in must have been run, and the
# answer must be "none". Exits 1 on a wrong answer, and 77 (skipped) where
# the probe never reached a stand-in, as where no private user namespace can
# be made: nothing was checked then.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=lib/i386.sh
source "$root/scripts/lib/i386.sh"
# shellcheck source=lib/probe.sh
source "$root/scripts/lib/probe.sh"
mkdir -p "$root/build"
work=$(mktemp -d "$root/build/check-probe32.XXXXXX")
trap 'rm -rf "$work"' EXIT

gcc -m32 -nostdlib -static -o "$work/probe" "$root/tools/probe32/exit32.S" &&
  gcc -O2 -Wall -Wextra -Werror -o "$work/archfilter" "$root/tools/archfilter/archfilter.c" || exit 1
refusing=()
quietly "$work/probe"
[ $? -eq "$probe_status" ] && refusing=("$work/archfilter" no-i386)

stand_in() {
  local name=$1 action=$2
  cat >"$work/$name" <<STANDIN
#!/bin/sh
if [ "\$1" = --version ]; then echo "qemu-i386 version 10.0.2 (stand-in)"; exit 0; fi
touch "$work/$name.ran"
$action
STANDIN
  chmod +x "$work/$name"
}
stand_in runs-nothing 'exit 0'
stand_in dies-of-sigsys 'kill -SYS $$'

status=0
unchecked=0
for name in runs-nothing dies-of-sigsys; do
  answer=$(SKIRMLET_I386_EMULATION=1 SKIRMLET_QEMU_I386="$work/$name" \
    "${refusing[@]}" "$root/scripts/can-run-32bit.sh" --describe)
  if [ ! -e "$work/$name.ran" ]; then
    echo "not checked with the stand-in that $name: the probe did not reach the private emulation here: $answer"
    unchecked=1
  elif runs_32bit "$answer"; then
    echo "FAILED: with a stand-in qemu-i386 that $name, the probe said: $answer" >&2
    status=1
  else
    echo "ok: with a stand-in qemu-i386 that $name: $answer"
  fi
done
[ "$status" -eq 0 ] && [ "$unchecked" -eq 1 ] && status=77
exit "$status"
