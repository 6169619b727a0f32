# shellcheck shell=bash
# shellcheck disable=SC2154 # root: set by the script that sources this
# The opening of every top-level command (test.sh, run.sh, bench.sh): the
# packages it needs, then the 32-bit probe, whose answer goes down to every
# script it runs. Scratch files go to build/tmp, never the system's /tmp.
# Sourced; needs $root.
# shellcheck source=probe.sh
source "$root/scripts/lib/probe.sh"

# The probe needs gcc, which a fresh machine gets from install-deps.sh, and
# install-deps.sh needs the answer: where gcc is there (the usual case) this
# machine is probed once, before it; otherwise install-deps.sh probes for
# itself and the command once more after it. The one answer install-deps.sh
# changes, no emulator where one was asked for, is asked again too.
open_command() {
  export TMPDIR="$root/build/tmp"
  mkdir -p "$TMPDIR" || return 1
  unset SKIRMLET_RUNS_32BIT
  if command -v gcc >/dev/null; then probe_32bit; fi
  "$root/scripts/install-deps.sh" || return 1
  export SKIRMLET_DEPS_INSTALLED=1
  case $(answer_key "${SKIRMLET_RUNS_32BIT:-none not-built:}") in
    not-built | no-emulator) probe_32bit ;;
  esac
}
