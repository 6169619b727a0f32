#!/usr/bin/env bash
# Runs a command that starts 32-bit programs the way scripts/can-run-32bit.sh
# says this machine runs them: as it is, or under the private emulation in a
# namespace of its own (i386-namespace.sh).
#   run-32bit.sh COMMAND [ARGS...]
# Where 32-bit programs do not run here, says why on stderr and exits 125.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=probe.sh
source "$root/scripts/lib/probe.sh"
# shellcheck source=i386.sh
source "$root/scripts/lib/i386.sh"

answer=$(answer_32bit)
if ! runs_32bit "$answer"; then
  echo "run-32bit: $(no_32bit_words "$answer")" >&2
  exit 125
fi
if [ "$(answer_key "$answer")" = private ]; then
  read -r emulator _ < <(private_i386_emulator)
  exec "$root/scripts/lib/i386-namespace.sh" "$emulator" "$@"
fi
exec "$@"
