#!/usr/bin/env bash
# Exits 0 when this machine's kernel runs 32-bit x86 programs, 1 when it does
# not ("Exec format error"), 2 when the probe cannot even be built.
# Needs only gcc and binutils: the probe is static and calls no library.
# A top-level command probes once and hands its answer down to every script
# it runs in SKIRMLET_RUNS_32BIT (scripts/probe-32bit-once.sh); with that set,
# nothing is built here.
set -uo pipefail
case ${SKIRMLET_RUNS_32BIT:-} in
  yes) exit 0 ;;
  no) exit 1 ;;
esac

root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d /tmp/skirmlet-probe32.XXXXXX)
trap 'rm -rf "$work"' EXIT

gcc -m32 -nostdlib -static -o "$work/probe" "$root/tools/probe32/exit.S" || exit 2
"$work/probe" 2>/dev/null && exit 0
exit 1
