#!/usr/bin/env bash
# Runs a command where i386 programs run under an emulator registered for it
# alone: in a user and mount namespace of its own, whose binfmt_misc (one per
# user namespace since Linux 6.7) hands i386 ELF programs to EMULATOR. The
# machine's own binfmt_misc is never touched, so nothing outlasts the command
# or reaches other containers. No root is needed: the caller is root in the
# namespace only, and is handed back its own user and group before COMMAND.
#   i386-namespace.sh EMULATOR COMMAND [ARGS...]
#   i386-namespace.sh --can-make      only makes the namespace and its binfmt_misc
# Where the namespace cannot be made, prints why on stderr and exits 125;
# otherwise COMMAND's status is the result.
set -uo pipefail
# shellcheck source=i386.sh
source "$(dirname "$0")/i386.sh"

cannot() {
  echo "i386-namespace: $1" >&2
  exit 125
}

if [ "${1:-}" = --can-make ]; then
  set -- "" true
elif [ "${1:-}" != --inside ]; then
  [ $# -ge 2 ] || cannot "usage: i386-namespace.sh EMULATOR COMMAND [ARGS...]"
  [ -x "$1" ] || cannot "no emulator at $1"
fi
if [ "$1" != --inside ]; then
  # Asked first, so that a failure to make the namespace is never mistaken
  # for the command's own status.
  why=$(unshare --user --map-root-user --mount true 2>&1) ||
    cannot "a user namespace cannot be made here (${why:-user namespaces switched off or restricted})"
  exec unshare --user --map-root-user --mount --propagation private -- \
    "$0" --inside "$(id -u)" "$(id -g)" "$@"
fi

shift
uid=$1 gid=$2 emulator=$3
shift 3
[ -d "$binfmt" ] || cannot "this kernel has no binfmt_misc"
why=$(mount -t binfmt_misc binfmt_misc "$binfmt" 2>&1) ||
  cannot "a binfmt_misc of its own cannot be mounted in a user namespace (Linux 6.7 or later: ${why:-refused})"
[ -n "$emulator" ] || exit 0
i386_register_line skirmlet-i386 "$emulator" >"$binfmt/register" 2>/dev/null ||
  cannot "the namespace's binfmt_misc refused the i386 registration"
# Lookups go up the chain of user namespaces to the nearest binfmt_misc, so
# a nested one that maps the caller's own ids back still finds this one.
if [ "$uid" -ne 0 ]; then
  exec unshare --user --map-user="$uid" --map-group="$gid" -- "$@"
fi
exec "$@"
