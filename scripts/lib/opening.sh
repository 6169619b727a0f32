# shellcheck shell=bash
# The opening of every top-level command (test.sh, run.sh, bench.sh): the
# packages it needs, then the 32-bit probe, whose answer goes down to every
# script it runs. Sourced; needs $root.
source "$root/scripts/lib/probe.sh"

# The probe needs gcc, which a fresh machine gets from install-deps.sh, and
# install-deps.sh needs the answer: where gcc is there (the usual case) this
# machine is probed once, before it; otherwise install-deps.sh probes for
# itself and the command once more after it. The one answer install-deps.sh
# changes, no emulator where one is needed, is asked again too; so is one
# that could not be told for want of gcc.
open_command() {
  unset SKIRMLET_RUNS_32BIT
  if command -v gcc >/dev/null; then probe_32bit; fi
  "$root/scripts/install-deps.sh" || return 1
  export SKIRMLET_DEPS_INSTALLED=1
  case $(answer_key "${SKIRMLET_RUNS_32BIT:-unknown not-built}") in
    not-built | no-emulator) probe_32bit ;;
  esac
}
