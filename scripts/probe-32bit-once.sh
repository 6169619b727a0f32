# shellcheck shell=bash
# Sourced by the top-level commands (test.sh, run.sh, bench.sh).
# probe_32bit_once runs scripts/can-run-32bit.sh and exports its answer, the
# line that says how 32-bit programs run here, as SKIRMLET_RUNS_32BIT, so that
# install-deps.sh, build.sh and the others answer from it instead of building
# the probes again. An answer already there, handed down from further up, is
# kept.
#
# The probe needs gcc, which a fresh machine gets from install-deps.sh, and
# install-deps.sh needs the answer. So a command calls this before
# install-deps.sh and again after it: where gcc is there (the usual case) the
# first call probes and the second does nothing; where it is not, the first
# does nothing, install-deps.sh probes for itself and the second call once
# more. The one answer install-deps.sh can change, a kernel that refuses
# 32-bit code with no emulator yet, is asked again after it.
probe_32bit_once() {
  case ${SKIRMLET_RUNS_32BIT:-} in
    "none: the kernel refuses 32-bit code and"*) ;;
    ?*) return 0 ;;
  esac
  command -v gcc >/dev/null || return 0
  local answer
  # Empty where the probes could not be built: no answer, so each script
  # tries itself and shows why it cannot.
  answer=$(env -u SKIRMLET_RUNS_32BIT "$root/scripts/can-run-32bit.sh" --describe)
  if [ -n "$answer" ]; then export SKIRMLET_RUNS_32BIT=$answer; else unset SKIRMLET_RUNS_32BIT; fi
}

# How 32-bit programs run here, for a summary: "native", "emulated
# qemu-user X.Y" or "none: REASON"; "none: ..." too where it cannot be told.
how_32bit_runs() {
  "$root/scripts/can-run-32bit.sh" --describe || [ $? -eq 1 ] || echo "none: the 32-bit probes could not be built"
}

# Where the i686 programs run, in words, for an answer of how_32bit_runs
# that is not none: "under 32-bit Wine", and how the machine runs that.
i686_wine_words() {
  case $1 in
    native) echo "under 32-bit Wine, run natively by the kernel" ;;
    *) echo "under 32-bit Wine, under i386 emulation (${1#emulated })" ;;
  esac
}
